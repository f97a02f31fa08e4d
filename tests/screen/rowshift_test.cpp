#include "support/editor.h"

#include <string>
#include <vector>

#include "screen/display.h"
#include "text/line.h"

namespace {

// Each case: keys typed on a 300-line buffer whose lines all differ from
// their first column on, from the top; then keys whose update is measured; the
// scroll expected for it (none when n is 0) and the most characters it may
// write (a changed buffer's mode line takes one).
struct ShiftCase {
    const char* name;
    const char* setup;
    const char* keys;
    ScriptedTerminal::Scroll scroll;
    long most_written;
};

void PrintTo(const ShiftCase& c, std::ostream* os) { *os << c.name; }

class RowShiftTest : public EditorTest, public ::testing::WithParamInterface<ShiftCase> {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        enable_scroll();
        std::string text;
        for (int i = 1; i <= 300; ++i)
            text += std::string(1, static_cast<char>('a' + i % 26)) + " line " + std::to_string(i) +
                    (i % 3 == 0 ? " with some more words on it" : "") + "\n";
        settext(text);
        run();
    }
};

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
    EXPECT_LE(scripted.written, c.most_written);
    keys("\x0c");
    EXPECT_EQ(shown, scripted.cells);
    EXPECT_EQ(reversed, scripted.reversed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RowShiftTest,
    ::testing::Values(ShiftCase{"PageDown", "", "\x16", {0, 21, 20}, 20 * 40},
                      ShiftCase{"PageUp", "\x16\x16", "\x1a", {0, 21, -20}, 20 * 40},
                      ShiftCase{"WindowDown", "\x16", "\x18\x0e", {0, 21, 1}, 40},
                      ShiftCase{"WindowUp", "\x16", "\x18\x10", {0, 21, -1}, 40},
                      ShiftCase{"NewlineMidScreen", "\x0e\x0e\x0e\x05", "\r", {4, 21, -1}, 1},
                      ShiftCase{"OpenLineMidScreen", "\x0e\x0e\x0e", "\x0f", {3, 21, -1}, 1},
                      ShiftCase{"DeleteLineMidScreen", "\x0e\x0e\x0e", "\x0b\x0b", {3, 21, 1}, 40},
                      ShiftCase{"TypingScrollsNothing", "\x0e\x0e\x0e\x05", "abc", {0, 0, 0}, 4},
                      ShiftCase{"FarJumpScrollsNothing", "", "\x1b>", {0, 0, 0}, 22 * 40}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
