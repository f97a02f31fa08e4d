// Signals sent to the editor: every one that ends it saves first and gives
// the terminal back; a crash saves what it can; a stop suspends it; long
// commands hear them too.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <string>

#include "e2e/session.h"

namespace {

std::string signame(int sig) {
    if (sig == SIGRTMIN)
        return "RTMIN";
    if (sig == SIGRTMAX)
        return "RTMAX";
    return sigabbrev_np(sig);
}

SessionOptions onfile(const std::string& dir) {
    SessionOptions o;
    o.cwd = dir;
    o.args = {"f"};
    o.stderr_file = "stderr";
    return o;
}

// An editor with a changed buffer, its text "new text".
void change(Session& s) {
    ASSERT_TRUE(s.wait_row(23, "[Read 1 line]")) << s.screen();
    s.send("new \x18" "3");
    ASSERT_TRUE(s.wait_row(23, "[Key not bound]")) << s.screen();
}

class EndingSignal : public ::testing::TestWithParam<int> {};

TEST_P(EndingSignal, SavesRestoresTheTerminalAndExitsWithOne) {
    std::string dir = tempdir();
    writefile(dir + "/f", "text\n");
    Session s(onfile(dir));
    change(s);
    EXPECT_FALSE(s.cooked());
    s.signal(GetParam());
    EXPECT_EQ(s.wait_exit(), 1);
    EXPECT_TRUE(s.cooked());
    EXPECT_EQ(readfile(dir + "/f.save"), "new text\n");
    EXPECT_EQ(readfile(dir + "/f"), "text\n");
    EXPECT_EQ(readfile(dir + "/stderr"), "vedra: saved buffer f in f.save\n");
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal,
                         ::testing::Values(SIGHUP, SIGTERM, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                                           SIGPROF, SIGXCPU, SIGPWR, SIGPIPE, SIGIO, SIGRTMIN, SIGRTMAX),
                         [](const auto& info) { return signame(info.param); });

class Crash : public ::testing::TestWithParam<int> {};

TEST_P(Crash, SavesReportsAndEndsByTheSignal) {
    std::string dir = tempdir();
    writefile(dir + "/f", "text\n");
    Session s(onfile(dir));
    change(s);
    s.signal(GetParam());
    EXPECT_EQ(s.wait_exit(), 128 + GetParam());
    EXPECT_TRUE(s.cooked());
    EXPECT_EQ(readfile(dir + "/f.save"), "new text\n");
    EXPECT_NE(readfile(dir + "/stderr").find("vedra: saved buffer f in f.save\n"), std::string::npos)
        << readfile(dir + "/stderr");
}

INSTANTIATE_TEST_SUITE_P(Signals, Crash, ::testing::Values(SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL),
                         [](const auto& info) { return signame(info.param); });

// On a full disk (here the size limit for files) a buffer that cannot be
// written whole leaves no part of it anywhere; the others are saved.
TEST(EmergencySave, FullDiskLeavesNoPartialFile) {
    std::string dir = tempdir();
    writefile(dir + "/big", std::string(72 * 1024, 'x') + "\n");
    writefile(dir + "/small", "s\n");
    SessionOptions o = onfile(dir);
    o.args = {"big", "small"};
    o.before_exec = [] {
        rlimit limit{40960, 40960};
        setrlimit(RLIMIT_FSIZE, &limit);
    };
    Session s(o);
    ASSERT_TRUE(s.wait_row(23, "[Read 1 line]")) << s.screen();
    s.send("y\x18xz");
    ASSERT_TRUE(s.wait_row(0, "zs")) << s.screen();
    s.signal(SIGTERM);
    EXPECT_EQ(s.wait_exit(), 1);
    EXPECT_EQ(readfile(dir + "/stderr"), "vedra: could not save buffer big: File too large\n"
                                         "vedra: saved buffer small in small.save\n");
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"big", "small", "small.save", "stderr"}));
    EXPECT_TRUE(entries(s.home()).empty());
    EXPECT_EQ(readfile(dir + "/small.save"), "zs\n");
}

// The report names the file in its visible form, so that its name cannot
// send the terminal commands (a title, colours).
TEST(EmergencySave, ReportShowsAFileNameInVisibleForm) {
    std::string dir = tempdir();
    std::string name = "e\x1b]0;PWNED\x07\x1b[31mred.txt";
    writefile(dir + "/" + name, "text\n");
    SessionOptions o;
    o.cwd = dir;
    o.args = {name};
    Session s(o);
    change(s);
    long from = s.bytes();
    s.signal(SIGTERM);
    EXPECT_EQ(s.wait_exit(), 1);
    s.poll(100);
    std::string after = s.output(from);
    EXPECT_EQ(after.find("PWNED\x07"), std::string::npos);
    EXPECT_EQ(after.find("\x1b[31m"), std::string::npos);
    EXPECT_NE(after.find("e^[]0;PWNED^G^[[31mred.txt.save"), std::string::npos) << after;
    EXPECT_EQ(readfile(dir + "/" + name + ".save"), "new text\n");
}

