// What a user sees of the editing commands: the position report, the mode
// line after add-mode, word wrap while typing, the open fence shown after a
// closing fence in C mode, and the start-up goto messages.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "e2e/session.h"

namespace {

std::string modeline(const std::string& modes) {
    std::string s = "=* VedraWrite " VEDRA_VERSION " (" + modes + ") == main ==";
    s.resize(80, '=');
    return s;
}

// Waits for the first screen.
bool ready(Session& s) { return s.wait_contains(22, "VedraWrite"); }

TEST(EditScreen, BufferPositionReport) {
    Session s;
    ASSERT_TRUE(ready(s)) << s.screen();
    s.send("abc\rab");
    ASSERT_TRUE(s.wait_row(1, "ab")) << s.screen();
    s.send("\x02" "\x18" "=");
    EXPECT_TRUE(s.wait_row(23, "Line 2/3 Col 1/2 Char 5/7 (71%) char = 0x62")) << s.screen();
    // The message is flushed before the update that puts the cursor back.
    s.wait_for([&] { return s.cursor() == std::make_pair(1, 1); });
    EXPECT_EQ(s.cursor(), std::make_pair(1, 1));
}

TEST(EditScreen, ModeLineAfterAddMode) {
    Session s;
    ASSERT_TRUE(ready(s)) << s.screen();
    s.send("x" "\x18" "m");
    ASSERT_TRUE(s.wait_row(23, "Mode to add:")) << s.screen();
    s.send("cmode\r");
    EXPECT_TRUE(s.wait_row(22, modeline("CMODE"))) << s.screen();
    s.send("\x18" "m" "Wrap\r");
    EXPECT_TRUE(s.wait_row(22, modeline("WRAP CMODE"))) << s.screen();
    s.send("\x18" "m" "wra\r");
    EXPECT_TRUE(s.wait_row(23, "No such mode!")) << s.screen();
}

TEST(EditScreen, WordWrapWhileTyping) {
    Session s;
    ASSERT_TRUE(ready(s)) << s.screen();
    s.send("\x1b" "2" "0" "\x18" "f");
    ASSERT_TRUE(s.wait_row(23, "[Fill column is 20]")) << s.screen();
    s.send("\x18" "m" "wrap\r");
    s.send("the quick brown fox jumps over the lazy dog");
    ASSERT_TRUE(s.wait_row(1, "jumps over the lazy dog")) << s.screen();
    EXPECT_EQ(s.row(0), "the quick brown fox");
    EXPECT_EQ(s.cursor(), std::make_pair(1, 23));
    s.send(" ");
    EXPECT_TRUE(s.wait_row(2, "dog")) << s.screen();
    EXPECT_EQ(s.row(1), "jumps over the lazy");
    EXPECT_EQ(s.cursor(), std::make_pair(2, 4));
}

// Types a closing fence after `before` in C mode; returns the bytes the
// editor sent for it once `done` holds for them.
long typeclosing(Session& s, const std::string& before, const std::function<bool(long)>& done) {
    EXPECT_TRUE(ready(s)) << s.screen();
    s.send("\x18" "m" "cmode\r");
    EXPECT_TRUE(s.wait_contains(22, "(CMODE)")) << s.screen();
    s.send(before);
    EXPECT_TRUE(s.wait_row(0, before)) << s.screen();
    long start = s.bytes();
    s.send(")");
    EXPECT_TRUE(s.wait_for([&] { return s.row(0) == before + ")" && s.cursor() == std::make_pair(0, 4) &&
                                        done(s.bytes() - start); }))
        << s.screen();
    return s.bytes() - start;
}

TEST(EditScreen, OpenFenceShownAfterClosingFence) {
    // Without a partner the typed fence is simply drawn.
    Session plain;
    long drawn = typeclosing(plain, "a[x", [](long) { return true; });
    // With one the cursor also travels to the open fence and back, two
    // cursor addressings more.
    Session matched;
    long shown = typeclosing(matched, "a(x", [drawn](long sent) { return sent >= drawn + 12; });
    EXPECT_GE(shown, drawn + 12);
    EXPECT_EQ(matched.row(0), "a(x)");
}

// As the help file says: the tab key inserts spaces to the next multiple
// of 4; after an argument of 0 it inserts a tab character, shown to the
// next multiple of 8.
TEST(EditScreen, TabKeyInsertsSpacesUntilZeroHandleTab) {
    SessionOptions o;
    o.args = {"t"};
    Session s(o);
    ASSERT_TRUE(s.wait_row(23, "[New file]")) << s.screen();
    s.send("ab\tc\tde");
    ASSERT_TRUE(s.wait_row(0, "ab  c   de")) << s.screen();
    s.send("\x1b" "0\tf\tg\x18\x13");
    ASSERT_TRUE(s.wait_row(23, "[Wrote 1 line]")) << s.screen();
    ASSERT_TRUE(s.wait_drawn()) << s.screen();
    EXPECT_EQ(s.row(0), "ab  c   def     g");
    EXPECT_EQ(readfile(s.cwd() + "/t"), "ab  c   def\tg\n");
}

TEST(EditScreen, StartUpBogusGoto) {
    SessionOptions o;
    o.args = {"-g0"};
    Session s(o);
    EXPECT_TRUE(s.wait_row(23, "[Bogus goto argument]")) << s.screen();
}

TEST(EditScreen, StartUpGotoAndSearch) {
    SessionOptions o;
    o.args = {"-G5", "-sword"};
    Session s(o);
    EXPECT_TRUE(s.wait_row(23, "[Can not search and goto at the same time!]")) << s.screen();
}

TEST(EditScreen, GotoLinePromptAndAbort) {
    Session s;
    ASSERT_TRUE(ready(s)) << s.screen();
    s.send("a\rb\rc" "\x1b" "g");
    ASSERT_TRUE(s.wait_row(23, "Line to GOTO:")) << s.screen();
    s.send("2\r");
    EXPECT_TRUE(s.wait_for([&] { return s.cursor() == std::make_pair(1, 0); })) << s.screen();
    s.send("\x1b" "g" "\r");
    EXPECT_TRUE(s.wait_row(23, "[Aborted]")) << s.screen();
}

}  // namespace
