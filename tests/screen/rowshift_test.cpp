#include "support/editor.h"

#include <string>
#include <vector>

#include "screen/display.h"
#include "text/line.h"

namespace {

// Each case: keys typed on a 300-line buffer whose lines all differ from
// their first column on, from the top; then keys whose update is measured;
// the scroll expected for it (none when n is 0); and what it may write: the
// text of the lines from `first` to `last` that come into view, and `extra`
// characters more (a changed buffer's mode line takes one).
struct ShiftCase {
    const char* name;
    const char* setup;
    const char* keys;
    ScriptedTerminal::Scroll scroll;
    int first, last;
    long extra;
};

void PrintTo(const ShiftCase& c, std::ostream* os) { *os << c.name; }

std::string linetext(int n) {
    return std::string(1, static_cast<char>('a' + n % 26)) + " line " + std::to_string(n) +
           (n % 3 == 0 ? " with some more words on it" : "");
}

// The editor on a terminal that can scroll, showing the 300 lines.
class ShiftTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        enable_scroll();
        std::string text;
        for (int n = 1; n <= 300; ++n)
            text += linetext(n) + "\n";
        settext(text);
        run();
    }
};

class RowShiftTest : public ShiftTest, public ::testing::WithParamInterface<ShiftCase> {};

TEST_P(RowShiftTest, ScrollsTheBlockAndMatchesARedraw) {
    const ShiftCase& c = GetParam();
    keys(c.setup);
    scripted.reset_counts();
    keys(c.keys);
    std::vector<std::string> shown = scripted.cells, reversed = scripted.reversed;
    if (c.scroll.n == 0) {
        EXPECT_TRUE(scripted.scrolls.empty());
    } else {
        ASSERT_EQ(scripted.scrolls.size(), 1u);
        EXPECT_EQ(scripted.scrolls[0].top, c.scroll.top);
        EXPECT_EQ(scripted.scrolls[0].bottom, c.scroll.bottom);
        EXPECT_EQ(scripted.scrolls[0].n, c.scroll.n);
    }
    long most = c.extra;
    for (int n = c.first; n <= c.last; ++n)
        most += static_cast<long>(linetext(n).size());
    EXPECT_LE(scripted.written, most);
    keys("\x0c");
    EXPECT_EQ(shown, scripted.cells);
    EXPECT_EQ(reversed, scripted.reversed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RowShiftTest,
    ::testing::Values(ShiftCase{"PageDown", "", "\x16", {0, 21, 20}, 23, 42, 0},
                      ShiftCase{"PageUp", "\x16\x16", "\x1a", {0, 21, -20}, 21, 40, 0},
                      ShiftCase{"WindowDown", "\x16", "\x18\x0e", {0, 21, 1}, 43, 43, 0},
                      ShiftCase{"WindowUp", "\x16", "\x18\x10", {0, 21, -1}, 20, 20, 0},
                      ShiftCase{"NewlineMidScreen", "\x0e\x0e\x0e\x05", "\r", {4, 21, -1}, 0, -1, 1},
                      ShiftCase{"OpenLineMidScreen", "\x0e\x0e\x0e", "\x0f", {3, 21, -1}, 0, -1, 1},
                      ShiftCase{"DeleteLineMidScreen", "\x0e\x0e\x0e", "\x0b\x0b", {3, 21, 1}, 23, 23, 1},
                      ShiftCase{"TypingScrollsNothing", "\x0e\x0e\x0e\x05", "abc", {0, 0, 0}, 0, -1, 4},
                      ShiftCase{"FarJumpScrollsNothing", "", "\x1b>", {0, 0, 0}, 290, 300, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A scroll that costs more than the rows it keeps is not done: the rows are
// sent again and the screen is the same.
TEST_F(ShiftTest, DearScrollIsNotDone) {
    scripted.scroll_cost = 10000;
    scripted.reset_counts();
    keys("\x16");
    EXPECT_TRUE(scripted.scrolls.empty());
    EXPECT_EQ(row(0), linetext(21));
    EXPECT_EQ(row(21), linetext(42));
}

}  // namespace
