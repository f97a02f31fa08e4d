/*
 * Feeds command lines to the interpreter one at a time, as whole buffers, as files and through
 * keystrokes, then checks the returned status, the edited text, the message line and the buffer
 * and window lists. The fixture's helper loads lines into a buffer named script and runs it, and
 * that buffer outlives the run, so a test can look at where its dot stopped or run it again by
 * name. Text builds up from one run to the next within a test unless it is set afresh, which is
 * why expected strings often contain the output of earlier steps.
 */
#include "support/editor.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "input/bind.h"
#include "input/main.h"
#include "macro/eval.h"
#include "macro/exec.h"
#include "screen/display.h"
#include "support/files.h"
#include "text/buffer.h"
#include "text/line.h"

namespace {

class ExecTest : public EditorTest {
protected:
    // Fills a buffer with lines and runs it.
    int runlines(const std::string& lines) {
        // The buffer is created on the first call and found again on later ones, so a second run
        // in the same test replaces the script instead of adding a buffer.
        Buffer* bp = bfind("script", true, 0);
        filltext(bp, lines);
        return dobuf(bp);
    }
};

// A quoted token keeps its opening quote and loses the closing one, which leaves a mark that tells
// a string from a bare word. A tilde escapes the next character: ~t gives a tab, ~~ a tilde, ~" a
// quote that does not end the string. A tilde with nothing after it vanishes.
TEST_F(ExecTest, TokensWithQuotesAndEscapes) {
    struct Case {
        const char* line;
        std::vector<std::string> tokens;
    } cases[] = {
        {"  a  b\tc", {"a", "b", "c"}},
        {"\"x y\" z", {"\"x y", "z"}},
        {"a~tb ~~ ~\"", {"a\tb", "~", "\""}},
        {"\"q~\"r\" s", {"\"q\"r", "s"}},
        {"end~", {"end"}},
    };
    // token returns the place where it stopped, which is passed back in until the terminating null
    // is reached.
    for (const Case& c : cases) {
        std::vector<std::string> got;
        const char* p = c.line;
        std::string tok;
        while (*p != '\0') {
            p = token(p, tok);
            if (!tok.empty())
                got.push_back(tok);
        }
        EXPECT_EQ(got, c.tokens) << c.line;
    }
}

// Only a number before the command is a count: 4 moves dot from 0 to 4, while the 3 after the name
// is ignored and dot moves by one, to 5. From there two characters back would be possible, so the
// last FALSE does not come from reaching the start of the text.
TEST_F(ExecTest, NumericArgumentComesFirst) {
    settext("abcdefgh");
    EXPECT_EQ(docmd("4 forward-character"), STATUS_TRUE);
    EXPECT_EQ(dotoffset(), 4);
    EXPECT_EQ(docmd("forward-character 3"), STATUS_TRUE);
    EXPECT_EQ(dotoffset(), 5);
    EXPECT_EQ(docmd("no-such-command"), STATUS_FALSE);
    EXPECT_EQ(message(), "[No such Function]");
    EXPECT_EQ(docmd("-2 forward-character"), STATUS_FALSE);
}

TEST_F(ExecTest, PromptsTakeTokens) {
    EXPECT_EQ(docmd("insert-string \"two words\""), STATUS_TRUE);
    EXPECT_EQ(text(), "two words");
    EXPECT_EQ(docmd("insert-string"), STATUS_TRUE);  // no token left: an empty reply
}

// The first script nests an !if inside a skipped block: its !en must close only the inner level,
// so that !el still belongs to the outer !if and b is inserted. Directives may be shortened to !en
// and !el, a surplus !en is harmless, and capitals are not recognised.
TEST_F(ExecTest, Directives) {
    EXPECT_EQ(runlines("!if FALSE\n!if TRUE\ninsert-string a\n!en\n!el\ninsert-string b\n!en"), STATUS_TRUE);
    EXPECT_EQ(text(), "b");
    EXPECT_EQ(runlines("!if TRUE\ninsert-string c\n!else\ninsert-string d\n!endif\n!en"), STATUS_TRUE);
    EXPECT_EQ(text(), "bc");
    EXPECT_EQ(runlines("!IF TRUE"), STATUS_FALSE);
    EXPECT_EQ(message(), "%Unknown Directive");
}

TEST_F(ExecTest, GotoLabelsAndReturn) {
    // The label is passed with %n at 0; the passes then set it to 1, 2 and 3, and the jump back is
    // taken while it is below 3, giving three x.
    EXPECT_EQ(runlines("set %n 0\n*top\nset %n &add %n 1\ninsert-string x\n!if &les %n 3\n!goto top\n!endif"),
              STATUS_TRUE);
    EXPECT_EQ(text(), "xxx");
    EXPECT_EQ(runlines("insert-string y\n!return\ninsert-string z"), STATUS_TRUE);
    EXPECT_EQ(text(), "xxxy");
    EXPECT_EQ(runlines("!goto nowhere"), STATUS_FALSE);
    EXPECT_EQ(message(), "%No such label");
    // No label is exactly top, yet the jump succeeds, so a label matches by its opening
    // characters. With two that match, the run lands on the later one: 2 is inserted and 1 is not.
    EXPECT_EQ(runlines("!goto top\n*top2\ninsert-string 1\n!return\n*top3\ninsert-string 2"), STATUS_TRUE);
    EXPECT_EQ(text(), "xxxy2");
}

TEST_F(ExecTest, ForceKeepsGoingButStatusShowsFailure) {
    settext("ab");
    curwp->dot_offset = 2;
    // At the end of the last line there is still one step forward, onto the header line that
    // closes the buffer, so this command succeeds and z starts a new line.
    EXPECT_EQ(runlines("!force forward-character\ninsert-string z"), STATUS_TRUE);
    EXPECT_EQ(text(), "ab\nz");
    EXPECT_EQ(gtenv("status"), "TRUE");
    // With dot already on the header there is nowhere to go. The forced command fails, the run
    // still returns TRUE, and only $status tells of the failure.
    curwp->dot_line = curbp->header;
    curwp->dot_offset = 0;
    EXPECT_EQ(runlines("!force forward-character"), STATUS_TRUE);
    EXPECT_EQ(gtenv("status"), "FALSE");
}

TEST_F(ExecTest, FailingLineStopsRunAndMarksIt) {
    EXPECT_EQ(runlines("insert-string a\nbogus\ninsert-string b"), STATUS_FALSE);
    EXPECT_EQ(text(), "a");
    Buffer* bp = bfind("script", false, 0);
    ASSERT_NE(bp, nullptr);
    // A failed run leaves the script buffer's dot on the line that failed, so the user can find
    // it.
    EXPECT_EQ(std::string(bp->dot_line->text, bp->dot_line->used), "bogus");
}

TEST_F(ExecTest, StoreAndRunNumberedMacro) {
    // The lines up to !endm are stored, not run, so m is inserted once by the first call and twice
    // by the counted one.
    EXPECT_EQ(runlines("7 store-macro\n  insert-string m\n; a comment\n!endm\nexecute-macro-7\n2 execute-macro-7"),
              STATUS_TRUE);
    EXPECT_EQ(text(), "mmm");
    Buffer* bp = bfind("[Macro 07]", false, 0);
    ASSERT_NE(bp, nullptr);
    EXPECT_TRUE(bp->flags & BUF_TEMP);
    // Leading blanks are stripped as a line is stored.
    EXPECT_EQ(std::string(bp->header->next->text, bp->header->next->used), "insert-string m");
    // The lines form a ring through the header, so this says that the macro has exactly one line:
    // the comment was not stored.
    EXPECT_EQ(bp->header->next->next, bp->header);
    EXPECT_EQ(docmd("41 store-macro"), STATUS_FALSE);
    EXPECT_EQ(message(), "Macro number out of range");
    EXPECT_EQ(docmd("store-macro"), STATUS_FALSE);
    EXPECT_EQ(message(), "No macro specified");
    EXPECT_EQ(docmd("execute-macro-8"), STATUS_FALSE);
    EXPECT_EQ(message(), "Macro not defined");
    // Outside a macro being stored, !endm does nothing and succeeds.
    EXPECT_EQ(docmd("!endm"), STATUS_TRUE);
}

TEST_F(ExecTest, ExecuteBufferCounts) {
    // This run inserts the first q; the count of 3 adds three more, and a count of 0 succeeds
    // without running anything.
    runlines("insert-string q");
    EXPECT_EQ(docmd("3 execute-buffer script"), STATUS_TRUE);
    EXPECT_EQ(text(), "qqqq");
    EXPECT_EQ(docmd("0 execute-buffer script"), STATUS_TRUE);
    EXPECT_EQ(text(), "qqqq");
    EXPECT_EQ(docmd("execute-buffer nosuch"), STATUS_FALSE);
    EXPECT_EQ(message(), "No such buffer");
}

TEST_F(ExecTest, ExecuteCommandLineFromKeyboard) {
    keys("\x1bxexecute-command-line\r" "3 insert-string ab\r");
    EXPECT_EQ(text(), "ababab");
}

TEST_F(ExecTest, NamedCommandRunsWithArgument) {
    // The literal is split because a hex escape takes in all the hex digits that follow, and the 3
    // would become part of it. Escape and 3 give the count, the space completes insert-st to
    // insert-string, and the last escape ends the reply.
    keys("\x1b" "3\x1bxinsert-st ok\x1b");
    EXPECT_EQ(text(), "okokok");
    keys("\x1bxnothing\r");
    EXPECT_EQ(message(), "[No such function]");
}

// With macbug set, a line waits for a key before it runs. The x lets the first line through and
// control-G aborts at the second, so its text is not inserted. The percent sign checks that a
// displayed line is not taken as a format.
TEST_F(ExecTest, DebugDisplayShowsLines) {
    macbug = 1;
    type("x");
    snapshot();
    type("\x07");
    EXPECT_EQ(runlines("insert-string 50%\ninsert-string never"), STATUS_FALSE);
    EXPECT_EQ(text(), "50%");
    EXPECT_EQ(message(), "[Macro aborted]");
}

// The most negative int has no positive counterpart, so a command that negates its count would
// overflow on it. A count of 2147483648 would wrap to that value and is held at -2147483647
// instead, while 4294967295 wraps to -1.
TEST_F(ExecTest, CountsFromCommandLinesCanAlwaysBeNegated) {
    std::string forty;
    for (int i = 1; i <= 40; ++i)
        forty += std::to_string(i) + "\n";
    settext(forty);
    ASSERT_EQ(docmd("split-current-window"), STATUS_TRUE);
    EXPECT_EQ(docmd("2147483648 set %n"), STATUS_TRUE);
    EXPECT_EQ(gtusr("n"), "-2147483647") << "the count that wraps to the most negative int";
    EXPECT_EQ(docmd("4294967295 set %n"), STATUS_TRUE);
    EXPECT_EQ(gtusr("n"), "-1");
    for (const char* line : {"2147483648 move-window-down", "2147483648 move-window-up", "2147483648 grow-window",
                             "2147483648 shrink-window", "2147483649 resize-window", "2147483648 next-window",
                             "2147483648 forward-line", "2147483648 reverse-incremental-search",
                             "set $curline -2147483648", "set $pagelen 2147483648", "set $curwidth 2147483648"}) {
        // Two control-G answer any question a command asks, such as the search prompt. The status
        // is ignored, since only the window layout matters here.
        scripted.keys.assign(2, 0x07);
        docmd(line);
        int rows = 0;
        for (Window* wp = wheadp; wp != nullptr; wp = wp->next) {
            EXPECT_GE(wp->rows, 1) << line;
            rows += wp->rows + 1;
        }
        // A window takes its text rows plus one mode line. Two windows therefore share 21 text
        // rows, and the sum stays 23 however the command moved the border.
        EXPECT_EQ(rows, 23) << line;
    }
}

TEST_F(ExecTest, RecursionStopsAtADepthTheStackHolds) {
    std::string dir = tempdir();
    writefile(dir + "/self.cmd", "insert-string f\nexecute-file " + dir + "/self.cmd\n");
    writefile(dir + "/a.cmd", "execute-file " + dir + "/b.cmd\n");
    writefile(dir + "/b.cmd", "execute-file " + dir + "/a.cmd\n");
    struct Case {
        const char* name;
        std::string lines;
    } cases[] = {
        {"a macro that runs itself", "1 store-macro\nexecute-macro-1\n!endm\nexecute-macro-1"},
        {"two macros that run each other", "1 store-macro\nexecute-macro-2\n!endm\n2 store-macro\n"
                                           "execute-macro-1\n!endm\nexecute-macro-2"},
        {"a buffer that runs itself", "execute-buffer script"},
        {"a file that runs itself", "execute-file " + dir + "/self.cmd"},
        {"two files that run each other", "execute-file " + dir + "/a.cmd"},
    };
    auto buffers = [] {
        int count = 0;
        for (Buffer* bp = bheadp; bp != nullptr; bp = bp->next)
            ++count;
        return count;
    };
    // The script runs twice because the first run may rightly create buffers, such as those that
    // hold the macros. The second must add none. The plain command afterwards shows that the
    // nesting depth was unwound, for otherwise it would be refused too.
    for (const Case& c : cases) {
        settext("");
        int after[2];
        for (int run = 0; run < 2; ++run) {
            EXPECT_EQ(runlines(c.lines), STATUS_FALSE) << c.name;
            EXPECT_EQ(message(), "%Execution nested too deeply") << c.name;
            after[run] = buffers();
        }
        EXPECT_EQ(after[0], after[1]) << c.name << ": no buffer left behind";
        EXPECT_EQ(docmd("insert-string after"), STATUS_TRUE) << c.name;
        // Only the end is compared, since the file that runs itself inserts an f at each level
        // before the limit stops it.
        EXPECT_EQ(text().substr(text().size() - 5), "after") << c.name;
    }
}

// Deleting the buffer would free the lines the run is still walking through, so the command is
// refused and counts as the failing line. The refusal ends with the run, even one that failed: the
// same command then succeeds.
TEST_F(ExecTest, ABufferCannotBeDeletedWhileItRuns) {
    EXPECT_EQ(runlines("insert-string a\ndelete-buffer script\ninsert-string b"), STATUS_FALSE);
    EXPECT_EQ(message(), "Buffer is being executed");
    EXPECT_EQ(text(), "a");
    Buffer* bp = bfind("script", false, 0);
    ASSERT_NE(bp, nullptr);
    EXPECT_EQ(std::string(bp->dot_line->text, bp->dot_line->used), "delete-buffer script");
    EXPECT_EQ(docmd("delete-buffer script"), STATUS_TRUE);
    EXPECT_EQ(bfind("script", false, 0), nullptr);
}

TEST_F(ExecTest, ExecuteFileNeverTouchesTheUsersBuffers) {
    std::string dir = tempdir();
    writefile(dir + "/setup.cmd", "insert-string ran\n");
    writefile(dir + "/outer.cmd", "execute-file " + dir + "/setup.cmd\ninsert-string +\n");
    writefile(dir + "/bad.cmd", "insert-string x\nno-such-command\n");
    // This buffer has the name of the file to be run and unsaved changes, so reading the file into
    // it would lose the user's text.
    Buffer* mine = bfind("setup.cmd", true, 0);
    filltext(mine, "my own text");
    mine->flags |= BUF_CHANGED;
    std::vector<std::string> names;
    for (Buffer* bp = bheadp; bp != nullptr; bp = bp->next)
        names.push_back(bp->name);
    struct Case {
        const char* file;
        int status;
        std::string text;
    } cases[] = {
        {"setup.cmd", STATUS_TRUE, "ran"},
        {"outer.cmd", STATUS_TRUE, "ranran+"},
        {"bad.cmd", STATUS_FALSE, "ranran+x"},
    };
    // The text builds up over the cases: ran, then ran and + from the outer file, then the x
    // inserted before the bad line.
    for (const Case& c : cases) {
        EXPECT_EQ(docmd(std::string("execute-file ") + dir + "/" + c.file), c.status) << c.file;
        EXPECT_EQ(text(), c.text) << c.file;
        EXPECT_EQ(curbp, curwp->buffer);
        std::string held(mine->header->next->text, static_cast<size_t>(mine->header->next->used));
        EXPECT_EQ(held, "my own text") << c.file;
        EXPECT_EQ(mine->flags, BUF_CHANGED) << c.file;
        EXPECT_EQ(mine->modes & MODE_VIEW, 0) << c.file;
        std::vector<std::string> now;
        for (Buffer* bp = bheadp; bp != nullptr; bp = bp->next)
            if (bp->name != "[bad.cmd]")  // where the failing file stays to be looked at
                now.push_back(bp->name);
        EXPECT_EQ(now, names) << c.file;
    }
    EXPECT_FALSE(scripted.ran_dry) << "nothing was asked";
}

// A file that fails stays in a buffer of its own, listed, with dot on the
// failing line; the next failure replaces it, never a buffer of the user's.
TEST_F(ExecTest, AFailingFileStaysWithDotOnTheFailingLine) {
    std::string dir = tempdir();
    writefile(dir + "/inner.cmd", "insert-string in\nno-such-command\n");
    writefile(dir + "/outer.cmd", "insert-string out\nexecute-file " + dir + "/inner.cmd\ninsert-string never\n");
    writefile(dir + "/empty.cmd", "");
    // The user already owns the name that a failed outer.cmd would take, so the failure has to go
    // to a buffer with <2> added.
    Buffer* mine = bfind("[outer.cmd]", true, 0);
    filltext(mine, "mine");
    // Matching by prefix also counts a numbered copy such as [inner.cmd]<2>, so a second failure
    // that did not replace the first would show up as 2.
    auto kept = [](const char* name) {
        int count = 0;
        for (Buffer* bp = bheadp; bp != nullptr; bp = bp->next)
            count += bp->name.rfind(name, 0) == 0 && (bp->flags & BUF_FAILED) ? 1 : 0;
        return count;
    };
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(docmd("execute-file " + dir + "/outer.cmd"), STATUS_FALSE);
        EXPECT_EQ(kept("[inner.cmd]"), 1) << "run " << run;
        EXPECT_EQ(kept("[outer.cmd]"), 0) << "the failure is the inner file's";
    }
    Buffer* bp = bfind("[inner.cmd]", false, 0);
    ASSERT_NE(bp, nullptr);
    EXPECT_EQ(std::string(ltext(bp->dot_line)), "no-such-command");
    EXPECT_NE(bp->modes & MODE_VIEW, 0);
    EXPECT_EQ(text(), "outinoutin");
    // Now the outer file fails by itself, after the runs above in which only the inner one was
    // kept.
    writefile(dir + "/outer.cmd", "insert-string a\nno-such-command\n");
    EXPECT_EQ(docmd("execute-file " + dir + "/outer.cmd"), STATUS_FALSE);
    EXPECT_EQ(std::string(ltext(mine->header->next)), "mine");
    ASSERT_NE(bfind("[outer.cmd]<2>", false, 0), nullptr);
    EXPECT_NE(bfind("[outer.cmd]<2>", false, 0)->flags & BUF_FAILED, 0);
    EXPECT_EQ(docmd("execute-file " + dir + "/empty.cmd"), STATUS_TRUE);
    EXPECT_EQ(docmd("execute-file " + dir + "/missing.cmd"), STATUS_FALSE);
    EXPECT_EQ(kept("[empty.cmd]") + kept("[missing.cmd]"), 0) << "nothing failed in them";
    // Control-X control-B lists the buffers. The inner file's buffer must still be there after the
    // outer one failed.
    keys("\x18\x02");
    bool listed = false;
    for (int r = 0; r < 23; ++r)
        listed |= row(r).find("[inner.cmd]") != std::string::npos;
    EXPECT_TRUE(listed);
}

