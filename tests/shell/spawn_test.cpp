/*
 * Types control-X commands that run shell commands into an editor on a scripted terminal, then
 * checks the text, flags, messages and windows they leave. Input goes through keys(), which queues
 * characters and runs the command loop until they are used up, so the checks see a finished
 * command and an updated screen. The fixture points TMPDIR at a fresh directory, where leftover()
 * can then count files that a command failed to remove.
 */
#include "support/editor.h"

#include <cstdlib>
#include <dirent.h>
#include <string>
#include <unistd.h>

#include "input/main.h"
#include "macro/exec.h"
#include "screen/display.h"
#include "screen/tcap.h"
#include "shell/spawn.h"
#include "support/files.h"
#include "text/buffer.h"
#include "text/line.h"

namespace {

class SpawnTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        setenv("TMPDIR", tmpdir.c_str(), 1);
    }
    // Files left in the temporary directory.
    int leftover() const {
        // Names that begin with a dot are not counted, which leaves out "." and "..", so an empty
        // directory gives 0.
        int n = 0;
        DIR* d = opendir(tmpdir.c_str());
        while (dirent* e = readdir(d))
            n += e->d_name[0] != '.';
        closedir(d);
        return n;
    }
    std::string tmpdir = tempdir();
};

TEST_F(SpawnTest, FilterReplacesTextKeepsFileName) {
    settext("pear\napple\nfig");
    curbp->file_name = "fruit.txt";
    curbp->flags = 0;
    keys("\x18#sort\r");
    EXPECT_EQ(text(), "apple\nfig\npear");
    EXPECT_EQ(curbp->file_name, "fruit.txt");
    EXPECT_TRUE(curbp->flags & BUF_CHANGED);
    EXPECT_EQ(leftover(), 0);
    EXPECT_EQ(sgarbf, 0);  // the screen was repainted
}

// Nothing is discarded: the filter of a changed buffer asks nothing, and
// undo takes it back; a filter that gives the same text changes nothing.
TEST_F(SpawnTest, FilterOfAChangedBufferAsksNothing) {
    settext("b\na");
    curbp->flags = BUF_CHANGED;
    keys("\x18#sort\r");
    EXPECT_EQ(text(), "a\nb");
    EXPECT_TRUE(curbp->flags & BUF_CHANGED);
    EXPECT_EQ(leftover(), 0);
    keys("\x1f");
    EXPECT_EQ(text(), "b\na");
    // Cleared by hand, so that a flag seen after the next filter can only have come from that
    // filter.
    curbp->flags &= ~BUF_CHANGED;
    keys("\x18#cat\r");
    EXPECT_EQ(text(), "b\na");
    EXPECT_FALSE(curbp->flags & BUF_CHANGED);
}

TEST_F(SpawnTest, FilterThatFailsLeavesTheTextAsItWas) {
    // The first command writes sorted text before it fails, so its output must be dropped. Status
    // 127 is the shell's own for a command it cannot find, and $$ is the shell's process number,
    // so the last one dies by a signal with no exit status.
    struct Case {
        const char* command;
        const char* message;
    } cases[] = {
        {"sort; exit 3", "[Execution failed] exit status 3"},
        {"false", "[Execution failed] exit status 1"},
        {"no-such-command-here", "[Execution failed] exit status 127"},
        {"kill -9 $$", "[Execution failed] signal 9"},
    };
    for (const Case& c : cases) {
        settext("pear\napple");
        curbp->file_name = "fruit.txt";
        curbp->flags = 0;
        keys(std::string("\x18#") + c.command + "\r");
        EXPECT_EQ(message(), c.message) << c.command;
        EXPECT_EQ(text(), "pear\napple") << c.command;
        EXPECT_EQ(curbp->flags, 0) << c.command;
        EXPECT_EQ(curbp->file_name, "fruit.txt") << c.command;
        EXPECT_EQ(leftover(), 0) << c.command;
    }
    EXPECT_EQ(docmd("filter-buffer false"), STATUS_FALSE) << "a failure, for scripts to see";
}

TEST_F(SpawnTest, FilterThatSucceedsWithNoOutputEmptiesTheBuffer) {
    settext("pear\napple");
    // Set to this flag alone, so the exact comparison below shows both that BUF_CHANGED is added
    // and that BUF_PARTIAL is kept.
    curbp->flags = BUF_PARTIAL;
    keys("\x18#true\r");
    EXPECT_EQ(text(), "");
    EXPECT_EQ(curbp->flags, BUF_CHANGED | BUF_PARTIAL) << "still a file not read whole";
    EXPECT_EQ(leftover(), 0);
}

