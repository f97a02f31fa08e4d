// The mouse headless: reports come whole from the key reader, $mouse asks
// the terminal for them or not at once, and a click finds the character
// where the screen shows it, a line scrolled sideways included.
#include "support/editor.h"

#include <string>

#include "input/main.h"
#include "input/mouse.h"
#include "macro/eval.h"
#include "macro/exec.h"
#include "screen/display.h"
#include "screen/reports.h"
#include "search/search.h"
#include "text/line.h"

namespace {

using MouseTest = EditorTest;

std::string press(int row, int col) {
    return "\x1b[<0;" + std::to_string(col + 1) + ";" + std::to_string(row + 1) + "M";
}

TEST_F(MouseTest, ReportsAreReadWhole) {
    struct Case {
        const char* bytes;
        int action, button, row, col;
    } cases[] = {
        {"\x1b[<0;5;3M", MOUSE_PRESS, 1, 2, 4},     {"\x1b[<0;5;3m", MOUSE_RELEASE, 1, 2, 4},
        {"\x1b[<32;80;24M", MOUSE_DRAG, 1, 23, 79}, {"\x1b[<2;1;1M", MOUSE_PRESS, 3, 0, 0},
        {"\x1b[<64;9;9M", MOUSE_WHEEL_UP, 0, 8, 8}, {"\x1b[<65;9;9M", MOUSE_WHEEL_DOWN, 0, 8, 8},
        {"\x1b[<20;2;2M", MOUSE_PRESS, 1, 1, 1},    // with control and shift
        {"\x1b[<35;2;2M", MOUSE_OTHER, 0, 1, 1},    // moved with no button
        {"\x1b[<128;2;2M", MOUSE_OTHER, 0, 1, 1},   {"\x1b[<0;0;2M", MOUSE_OTHER, 0, 0, 0},
        {"\x1b[<0;2M", MOUSE_OTHER, 0, 0, 0},       {"\x1b[M \xff!", MOUSE_OTHER, 0, 0, 0},
    };
    for (const Case& c : cases) {
        type(c.bytes);
        KeyEvent ev = getcmdevent();
        EXPECT_EQ(ev.code, KEY_POINTER) << c.bytes + 1;
        EXPECT_EQ(ev.mouse.action, c.action) << c.bytes + 1;
        EXPECT_EQ(ev.mouse.button, c.button) << c.bytes + 1;
        EXPECT_EQ(ev.mouse.row, c.row) << c.bytes + 1;
        EXPECT_EQ(ev.mouse.col, c.col) << c.bytes + 1;
        EXPECT_TRUE(scripted.keys.empty()) << c.bytes + 1;
    }
}

TEST_F(MouseTest, VariableTurnsReportingOnAndOffAtOnce) {
    EXPECT_EQ(gtenv("mouse"), "TRUE");
    EXPECT_EQ(docmd("set $mouse FALSE"), STATUS_TRUE);
    EXPECT_EQ(scripted.reports, REPORT_PASTE | REPORT_FOCUS);
    EXPECT_EQ(gtenv("mouse"), "FALSE");
    EXPECT_EQ(docmd("set $mouse TRUE"), STATUS_TRUE);
    EXPECT_EQ(scripted.reports, REPORT_PASTE | REPORT_FOCUS | REPORT_MOUSE);
}

// The dot line scrolled sideways shows its columns from lbound on: a click
// there finds the character the cell shows. Other rows start at column 0.
TEST_F(MouseTest, ClickOnALineScrolledSideways) {
    std::string longline;
    for (int i = 0; i < 20; ++i)
        longline += "word" + std::to_string(i % 10) + "    ";
    settext(longline + "\nshort");
    keys("\x05");  // end of the long line: it shows scrolled
    ASSERT_GT(lbound, 0);
    int shown = lbound;
    keys(press(0, 10));
    EXPECT_EQ(dotoffset(), shown + 10);
    keys(press(1, 3));
    EXPECT_EQ(dotline(), 2);
    EXPECT_EQ(dotoffset(), 3);
    keys(press(0, 10));
    EXPECT_EQ(dotline(), 1);
    EXPECT_EQ(dotoffset(), 10);
}

// With line numbers a click on the gutter puts dot at the line's start;
// with soft wrap a click on a line's second row finds the character there,
// and the wheel scrolls rows, not lines.
TEST_F(MouseTest, ClickAndWheelInTheLayoutOfTheWindow) {
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += std::string(100, static_cast<char>('a' + i % 26)) + "\n";
    settext(text);
    curbp->modes |= MODE_NUMBER;
    curwp->flags |= WIN_HARD;
    keys(press(2, 1));
    EXPECT_EQ(dotline(), 3);
    EXPECT_EQ(dotoffset(), 0);
    keys(press(2, 7));  // the gutter of 40 lines: two digits and a blank
    EXPECT_EQ(dotoffset(), 4);
    curbp->modes = MODE_SOFTWRAP;
    curwp->flags |= WIN_HARD;
    keys(press(1, 5));  // the first line's second row, from column 80 of it
    EXPECT_EQ(dotline(), 1);
    EXPECT_EQ(dotoffset(), 85);
    keys("\x1b[<65;1;5M");  // three rows down: the top is line 2's second row
    EXPECT_EQ(row(0), std::string(20, 'b'));
    EXPECT_EQ(dotline(), 2);
    EXPECT_EQ(dotoffset(), 85);
}

// A click ends an incremental search and then puts dot where it points.
TEST_F(MouseTest, ClickEndsAnIncrementalSearch) {
    settext("one two\nthree two");
    keys("\x18s" "tw" + press(1, 2));
    EXPECT_EQ(pat, "tw");
    EXPECT_EQ(dotline(), 2);
    EXPECT_EQ(dotoffset(), 2);
    EXPECT_EQ(text(), "one two\nthree two");
}

}  // namespace
