/*
 * Runs the editor in a terminal session and tries its shell commands: output shown until a key is
 * pressed, output read into a view buffer, a filter over the buffer, an interactive shell, and the
 * refusal under -r. Each test first waits for text the editor has drawn, so that no key is sent
 * before it is up. Rows count from 0: the mode line is row 22, messages are on row 23.
 */
#include <gtest/gtest.h>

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

TEST(Shell, RestrictedModeRefuses) {
    SessionOptions o;
    o.args = {"-r"};
    Session s(o);
    ASSERT_TRUE(s.wait_contains(22, "VedraWrite")) << s.screen();
    s.send("\x18!");
    ASSERT_TRUE(s.wait_row(23, "[That command is RESTRICTED]")) << s.screen();
}

}  // namespace
