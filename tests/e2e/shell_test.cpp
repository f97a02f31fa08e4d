#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <unistd.h>

#include "e2e/session.h"

namespace {

TEST(Shell, CommandOutputThenEnd) {
    Session s;
    ASSERT_TRUE(s.wait_contains(22, "VedraWrite")) << s.screen();
    s.send("\x18!echo shell-said-hi\r");
    ASSERT_TRUE(s.wait_for([&] { return s.screen().find("[End]") != std::string::npos; })) << s.screen();
    EXPECT_NE(s.screen().find("shell-said-hi"), std::string::npos);
    // Typed at [End], the x must not reach the buffer: row 0 is checked to be empty afterwards.
    s.send("x");
    s.send(" ");
    ASSERT_TRUE(s.wait_contains(22, "VedraWrite")) << s.screen();
    EXPECT_TRUE(s.wait_row(0, "")) << s.screen();
    EXPECT_EQ(s.screen().find("shell-said-hi"), std::string::npos);
    EXPECT_FALSE(s.cooked());
}

TEST(Shell, PipeIntoViewBuffer) {
    Session s;
    ASSERT_TRUE(s.wait_contains(22, "VedraWrite")) << s.screen();
    // The doubled backslashes leave \n for printf to expand, so one command fills two rows.
    s.send("\x18@printf 'one\\ntwo\\n'\r");
    ASSERT_TRUE(s.wait_row(0, "one")) << s.screen();
    EXPECT_TRUE(s.wait_row(1, "two")) << s.screen();
    EXPECT_TRUE(s.wait_contains(10, "(VIEW) == command ==")) << s.screen();
    s.send("x");
    ASSERT_TRUE(s.wait_row(23, "[Key illegal in VIEW mode]")) << s.screen();
}

TEST(Shell, FilterSortsBuffer) {
    SessionOptions o;
    o.cwd = tempdir();
    writefile(o.cwd + "/f.txt", "pear\napple\n");
    o.args = {"f.txt"};
    Session s(o);
    ASSERT_TRUE(s.wait_row(0, "pear")) << s.screen();
    s.send("\x18#sort\r");
    ASSERT_TRUE(s.wait_row(0, "apple")) << s.screen();
    EXPECT_TRUE(s.wait_row(1, "pear")) << s.screen();
    EXPECT_TRUE(s.wait_contains(22, "=* VedraWrite")) << s.screen();
    EXPECT_TRUE(s.wait_contains(22, "File: f.txt")) << s.screen();
}

TEST(Shell, InteractiveShellGivesTheTerminalAndTakesItBack) {
    SessionOptions o;
    o.env["SHELL"] = "/bin/true";
    Session s(o);
    ASSERT_TRUE(s.wait_contains(22, "VedraWrite")) << s.screen();
    // The literal is split because c is a hex digit and would otherwise extend \x18.
    s.send("hello\x18" "c");
    ASSERT_TRUE(s.wait_for([&] { return s.cooked(); })) << "the shell runs in the terminal's own modes";
    // Meaningful only after the wait above: the terminal is also not cooked before the shell
    // starts.
    ASSERT_TRUE(s.wait_for([&] { return !s.cooked(); }, 8000));
    ASSERT_TRUE(s.wait_row(0, "hello", 8000)) << s.screen();
    EXPECT_TRUE(s.wait_contains(22, "VedraWrite")) << s.screen();
}

// Whether a process runs whose arguments are exactly `args`, NUL-separated.
bool running(const std::string& args) {
    for (const std::string& pid : entries("/proc"))
        if (pid.find_first_not_of("0123456789") == std::string::npos && readfile("/proc/" + pid + "/cmdline") == args)
            return true;
    return false;
}

// A terminating signal while a shell command, a pipe or a filter runs
// saves at once instead of waiting for the command, which gets the signal
// too and ends.
struct Command {
    const char* key;      // after control-X
    const char* seconds;  // how long it sleeps: each apart, to find it by
};

class ShellSignal : public ::testing::TestWithParam<Command> {};

TEST_P(ShellSignal, SavesAtOnce) {
    SessionOptions o;
    o.cwd = tempdir();
    writefile(o.cwd + "/f", "text\n");
    o.args = {"f"};
    o.stderr_file = "stderr";
    Session s(o);
    ASSERT_TRUE(s.wait_row(23, "[Read 1 line]")) << s.screen();
    const std::string sleeper = std::string("sleep\0", 6) + GetParam().seconds + std::string(1, '\0');
    s.send(std::string("new \x18") + GetParam().key + "sleep " + GetParam().seconds + "\r");
    ASSERT_TRUE(s.wait_for([&] { return running(sleeper); })) << s.screen();
    auto sent = std::chrono::steady_clock::now();
    s.signal(SIGTERM);
    EXPECT_EQ(s.wait_exit(), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(5));
    EXPECT_EQ(readfile(o.cwd + "/f.save"), "new text\n");
    EXPECT_EQ(readfile(o.cwd + "/stderr"), "vedra: saved buffer f in f.save\n");
    EXPECT_TRUE(s.wait_for([&] { return !running(sleeper); })) << "the command did not get the signal";
}

INSTANTIATE_TEST_SUITE_P(Commands, ShellSignal,
                         ::testing::Values(Command{"!", "61"}, Command{"@", "62"}, Command{"#", "63"}),
                         [](const auto& info) { return std::string(info.param.key[0] == '!'   ? "Shell"
                                                                   : info.param.key[0] == '@' ? "Pipe"
                                                                                              : "Filter"); });

// A terminal resized to one row while a command runs: the editor takes
// the terminal back at the smallest size it can use, and goes on when the
// terminal grows again, its text whole.
TEST(Shell, TerminalOfOneRowAfterACommand) {
    SessionOptions o;
    o.cwd = tempdir();
    o.args = {"f"};
    Session s(o);
    ASSERT_TRUE(s.wait_row(23, "[New file]")) << s.screen();
    s.send("kept\x18!read x\r");
    ASSERT_TRUE(s.wait_for([&] { return s.cooked(); })) << s.screen();
    s.resize(1, 80);
    s.send("\n");
    ASSERT_TRUE(s.wait_for([&] { return !s.cooked(); })) << "the terminal taken back";
    s.resize(24, 80);
    s.send(" ");
    ASSERT_TRUE(s.wait_contains(22, "VedraWrite")) << s.screen();
    EXPECT_TRUE(s.wait_row(0, "kept")) << s.screen();
    s.send("\x18\x13");
    ASSERT_TRUE(s.wait_row(23, "[Wrote 1 line]")) << s.screen();
    EXPECT_EQ(readfile(o.cwd + "/f"), "kept\n");
    s.send("\x18\x03");
    EXPECT_EQ(s.wait_exit(), 0);
}

// Filtering a changed buffer asks nothing, in C and in C.UTF-8; one undo
// takes the filter back to the edited text. The file on disk is still the
// one the buffer was read from: nothing says it changed, and a save after
// the filter writes without a question.
class FilterChanged : public ::testing::TestWithParam<bool> {};

TEST_P(FilterChanged, AsksNothingAndIsOneUndoStep) {
    SessionOptions o;
    o.cwd = tempdir();
    writefile(o.cwd + "/f", "pear\napple\n");
    o.args = {"f"};
    o.utf8 = GetParam();
    Session s(o);
    ASSERT_TRUE(s.wait_row(0, "pear")) << s.screen();
    s.send("\x1b>fig\x18#sort\r");
    ASSERT_TRUE(s.wait_row(0, "apple")) << s.screen();
    EXPECT_TRUE(s.wait_row(2, "pear")) << s.screen();
    EXPECT_TRUE(s.wait_row(1, "fig")) << s.screen();
    EXPECT_EQ(s.screen().find("Discard changes"), std::string::npos);
    s.send("\x1f");
    ASSERT_TRUE(s.wait_row(0, "pear")) << s.screen();
    EXPECT_TRUE(s.wait_row(1, "apple")) << s.screen();
    EXPECT_TRUE(s.wait_row(2, "fig")) << s.screen();
    EXPECT_TRUE(s.wait_contains(22, "=* VedraWrite")) << s.screen();
    s.send("\x18#sort\r");  // row 2 tells the sorted text from the rows the command's line scrolled
    ASSERT_TRUE(s.wait_row(2, "pear")) << s.screen();
    ASSERT_TRUE(s.wait_drawn()) << s.screen();
    EXPECT_EQ(s.row(23).find("changed on disk"), std::string::npos) << s.screen();
    s.send("\x18\x13");
    ASSERT_TRUE(s.wait_row(23, "[Wrote 3 lines]")) << s.screen();
    EXPECT_EQ(readfile(o.cwd + "/f"), "apple\nfig\npear\n");
}

INSTANTIATE_TEST_SUITE_P(Locales, FilterChanged, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Utf8" : "C"); });

TEST(Shell, RestrictedModeRefuses) {
    SessionOptions o;
    o.args = {"-r"};
    Session s(o);
    ASSERT_TRUE(s.wait_contains(22, "VedraWrite")) << s.screen();
    s.send("\x18!");
    ASSERT_TRUE(s.wait_row(23, "[That command is RESTRICTED]")) << s.screen();
}

}  // namespace
