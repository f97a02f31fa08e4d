// Motion in SOFTWRAP mode: next-line and previous-line go by screen row
// with the goal column kept within the row, paging and moving the window
// go by rows, goto-line by lines.
#include "support/editor.h"

#include <string>

#include "edit/basic.h"
#include "screen/display.h"
#include "text/line.h"
#include "text/rows.h"

namespace {

class SoftWrapTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        curbp->modes |= MODE_SOFTWRAP;
    }
};

TEST_F(SoftWrapTest, LineMotionGoesByRowsAtTheGoalColumn) {
    // three rows of the first line (breaks after the spaces at 75 and 150),
    // then a short line
    std::string first = std::string(74, 'a') + " " + std::string(74, 'b') + " " + std::string(40, 'c');
    settext(first + "\nshort");
    curwp->dot_offset = 5;
    struct Step {
        const char* keys;
        int line, offset;
    } steps[] = {
        {"\x0e", 1, 80},    // row 2, column 5 of it
        {"\x0e", 1, 155},
        {"\x0e", 2, 5},
        {"\x0e", 3, 0},     // the end of the buffer
        {"\x10", 2, 5},
        {"\x10", 1, 155},
        {"\x10\x10", 1, 5},
        {"\x10", 1, 5},     // the first row: nowhere to go
    };
    for (const Step& s : steps) {
        keys(s.keys);
        EXPECT_EQ(dotline(), s.line) << s.keys;
        EXPECT_EQ(dotoffset(), s.offset) << s.keys;
    }
    // a goal beyond a row's text stays on that row, at its last character
    curwp->dot_offset = 70;
    keys("\x0e\x0e");
    EXPECT_EQ(dotoffset(), 190);  // on the line's last row: its end
    EXPECT_EQ(curcol - lbound, 40);
    keys("\x10");
    EXPECT_EQ(dotoffset(), 75 + 70);
}

TEST_F(SoftWrapTest, PagingAndMovingTheWindowGoByRowsGotoLineByLines) {
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += std::string(150, static_cast<char>('a' + i % 26)) + "\n";  // two rows each
    settext(text);
    keys("\x16");  // forward a page: 20 rows, ten lines
    EXPECT_EQ(row(0), std::string(80, 'k'));
    EXPECT_EQ(dotline(), 11);
    keys("\x18\x0e");  // the window one row down: the top is the second row of a line
    EXPECT_EQ(row(0), std::string(70, 'k'));
    EXPECT_EQ(curwp->top_offset, 80);
    keys("\x1a");  // back a page
    EXPECT_EQ(curwp->top_line, curbp->header->next);
    EXPECT_EQ(curwp->top_offset, 80);
    keys("\x1b" "25\x1bg");
    EXPECT_EQ(dotline(), 25);
    EXPECT_EQ(dotoffset(), 0);
}

// A window split keeps its rows in place, counting rows, not lines.
TEST_F(SoftWrapTest, SplitCountsRows) {
    std::string text;
    for (int i = 0; i < 10; ++i)
        text += std::string(150, static_cast<char>('a' + i)) + "\n";
    settext(text);
    keys(std::string(14, '\x0e'));  // row 14: line 8's first row
    keys("\x18" "2");
    EXPECT_EQ(curwp, wheadp->next);  // dot below the upper half's rows: the lower window
    EXPECT_EQ(row(11), std::string(70, 'f'));
    EXPECT_EQ(dotrow(curwp), 3);
}

}  // namespace