// A start-up file that never ends is stopped by a signal and by the abort
// key.
SessionOptions looping(const std::string& dir) {
    writefile(dir + "/loop.rc", "*again\n!goto again\n");
    SessionOptions o = onfile(dir);
    o.args = {"@loop.rc"};
    return o;
}

TEST(LongCommand, EndlessLoopStopsOnTermination) {
    std::string dir = tempdir();
    Session s(looping(dir));
    ASSERT_TRUE(s.wait_contains(22, "VedraWrite")) << s.screen();
    s.signal(SIGTERM);
    EXPECT_EQ(s.wait_exit(), 1);
    EXPECT_TRUE(s.cooked());
}

TEST(LongCommand, EndlessLoopStopsOnTheAbortKey) {
    std::string dir = tempdir();
    Session s(looping(dir));
    ASSERT_TRUE(s.wait_contains(22, "VedraWrite")) << s.screen();
    s.send("\x07");
    ASSERT_TRUE(s.wait_row(23, "[Aborted]")) << s.screen();
    s.send("typed");
    EXPECT_TRUE(s.wait_row(0, "typed")) << s.screen();
}

// Stopped by SIGTSTP (from kill), the editor first gives the terminal back;
// continued (fg), it takes the terminal again and repaints.
TEST(Suspend, StopGivesTheTerminalBackAndContinueRepaints) {
    std::string dir = tempdir();
    writefile(dir + "/f", "text\n");
    SessionOptions o = onfile(dir);
    o = underjobcontrol(o);
    Session s(o);
    ASSERT_TRUE(s.wait_row(23, "[Read 1 line]")) << s.screen();
    s.send("more ");
    ASSERT_TRUE(s.wait_row(0, "more text")) << s.screen();
    int editor = 0;
    ASSERT_TRUE(s.wait_for([&] { return (editor = childof(s.pid())) > 0; }));
    kill(editor, SIGTSTP);
    EXPECT_TRUE(s.wait_for([&] { return s.cooked() && stateof(editor) == 'T'; })) << s.screen();
    s.send("\n");  // the shell's read, then fg
    EXPECT_TRUE(s.wait_for([&] { return !s.cooked() && s.row(0) == "more text" && s.row(23).empty(); }))
        << s.screen();
    EXPECT_NE(s.row(22).find("VedraWrite"), std::string::npos) << s.screen();
    s.send("!\x1b" "1\x18\x03");
    EXPECT_EQ(s.wait_exit(), 1);  // the text is left unsaved
}

// suspend-editor (escape S) stops the editor as the stop signal does, in
// the C locale and in UTF-8; restricted mode refuses it.
TEST(Suspend, SuspendEditorStopsLikeTheSignal) {
    for (bool utf8 : {false, true}) {
        std::string dir = tempdir();
        writefile(dir + "/f", "text\n");
        SessionOptions o = onfile(dir);
        o.utf8 = utf8;
        o = underjobcontrol(o);
        Session s(o);
        ASSERT_TRUE(s.wait_row(23, "[Read 1 line]")) << s.screen();
        int editor = 0;
        ASSERT_TRUE(s.wait_for([&] { return (editor = childof(s.pid())) > 0; }));
        std::string typed = utf8 ? "\xc3\xa9" : "x";
        s.send(typed + "\x1bs");
        EXPECT_TRUE(s.wait_for([&] { return s.cooked() && stateof(editor) == 'T'; })) << s.screen();
        s.send("\n");
        EXPECT_TRUE(s.wait_for([&] { return !s.cooked() && s.row(0) == typed + "text"; })) << s.screen();
        s.send("\x1b" "1\x18\x03");
        EXPECT_EQ(s.wait_exit(), 1);  // the changed text is left unsaved
    }
    std::string dir = tempdir();
    SessionOptions o = onfile(dir);
    o.args = {"-r"};
    Session s(o);
    ASSERT_TRUE(s.wait_contains(22, "VedraWrite")) << s.screen();
    s.send("\x1bs");
    EXPECT_TRUE(s.wait_row(23, "[That command is RESTRICTED]")) << s.screen();
    EXPECT_FALSE(s.cooked());
}

}  // namespace
