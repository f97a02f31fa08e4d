// Prompts as people use them: tab completes file and buffer names, a second
// tab lists them, and the arrows step through the replies given before.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "e2e/session.h"

namespace {

constexpr const char* UP = "\x1b[A";
constexpr const char* DOWN = "\x1b[B";

struct Setting {
    const char* term;
    bool utf8;
};

std::string settingname(const ::testing::TestParamInfo<Setting>& info) {
    return termtestname(info.param.term) + (info.param.utf8 ? "_utf8" : "_c");
}

class Prompts : public ::testing::TestWithParam<Setting> {
protected:
    SessionOptions options() {
        SessionOptions o;
        o.term = GetParam().term;
        o.utf8 = GetParam().utf8;
        o.cwd = tempdir();
        o.home = tempdir();
        for (const char* f : {"alpha.txt", "beta file.txt", "caf\xc3\xa9.txt", "dir/inner.txt", "alpine/x"}) {
            std::string path = o.cwd + "/" + f;
            if (size_t slash = path.rfind('/'); slash > o.cwd.size())
                mkdir(path.substr(0, slash).c_str(), 0700);
            writefile(path, std::string("text of ") + f + "\n");
        }
        writefile(o.home + "/homefile.txt", "at home\n");
        return o;
    }
    // The options of a session on "beta file.txt".
    SessionOptions onbeta() {
        SessionOptions o = options();
        o.args = {"beta file.txt"};
        return o;
    }
};

// The bell rang in what the editor wrote from `mark` on.
bool rang(Session& s, long mark) { return s.output(mark).find('\a') != std::string::npos; }

TEST_P(Prompts, TabCompletesFileNames) {
    Session s(options());
    ASSERT_TRUE(s.wait_contains(22, "VedraWrite")) << s.screen();
    struct Case {
        const char* typed;
        const char* shown;  // the prompt's line after the tab
        const char* first;  // the first line of the file found
    } cases[] = {
        {"alph\t", "Find file: alpha.txt", "text of alpha.txt"},
        {"bet\t", "Find file: beta file.txt", "text of beta file.txt"},
        {"di\tin\t", "Find file: dir/inner.txt", "text of dir/inner.txt"},
        {"~/ho\t", "Find file: ~/homefile.txt", "at home"},
        {"alpi\t", "Find file: alpine/", nullptr},
    };
    for (const Case& c : cases) {
        s.send(std::string("\x18\x06") + c.typed);
        ASSERT_TRUE(s.wait_row(23, c.shown)) << c.typed << "\n" << s.screen();
        if (c.first == nullptr)
            break;
        s.send("\r");
        EXPECT_TRUE(s.wait_row(0, c.first)) << c.typed << "\n" << s.screen();
    }
    s.send("x\t\r");  // alpine/x
    EXPECT_TRUE(s.wait_row(0, "text of alpine/x")) << s.screen();
    long mark = s.bytes();
    s.send("\x18\x06zz\t");  // no match: the bell, the reply as it was
    ASSERT_TRUE(s.wait_row(23, "Find file: zz")) << s.screen();
    EXPECT_TRUE(s.wait_for([&] { return rang(s, mark); }));
    s.send("\x07");
    if (GetParam().utf8) {
        s.send("\x18\x06" "caf\t");
        EXPECT_TRUE(s.wait_row(23, "Find file: caf\xc3\xa9.txt")) << s.screen();
        s.send("\r");
        EXPECT_TRUE(s.wait_row(0, "text of caf\xc3\xa9.txt")) << s.screen();
        s.send("\x18\x06" + std::string(UP));
        EXPECT_TRUE(s.wait_row(23, "Find file: caf\xc3\xa9.txt")) << s.screen();
        s.send("\x07");
    }
    // The names completed are the replies the history keeps, a leading
    // "~/" as it was typed.
    s.send("\x18\x06" + std::string(GetParam().utf8 ? UP : "") + UP);
    EXPECT_TRUE(s.wait_row(23, "Find file: alpine/x")) << s.screen();
    s.send(UP);
    EXPECT_TRUE(s.wait_row(23, "Find file: ~/homefile.txt")) << s.screen();
    s.send("\x07");
}

// A second tab with several names lists them in another window, the
// prompt staying open; the list goes when the prompt ends.
TEST_P(Prompts, SecondTabListsTheNames) {
    Session s(onbeta());
    ASSERT_TRUE(s.wait_row(0, "text of beta file.txt")) << s.screen();
    long mark = s.bytes();
    s.send("\x18\x06" "al\t");
    ASSERT_TRUE(s.wait_row(23, "Find file: alp")) << s.screen();
    EXPECT_FALSE(rang(s, mark)) << "the first tab added to the reply";
    s.send("\t");
    // The list and the prompt redrawn below it, the cursor back in the reply.
    ASSERT_TRUE(s.wait_for([&] {
        return s.screen().find("alpine/") != std::string::npos && s.row(23) == "Find file: alp" &&
               s.cursor() == std::make_pair(23, 14);
    })) << s.screen();
    EXPECT_EQ(s.row(0), "text of beta file.txt");
    int listed = 0;
    while (listed < 23 && s.row(listed) != "alpha.txt")
        ++listed;
    ASSERT_LT(listed, 23) << s.screen();
    EXPECT_EQ(s.row(listed + 1), "alpine/");
    s.send("h\t\r");
    ASSERT_TRUE(s.wait_row(0, "text of alpha.txt")) << s.screen();
    ASSERT_TRUE(s.wait_drawn()) << s.screen();
    EXPECT_EQ(s.screen().find("alpine/"), std::string::npos) << s.screen();
    EXPECT_NE(s.row(22).find("alpha.txt"), std::string::npos) << "one window again\n" << s.screen();
}

// A list longer than its window: each tab after the second shows the next
// windowful, the first again after the last.
TEST_P(Prompts, FurtherTabsPageThroughALongList) {
    SessionOptions o = options();
    mkdir((o.cwd + "/many").c_str(), 0700);
    auto name = [](int n) { return (n < 10 ? "n0" : "n") + std::to_string(n); };
    for (int n = 1; n <= 30; ++n)
        writefile(o.cwd + "/many/" + name(n), "");
    Session s(o);
    ASSERT_TRUE(s.wait_contains(22, "VedraWrite")) << s.screen();
    s.send("\x18\x06many/\t\t");
    // The row of the list's window showing a name, -1 when none does.
    auto rowof = [&s](const std::string& name) {
        for (int r = 0; r < 22; ++r)
            if (s.row(r) == "many/" + name)
                return r;
        return -1;
    };
    ASSERT_TRUE(s.wait_for([&] {
        return rowof("n01") > 0 && s.row(23) == "Find file: many/n" && s.cursor() == std::make_pair(23, 17);
    })) << s.screen();
    int first = rowof("n01");
    int shown = 0;  // names in the window
    while (first + shown < 22 && s.row(first + shown).rfind("many/n", 0) == 0)
        ++shown;
    ASSERT_GT(shown, 1);
    ASSERT_LT(shown, 15) << "the list needs more than two windows";
    s.send("\t");
    ASSERT_TRUE(s.wait_for([&] { return rowof(name(shown + 1)) == first; })) << s.screen();
    EXPECT_TRUE(s.wait_row(23, "Find file: many/n")) << s.screen();
    for (int page = 2; page * shown < 30; ++page)
        s.send("\t");
    ASSERT_TRUE(s.wait_for([&] { return rowof("n30") >= first; })) << s.screen();
    s.send("\t");
    EXPECT_TRUE(s.wait_for([&] { return rowof("n01") == first; })) << "back to the start\n" << s.screen();
    s.send("3\t\r");
    EXPECT_TRUE(s.wait_contains(22, "n30")) << s.screen();
}

// The list's own buffer selected in the current window, then in the other
// one, and names listed again: the list takes new lines, and the windows
// that showed the old ones keep places in the new.
TEST_P(Prompts, ListWhereItsBufferIsShown) {
    Session s(onbeta());
    ASSERT_TRUE(s.wait_row(0, "text of beta file.txt")) << s.screen();
    for (const char* windows : {"", "\x18" "2", "\x18o"}) {
        SCOPED_TRACE(std::string("before: ") + windows);
        s.send(std::string("\x18\x06" "al\t\t\x07") + "\x18" "bCompletions\r" + windows);
        s.send("\x18\x06\t\t");  // every name: a list of other lines
        ASSERT_TRUE(s.wait_for([&] { return s.screen().find("dir/") != std::string::npos && s.row(23) == "Find file:"; }))
            << s.screen();
        s.send("\x07");
        ASSERT_TRUE(s.wait_row(23, "[Aborted]")) << s.screen();
        s.send("\x18" "bbeta file.txt\r");
        ASSERT_TRUE(s.wait_for([&] { return s.screen().find("text of beta file.txt") != std::string::npos; })) << s.screen();
    }
    s.send("\x18\x03");
    EXPECT_EQ(s.wait_exit(), 0);
}

// A buffer of the user's named as the list's is never emptied for a list:
// the second tab then only rings the bell.
TEST_P(Prompts, ListLeavesAUsersBufferOfItsName) {
    Session s(onbeta());
    ASSERT_TRUE(s.wait_row(0, "text of beta file.txt")) << s.screen();
    s.send("\x1b\x0e" "Completions\r");  // name-buffer
    ASSERT_TRUE(s.wait_contains(22, "== Completions ==")) << s.screen();
    long mark = s.bytes();
    s.send("\x18\x06" "al\t\t");
    ASSERT_TRUE(s.wait_row(23, "Find file: alp")) << s.screen();
    EXPECT_TRUE(s.wait_for([&] { return rang(s, mark); }));
    s.send("\x07");
    ASSERT_TRUE(s.wait_row(23, "[Aborted]")) << s.screen();
    EXPECT_EQ(s.row(0), "text of beta file.txt");
    s.send("\x18\x03");
    EXPECT_EQ(s.wait_exit(), 0);
}

// The terminal resized while the list shows: made too small for the list's
// window, or larger, the prompt goes on and ends with one window filling
// the screen as it is then.
TEST_P(Prompts, ListSurvivesAResize) {
    const struct {
        int rows;
        const char* how;
    } sizes[] = {{12, "smaller than the list's window needs"}, {30, "larger"}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.how);
        Session s(onbeta());
        ASSERT_TRUE(s.wait_row(0, "text of beta file.txt")) << s.screen();
        s.send("\x18\x06" "al\t\t");
        ASSERT_TRUE(s.wait_for([&] { return s.screen().find("alpine/") != std::string::npos; })) << s.screen();
        s.resize(size.rows, 80);
        ASSERT_TRUE(s.wait_row(size.rows - 1, "Find file: alp")) << s.screen();
        s.send("\x07");
        ASSERT_TRUE(s.wait_row(size.rows - 1, "[Aborted]")) << s.screen();
        ASSERT_TRUE(s.wait_drawn()) << s.screen();
        EXPECT_EQ(s.row(0), "text of beta file.txt");
        EXPECT_NE(s.row(size.rows - 2).find("beta file.txt"), std::string::npos) << s.screen();
        for (int r = 1; r < size.rows - 2; ++r)
            EXPECT_EQ(s.row(r), "") << "row " << r << "\n" << s.screen();
        s.send("\x18\x03");
        EXPECT_EQ(s.wait_exit(), 0);
    }
}