TEST_F(ExecTest, RestrictedModeRefusesExecuteFileButRunsTheStartUpFile) {
    std::string dir = tempdir();
    writefile(dir + "/other.cmd", "insert-string other\n");
    writefile(dir + "/start.rc", "insert-string start\nexecute-file " + dir + "/other.cmd\n");
    restflag = 1;
    EXPECT_EQ(docmd("execute-file " + dir + "/other.cmd"), STATUS_FALSE);
    EXPECT_EQ(message(), "[That command is RESTRICTED]");
    // The refusal comes as soon as the command is named, before a file name is asked for.
    keys("\x1bxexecute-file\r");
    EXPECT_EQ(message(), "[That command is RESTRICTED]");
    EXPECT_EQ(runlines("execute-file " + dir + "/other.cmd"), STATUS_FALSE);
    EXPECT_EQ(text(), "");
    EXPECT_EQ(startup(dir + "/start.rc"), STATUS_FALSE);
    EXPECT_EQ(text(), "start") << "the start-up file runs; the file it runs is refused";
    EXPECT_EQ(message(), "[That command is RESTRICTED]");
}

TEST_F(ExecTest, RestrictedModeRefusesToSetTheFileNameByEveryRoute) {
    std::string dir = tempdir();
    writefile(dir + "/start.rc", "set $cfname /elsewhere/start\n");
    restflag = 1;
    curbp->file_name = "mine";
    // The variable %p holds the text $cfname, so &ind %p names the file name without the line
    // spelling it out as the target.
    uv[0] = {"p", "$cfname"};
    struct Case {
        const char* route;
        std::function<int()> run;
    } cases[] = {
        {"command line", [] { return docmd("set $cfname /elsewhere/f"); }},
        {"indirect name", [] { return docmd("set &ind %p /elsewhere/f"); }},
        {"buffer", [this] { return runlines("set $cfname /elsewhere/f"); }},
        {"stored macro", [this] { return runlines("1 store-macro\nset $cfname /elsewhere/f\n!endm\nexecute-macro-1"); }},
        {"start-up file", [&dir] { return startup(dir + "/start.rc"); }},
        {"keys", [this] {
             // Keys give no status, so a fixed FALSE satisfies the shared check, and this route is
             // judged by the message and the file name alone.
             keys("\x1bxset\r$cfname\r/elsewhere/f\r");
             return STATUS_FALSE;
         }},
    };
    for (const Case& c : cases) {
        // All routes expect the same message, so the one left by the route before must be cleared
        // or it would pass for this one's.
        mlerase();
        EXPECT_EQ(c.run(), STATUS_FALSE) << c.route;
        EXPECT_EQ(message(), "[That command is RESTRICTED]") << c.route;
        EXPECT_EQ(curbp->file_name, "mine") << c.route;
    }
    // The same command works once the mode is off, which shows that the refusals came from the
    // restriction and not from the command itself.
    restflag = 0;
    EXPECT_EQ(docmd("set $cfname other"), STATUS_TRUE);
    EXPECT_EQ(curbp->file_name, "other");
}

}  // namespace
