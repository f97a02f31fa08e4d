// The editor's screen in today's terminals: bracketed paste, the alternate
// screen, and the shell's screen coming back.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "e2e/session.h"

namespace {

constexpr const char* PASTE_ON = "\x1b[?2004h";
constexpr const char* PASTE_OFF = "\x1b[?2004l";

bool has(const std::string& out, const char* what) { return out.find(what) != std::string::npos; }

// A paste into a C-mode buffer with WRAP on and a small fill column keeps
// every byte: tabs, leading blanks, braces and fences, long lines, and
// CR LF line breaks as newlines.
TEST(Paste, ArrivesByteForByte) {
    SessionOptions o;
    o.cwd = tempdir();
    o.args = {"t.c"};
    Session s(o);
    ASSERT_TRUE(s.wait_row(23, "[New file]")) << s.screen();
    EXPECT_TRUE(has(s.output(), PASTE_ON));
    s.send("\x18mcmode\r\x18mwrap\r\x1b" "20\x18" "f");
    ASSERT_TRUE(s.wait_contains(22, "(WRAP CMODE)")) << s.screen();
    std::string lines[] = {
        "#include <stdio.h>",
        "int main(void) {",
        "\tif (x) {",
        "        return (1);   }",
        "  leading blanks and a line that runs well past the fill column",
        "}",
        "",
    };
    std::string typed, saved;
    for (const std::string& l : lines) {
        typed += l + "\r\n";
        saved += l + "\n";
    }
    s.send("\x1b[200~" + typed + "\x1b[201~\x18\x13");
    ASSERT_TRUE(s.wait_row(23, "[Wrote 8 lines]")) << s.screen();
    EXPECT_EQ(readfile(o.cwd + "/t.c"), saved + "\n");
    long mark = s.bytes();
    s.send("\x18\x03");
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_TRUE(has(s.output(mark), PASTE_OFF));
}

// A paste whose end mark never comes ends a second after its last byte;
// the keys after it are commands again, and a signal that comes during
// the paste is acted on at once.
class UnendedPaste : public ::testing::TestWithParam<bool> {};

TEST_P(UnendedPaste, EndsAfterASecondWithoutAByte) {
    SessionOptions o;
    o.utf8 = GetParam();
    o.cwd = tempdir();
    o.args = {"p.txt"};
    Session s(o);
    ASSERT_TRUE(s.wait_row(23, "[New file]")) << s.screen();
    s.send("\x1b[200~caf\xc3\xa9\r\nok");
    ASSERT_TRUE(s.wait_row(23, "[Paste ended without its end mark]")) << s.screen();
    EXPECT_TRUE(s.wait_row(1, "ok")) << s.screen();
    s.send("\x18\x13");
    ASSERT_TRUE(s.wait_row(23, "[Wrote 2 lines]")) << s.screen();
    EXPECT_EQ(readfile(o.cwd + "/p.txt"), "caf\xc3\xa9\nok\n");
    s.send("\x1b[200~more");
    s.poll(100);
    s.signal(SIGTERM);
    EXPECT_EQ(s.wait_exit(900), 1);  // sooner than the paste's second
}

INSTANTIATE_TEST_SUITE_P(Locales, UnendedPaste, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "C_UTF_8" : "C"; });

// Bracketed paste is asked for only of terminals that take it.
TEST(Paste, NotTurnedOnWhereTheTerminalLacksIt) {
    SessionOptions o;
    o.term = "vt100";
    Session s(o);
    ASSERT_TRUE(s.wait_contains(22, "VedraWrite")) << s.screen();
    EXPECT_FALSE(has(s.output(), PASTE_ON));
}

// Focus reporting is asked for of the terminals that report focus, and
// turned off whenever the editor leaves its screen: at exit, for a shell
// command, on suspend and on a crash.
constexpr const char* FOCUS_ON = "\x1b[?1004h";
constexpr const char* FOCUS_OFF = "\x1b[?1004l";

class Focus : public ::testing::TestWithParam<const char*> {};