TEST_P(Prompts, TabCompletesBufferNames) {
    SessionOptions o = options();
    o.args = {"alpha.txt", "beta file.txt", "dir/inner.txt"};
    Session s(o);
    ASSERT_TRUE(s.wait_row(0, "text of alpha.txt")) << s.screen();
    s.send("\x18" "bbe\t");
    ASSERT_TRUE(s.wait_row(23, "Use buffer: beta file.txt")) << s.screen();
    s.send("\r");
    EXPECT_TRUE(s.wait_row(0, "text of beta file.txt")) << s.screen();
    s.send("\x18" "bin\t\r");
    EXPECT_TRUE(s.wait_row(0, "text of dir/inner.txt")) << s.screen();
}

// The arrows step through the replies of a kind, most recent first; an
// edited reply is a new one; down past the newest gives back what was
// typed.
TEST_P(Prompts, ArrowsStepThroughTheHistory) {
    SessionOptions o = options();
    writefile(o.cwd + "/words", "one two three one\n");
    o.args = {"words"};
    Session s(o);
    ASSERT_TRUE(s.wait_row(0, "one two three one")) << s.screen();
    s.send("\x13two\x1b");
    ASSERT_TRUE(s.wait_for([&] { return s.cursor() == std::make_pair(0, 7); })) << s.screen();
    s.send("\x13three\x1b");
    ASSERT_TRUE(s.wait_for([&] { return s.cursor() == std::make_pair(0, 13); })) << s.screen();
    s.send(std::string("\x12") + UP);  // search-reverse: the newest pattern
    ASSERT_TRUE(s.wait_row(23, "Reverse search [three]<META>: three")) << s.screen();
    s.send(UP);
    ASSERT_TRUE(s.wait_row(23, "Reverse search [three]<META>: two")) << s.screen();
    s.send(std::string("\x08o") + DOWN + DOWN + "w");  // edited, stepped away from, back to what was typed
    ASSERT_TRUE(s.wait_row(23, "Reverse search [three]<META>: w")) << s.screen();
    s.send(std::string(UP) + UP + "o\x1b");  // "twoo" is not found; it is kept all the same
    ASSERT_TRUE(s.wait_contains(23, "Not found")) << s.screen();
    s.send(std::string("\x13") + UP);
    EXPECT_TRUE(s.wait_row(23, "Search [twoo]<META>: twoo")) << s.screen();
    s.send("\x07");
}

