// Paragraphs and the kill ring as a user meets them, in the C locale and
// in C.UTF-8: a paragraph filled to the fill column and taken back by one
// undo, the motion over paragraphs, and yank-pop going back through the
// kills.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "e2e/session.h"

namespace {

#define E_ACUTE "\xc3\xa9"
#define NICHI "\xe6\x97\xa5"  // a CJK ideograph, two columns wide

SessionOptions onfile(const std::string& text, bool utf8) {
    SessionOptions o;
    o.cwd = tempdir();
    o.utf8 = utf8;
    o.args = {"p.txt"};
    writefile(o.cwd + "/p.txt", text);
    return o;
}

bool cursorat(Session& s, int row, int col) {
    return s.wait_for([&] { return s.cursor() == std::make_pair(row, col); });
}

class Paragraphs : public ::testing::TestWithParam<bool> {};

// The same words fill differently by locale: in C.UTF-8 each accented
// letter and ideograph takes its own columns, in the C locale each byte
// one.
TEST_P(Paragraphs, FillMoveAndUndo) {
    bool utf8 = GetParam();
    const std::string text = "top\n\n  caf" E_ACUTE " au lait\n    " NICHI NICHI " tea and more\n\nend\n";
    SessionOptions o = onfile(text, utf8);
    Session s(o);
    ASSERT_TRUE(s.wait_contains(22, "File: p.txt")) << s.screen();
    s.send("\x1b" "1" "6" "\x18" "f");
    ASSERT_TRUE(s.wait_row(23, "[Fill column is 16]")) << s.screen();
    s.send("\x1b}");
    EXPECT_TRUE(cursorat(s, 1, 0)) << s.screen();
    s.send("\x1bq");  // on the blank line: the paragraph after it
    const std::string filled = utf8 ? "top\n\n  caf" E_ACUTE " au lait\n    " NICHI NICHI " tea and\n    more\n\nend\n"
                                    : "top\n\n  caf" E_ACUTE " au lait\n    " NICHI NICHI "\n    tea and more\n\nend\n";
    s.send("\x18\x13");
    ASSERT_TRUE(s.wait_contains(23, "[Wrote")) << s.screen();
    EXPECT_EQ(readfile(o.cwd + "/p.txt"), filled);
    if (utf8) {
        EXPECT_TRUE(s.wait_row(4, "    more")) << s.screen();
        EXPECT_EQ(s.row(2), "  caf" E_ACUTE " au lait");
        EXPECT_EQ(s.row(3), "    " NICHI NICHI " tea and");
    }
    s.send("\x1b{");
    EXPECT_TRUE(cursorat(s, 1, 0)) << s.screen();
    s.send("\x1f\x18\x13");
    ASSERT_TRUE(s.wait_row(23, "[Wrote 6 lines]")) << s.screen();
    EXPECT_EQ(readfile(o.cwd + "/p.txt"), text);
}

// The emulator shows a byte from 0xA0 up in the C locale by its low seven
// bits.
TEST_P(Paragraphs, YankPopGoesBackThroughTheKills) {
    bool utf8 = GetParam();
    SessionOptions o = onfile("caf" E_ACUTE "\n" NICHI "x\nthree\nend\n", utf8);
    Session s(o);
    ASSERT_TRUE(s.wait_contains(22, "File: p.txt")) << s.screen();
    for (int i = 0; i < 3; ++i)
        s.send("\x0b\x0b\x06\x02");  // each line, and its line break, killed on its own
    s.send("\x19");
    ASSERT_TRUE(s.wait_row(0, "three")) << s.screen();
    s.send("\x1by");
    EXPECT_TRUE(s.wait_row(0, utf8 ? NICHI "x" : "f\\227%x")) << s.screen();
    s.send("\x1by");
    EXPECT_TRUE(s.wait_row(0, utf8 ? "caf" E_ACUTE : "cafC)")) << s.screen();
    EXPECT_EQ(s.row(1), "end");
    s.send("\x1by\x1by");
    EXPECT_TRUE(s.wait_row(0, utf8 ? NICHI "x" : "f\\227%x")) << s.screen();
    s.send("\x02\x06\x1by");
    EXPECT_TRUE(s.wait_row(23, "[Previous command was not a yank]")) << s.screen();
    s.send("\x1f\x18\x13");
    ASSERT_TRUE(s.wait_row(23, "[Wrote 1 line]")) << s.screen();
    EXPECT_EQ(readfile(o.cwd + "/p.txt"), "end\n");
}

INSTANTIATE_TEST_SUITE_P(Locales, Paragraphs, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Utf8" : "C"; });

}  // namespace