TEST_P(Focus, OnWithTheScreenOffWithoutIt) {
    SessionOptions o;
    o.term = GetParam();
    Session s(o);
    ASSERT_TRUE(s.wait_contains(22, "VedraWrite")) << s.screen();
    bool reports = std::string(GetParam()).rfind("xterm", 0) == 0;
    EXPECT_EQ(has(s.output(), FOCUS_ON), reports);
    long mark = s.bytes();
    s.send("\x18!true\r");
    ASSERT_TRUE(s.wait_for([&] { return s.screen().find("[End]") != std::string::npos; })) << s.screen();
    std::string shell = s.output(mark);
    EXPECT_EQ(has(shell, FOCUS_OFF), reports);
    mark = s.bytes();
    s.send(" ");
    ASSERT_TRUE(s.wait_contains(22, "VedraWrite")) << s.screen();
    EXPECT_EQ(has(s.output(mark), FOCUS_ON), reports) << "on again after the command";
    mark = s.bytes();
    s.signal(SIGTSTP);  // with no shell to stop for, the editor takes its screen again at once
    ASSERT_TRUE(s.wait_for([&] { return has(s.output(mark), "VedraWrite"); })) << s.screen();
    EXPECT_EQ(has(s.output(mark), FOCUS_OFF), reports) << "off for the stop";
    mark = s.bytes();
    s.signal(SIGSEGV);
    s.wait_exit();
    EXPECT_EQ(has(s.output(mark), FOCUS_OFF), reports) << "off on a crash";
}

INSTANTIATE_TEST_SUITE_P(Terminfo, Focus, ::testing::Values("xterm", "xterm-256color", "vt100", "linux"),
                         [](const auto& info) { return termtestname(info.param); });

// A terminal whose description says how reports focus gets them so.
TEST(Focus, TheDescriptionsOwnSequences) {
    SessionOptions o;
    o.terminfo = compile_terminfo("reporter|a terminal that reports focus,\n"
                                  "\tfe=\\E[?1004h, fd=\\E[?1004l, use=vt100,\n");
    ASSERT_FALSE(o.terminfo.empty());
    o.term = "reporter";
    Session s(o);
    ASSERT_TRUE(s.wait_contains(22, "VedraWrite")) << s.screen();
    EXPECT_TRUE(has(s.output(), FOCUS_ON));
    long mark = s.bytes();
    s.send("\x18\x03");
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_TRUE(has(s.output(mark), FOCUS_OFF));
}

// Getting the focus back checks the files at once: an unchanged buffer
// whose file changed is read again. A report is no key: it neither runs a
// command nor goes into a keyboard macro.
TEST(Focus, GettingItBackChecksTheFiles) {
    std::string dir = tempdir();
    writefile(dir + "/f.txt", "old\n");
    SessionOptions o;
    o.cwd = dir;
    o.args = {"f.txt"};
    Session s(o);
    ASSERT_TRUE(s.wait_row(23, "[Read 1 line]")) << s.screen();
    s.send("\x18(ab\x1b[O\x1b[Icd\x18)\x18" "e");
    ASSERT_TRUE(s.wait_row(0, "abcdabcdold")) << s.screen();
    EXPECT_EQ(s.row(23), "");
    s.send("\x1f\x1f\x1f\x1f\x1f\x1f\x1f\x1f\x1f\x1f");  // undo back to the file's text
    ASSERT_TRUE(s.wait_row(0, "old")) << s.screen();
    ASSERT_TRUE(s.wait_for([&] { return s.row(22).substr(0, 2) == "=="; })) << s.screen();
    s.wait_for([] { return false; }, 1200);  // past the check that a pause brings
    writefile(dir + "/f.txt", "new text\n");
    s.send("\x1b[I");
    ASSERT_TRUE(s.wait_row(23, "[Reread f.txt: changed on disk]", 900)) << s.screen();
    EXPECT_TRUE(s.wait_row(0, "new text")) << s.screen();
}

// On a terminal with an alternate screen, the shell's screen is there
// again after the editor, and under a shell command's output.
TEST(AlternateScreen, TheShellsScreenComesBack) {
    SessionOptions o;
    o.altscreen = true;
    o.program = "/bin/sh";
    o.args = {"-c", "echo before; exec " VEDRA_BINARY};
    Session s(o);
    ASSERT_TRUE(s.wait_contains(22, "VedraWrite")) << s.screen();
    EXPECT_EQ(s.row(0), "");
    s.send("\x18!echo from-the-shell\r");
    ASSERT_TRUE(s.wait_for([&] { return s.screen().find("[End]") != std::string::npos; })) << s.screen();
    EXPECT_EQ(s.row(0), "before");
    EXPECT_NE(s.screen().find("from-the-shell"), std::string::npos) << s.screen();
    EXPECT_FALSE(s.cooked());
    s.send(" ");
    ASSERT_TRUE(s.wait_contains(22, "VedraWrite")) << s.screen();
    EXPECT_EQ(s.row(0), "");
    s.send("\x18\x03");
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_EQ(s.row(0), "before");
    EXPECT_TRUE(s.cooked());
}

}  // namespace