// An empty replacement is the empty text; the previous replacement is one
// key away, the up arrow.
TEST_P(Prompts, UpArrowRecallsThePreviousReplacement) {
    SessionOptions o = options();
    writefile(o.cwd + "/words", "foo x foo\n");
    o.args = {"words"};
    Session s(o);
    ASSERT_TRUE(s.wait_row(0, "foo x foo")) << s.screen();
    s.send("\x1br" "x\x1b" "y\x1b");
    ASSERT_TRUE(s.wait_row(23, "1 substitutions")) << s.screen();
    s.send("\x1b<\x1br" "foo\x1b");
    ASSERT_TRUE(s.wait_row(23, "with<META>:")) << s.screen();
    s.send(UP);
    ASSERT_TRUE(s.wait_row(23, "with<META>: y")) << s.screen();
    s.send("\x1b");
    ASSERT_TRUE(s.wait_row(23, "2 substitutions")) << s.screen();
    EXPECT_TRUE(s.wait_row(0, "y y y")) << s.screen();
}

// A history keeps the last 100 replies.
TEST_P(Prompts, HistoryKeepsTheLastHundred) {
    Session s(options());
    ASSERT_TRUE(s.wait_contains(22, "VedraWrite")) << s.screen();
    std::string typed;
    for (int i = 1; i <= 105; ++i)
        typed += "\x1bxexecute-command-line\rwrite-message m" + std::to_string(i) + "\r";
    s.send(typed);
    ASSERT_TRUE(s.wait_row(23, "m105")) << s.screen();
    std::string up;
    for (int i = 0; i < 100; ++i)
        up += UP;
    s.send("\x1bxexecute-command-line\r" + up);
    ASSERT_TRUE(s.wait_row(23, ": write-message m6")) << s.screen();
    long mark = s.bytes();
    s.send(UP);
    EXPECT_TRUE(s.wait_for([&] { return rang(s, mark); }));
    EXPECT_EQ(s.row(23), ": write-message m6");
    s.send("\r");
    EXPECT_TRUE(s.wait_row(23, "m6")) << s.screen();
}

INSTANTIATE_TEST_SUITE_P(Terminfo, Prompts,
                         ::testing::Values(Setting{"xterm", false}, Setting{"xterm-256color", true},
                                           Setting{"screen-256color", true}, Setting{"vt100", false}),
                         settingname);

}  // namespace