TEST_F(SpawnTest, PipeShowsOutputInViewBuffer) {
    // The doubled backslashes leave \n for printf to expand. The last newline ends "world" and
    // must not add an empty third line.
    keys("\x18@printf 'hello\\nworld\\n'\r");
    Buffer* bp = bfind("command", false, 0);
    ASSERT_NE(bp, nullptr);
    EXPECT_EQ(curbp, bp);
    EXPECT_TRUE(bp->modes & MODE_VIEW);
    EXPECT_EQ(text(), "hello\nworld");
    EXPECT_EQ(leftover(), 0);
    keys("\x18o\x18@echo again\r");  // from the other window
    EXPECT_EQ(text(), "again");
    int windows = 0;
    for (Window* wp = wheadp; wp != nullptr; wp = wp->next)
        ++windows;
    // The second command reused the window that already showed "command"; a new one would make
    // three.
    EXPECT_EQ(windows, 2);
    keys("\x18@echo refused\r");  // the current window shows "command" itself
    EXPECT_EQ(text(), "again");
}

TEST_F(SpawnTest, PipeLeavesUsersFileNamedCommandAlone) {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // The file must lie in the current directory under the buffer's name, where output written to
    // a plain "command" would overwrite it.
    ASSERT_EQ(chdir(tmpdir.c_str()), 0);
    FILE* f = fopen("command", "w");
    fputs("precious\n", f);
    fclose(f);
    keys("\x18@echo out\r");
    f = fopen("command", "r");
    ASSERT_NE(f, nullptr);
    char line[32] = {};
    ASSERT_NE(fgets(line, sizeof line, f), nullptr);
    fclose(f);
    EXPECT_STREQ(line, "precious\n");
    unlink("command");
    ASSERT_EQ(chdir(cwd), 0);
}

TEST_F(SpawnTest, ShellCommandWaitsForSpaceOrReturn) {
    type("\x18!true\r");
    type("x");
    // Taken once "x" has been read and before the space, so a message line still at "[End]" shows
    // that "x" did not end the wait.
    snapshot();
    type(" ");
    run();
    EXPECT_EQ(scripted.snapshots[0].substr(0, 5), "[End]");
    EXPECT_TRUE(scripted.keys.empty());
}

TEST_F(SpawnTest, RestrictedAndViewRefusals) {
    restflag = 1;
    // The last string is split because "c" is a hexadecimal digit and would otherwise be read as
    // part of the \x18 escape.
    for (const char* k : {"\x18!", "\x18@", "\x18#", "\x18" "c"}) {
        keys(k);
        EXPECT_EQ(message(), "[That command is RESTRICTED]") << k;
    }
    restflag = 0;
    curbp->modes |= MODE_VIEW;
    keys("\x18#");
    EXPECT_EQ(message(), "[Key illegal in VIEW mode]");
}

TEST_F(SpawnTest, EmptyReplyRunsNothing) {
    // Had a shell run, its wait for a key would find the queue empty and run() would report it.
    keys("\x18!\r");
    EXPECT_EQ(message(), "");
}

// The editor's screen is left for the command and entered again after it;
// a terminal resized meanwhile is followed when the command returns.
TEST_F(SpawnTest, TerminalResizedDuringACommandIsFollowedWhenItReturns) {
    settext("text");
    ASSERT_TRUE(scripted.screen_on);
    scripted.lines = 40;  // the terminal comes back taller and wider
    scripted.cols = 120;
    // The final space answers the wait after the command.
    keys("\x18!true\r ");
    EXPECT_TRUE(scripted.screen_on);
    // On at the start, off for the command, on again after it.
    EXPECT_EQ(scripted.screen_changes, 3);
    // Of 40 lines the last is the message line, leaving 39; the mode line takes one more, so the
    // window has 38 and its mode line is row 38.
    EXPECT_EQ(term.rows, 39);
    EXPECT_EQ(term.cols, 120);
    EXPECT_EQ(curwp->rows, 38);
    update(true);
    EXPECT_EQ(row(0), "text");
    EXPECT_EQ(row(38).substr(0, 14), "== VedraWrite ");
    // row() drops trailing blanks, so a length of 120 means the mode line is drawn to the last
    // column.
    EXPECT_EQ(row(38).size(), 120u);
}

}  // namespace
