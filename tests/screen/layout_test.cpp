// The layout of windows: the line-number gutter, soft wrap, the passes
// that re-face a drawn row, and the way back from a screen position to the
// text it shows.
#include "support/editor.h"

#include <string>

#include "screen/display.h"
#include "screen/face.h"
#include "screen/layout.h"
#include "text/line.h"
#include "text/rows.h"

namespace {

#define NICHI "\xe6\x97\xa5"  // two columns wide

using LayoutTest = EditorTest;
using Utf8LayoutTest = Utf8EditorTest;

// The faces of a screen row's first n cells as the terminal got them, a
// letter a face ('a' normal text, 'e' the gutter).
std::string faces(int r, int n) { return scripted.faces[r].substr(0, n); }

TEST_F(LayoutTest, GutterShowsNumbersAndWidensPastAPowerOfTen) {
    settext("a\nb\nc\nd\ne\nf\ng\nh\ni");
    keys("\x1bxadd-mode\rnumber\r");
    EXPECT_EQ(row(0), "1 a");
    EXPECT_EQ(row(8), "9 i");
    EXPECT_EQ(row(9), "");  // the end of the buffer has no number
    EXPECT_EQ(faces(0, 3), "eea");
    EXPECT_EQ(scripted.col, 2);  // the cursor starts after the gutter
    keys("\x1b>\r");             // a tenth line
    EXPECT_EQ(row(0), " 1 a");
    EXPECT_EQ(row(9), "10");
    EXPECT_EQ(scripted.col, 3);
    keys("\x08");
    EXPECT_EQ(row(0), "1 a");
    EXPECT_EQ(row(22).substr(0, 36), "=* VedraWrite " VEDRA_VERSION " (NUMBER) == main");
}

// Two windows on one buffer number their lines from their own tops, and
// a line added above the lower one moves its numbers.
TEST_F(LayoutTest, TwoWindowsOnOneBufferNumberFromTheirTops) {
    std::string text;
    for (int i = 1; i <= 40; ++i)
        text += "line" + std::to_string(i) + "\n";
    settext(text);
    curbp->modes |= MODE_NUMBER;
    keys("\x18" "2\x18o\x1b" "30\x1bg");  // the lower window at line 30
    EXPECT_EQ(row(11), "25 line25");
    keys("\x18o\r");  // a line in the upper window
    EXPECT_EQ(row(0), " 1");
    EXPECT_EQ(row(1), " 2 line1");
    EXPECT_EQ(row(11), "26 line25");
}

TEST_F(LayoutTest, SidewaysScrollStartsAfterTheGutter) {
    settext(std::string(100, 'x') + "y");
    curbp->modes |= MODE_NUMBER;
    keys("\x05");
    // 78 columns of text after the gutter: margin 7, step 64
    EXPECT_EQ(lbound, 72);
    EXPECT_EQ(row(0), "1 $" + std::string(27, 'x') + "y");
    EXPECT_EQ(scripted.col, 31);
}

TEST_F(LayoutTest, SoftWrapShowsLongLinesOnRowsAndBothModesTogether) {
    std::string words;
    for (int i = 0; i < 30; ++i)
        words += "word" + std::to_string(i % 10) + " ";
    settext(words + "\nshort");
    curbp->modes |= MODE_SOFTWRAP | MODE_NUMBER;
    curwp->flags |= WIN_HARD;
    update(false);
    EXPECT_EQ(row(0), "1 word0 word1 word2 word3 word4 word5 word6 word7 word8 word9 word0 word1 word2");
    EXPECT_EQ(row(1), "  word3 word4 word5 word6 word7 word8 word9 word0 word1 word2 word3 word4 word5");
    EXPECT_EQ(row(2), "  word6 word7 word8 word9");
    EXPECT_EQ(row(3), "2 short");
    EXPECT_EQ(faces(1, 3), "eea");  // a continuation row's gutter is empty, in the gutter face
    for (int r = 0; r < 3; ++r)
        EXPECT_NE(row(r).back(), '$');
}

// Typing on a wrapped line draws again every row it changes: the line
// may take more rows, and those below move down.
TEST_F(LayoutTest, TypingOnAWrappedLineDrawsItsRowsAndThoseBelow) {
    std::string first;
    for (int i = 0; i < 15; ++i)
        first += "word" + std::to_string(i) + " ";
    settext(first + "\nsecond");
    curbp->modes |= MODE_SOFTWRAP | MODE_NUMBER;
    keys("\x05");
    EXPECT_EQ(row(1), "  word12 word13 word14");
    EXPECT_EQ(row(2), "2 second");
    keys(std::string(9, 'x') + " " + std::string(60, 'y'));
    EXPECT_EQ(row(0), "1 word0 word1 word2 word3 word4 word5 word6 word7 word8 word9 word10 word11");
    EXPECT_EQ(row(1), "  word12 word13 word14 xxxxxxxxx");
    EXPECT_EQ(row(2), "  " + std::string(60, 'y'));
    EXPECT_EQ(row(3), "2 second");
    EXPECT_EQ(scripted.row, 2);
    EXPECT_EQ(scripted.col, 62);
    keys(std::string(61, '\x08'));  // back over the y's and the blank: a row fewer again
    EXPECT_EQ(row(1), "  word12 word13 word14 xxxxxxxxx");
    EXPECT_EQ(row(2), "2 second");
}

// Rows break at the screen's width, whatever it is, and follow a change
// of it.
TEST_F(LayoutTest, SoftWrapFollowsTheScreenWidth) {
    settext(std::string(100, 'x'));
    curbp->modes |= MODE_SOFTWRAP | MODE_NUMBER;
    keys("\x1b" "40\x1b\x14");  // change-screen-width to 40
    EXPECT_EQ(rowcols, 40);
    EXPECT_EQ(row(0), "1 " + std::string(38, 'x'));
    EXPECT_EQ(row(1), "  " + std::string(38, 'x'));
    EXPECT_EQ(row(2), "  " + std::string(24, 'x'));
    keys("\x1b\x14");  // back to the terminal's width
    EXPECT_EQ(row(0), "1 " + std::string(78, 'x'));
    resize_scripted(24, 60);
    keys("\x0c");
    EXPECT_EQ(row(0), "1 " + std::string(58, 'x'));
}

// A line longer than the whole window is shown from the row of dot, and
// paging moves by rows.
TEST_F(LayoutTest, LineLongerThanTheWindowShowsFromTheRowOfDot) {
    std::string longline;
    for (int i = 0; i < 60 * 80; ++i)
        longline += static_cast<char>('a' + (i / 80) % 26);
    settext(longline);
    curbp->modes |= MODE_SOFTWRAP;
    curwp->dot_offset = 45 * 80 + 3;
    curwp->flags |= WIN_HARD;
    update(false);
    EXPECT_EQ(row(11), std::string(80, 't'));  // row 45 of the line, in the middle
    EXPECT_EQ(scripted.row, 11);
    EXPECT_EQ(scripted.col, 3);
    keys("\x16");  // a page: the window's rows less two
    EXPECT_EQ(row(0), std::string(80, 'a' + (45 - 11 + 20) % 26));
    EXPECT_EQ(curwp->dot_offset, (45 - 11 + 20) * 80);
}

// A pass is given each row drawn with its line and bytes; a later pass
// wins over an earlier one.
int passesrun = 0;
TEST_F(LayoutTest, PassesRefaceTheBytesOfARowInTheirOrder) {
    addrowpass(PASS_MATCHES, [](const RowText& r) {
        if (ltext(r.line).substr(0, 3) == "abc")
            facebytes(r, 2, 4, FACE_ERROR);
    });
    addrowpass(PASS_SYNTAX, [](const RowText& r) {
        ++passesrun;
        EXPECT_EQ(r.start, 0);
        EXPECT_EQ(r.end, r.line->used);
        facebytes(r, 0, 3, FACE_COMMENT);
    });
    settext("abcdef\nxyz");
    curbp->modes |= MODE_NUMBER;
    curwp->flags |= WIN_HARD;
    update(false);
    EXPECT_EQ(passesrun, 2);
    std::string got;
    for (int c = 0; c < 8; ++c)
        got += static_cast<char>('a' + vscreen[0].text[c].face);
    EXPECT_EQ(got, std::string("ee") + "ff" + "oo" + "aa");  // gutter, comment, error over comment, text
    EXPECT_EQ(faces(0, 8), got);
}

// Each screen position leads back to its window and the character there.
TEST_F(Utf8LayoutTest, ScreenPositionsLeadToTheirText) {
    settext("a\tb" NICHI "c\nsecond line\n" + std::string(100, 'x'));
    curbp->modes |= MODE_NUMBER;
    keys("\x18" "2");  // two windows on the buffer, 10 and 11 rows
    curwp->dot_line = curbp->header->next->next->next;
    curwp->dot_offset = 90;
    curwp->flags |= WIN_MOVE;
    update(false);
    Line* first = curbp->header->next;
    struct Case {
        int row, col;
        bool modeline;
        Line* line;
        int offset;
    } cases[] = {
        {0, 0, false, first, 0},   // the gutter: the line's start
        {0, 2, false, first, 0},
        {0, 3, false, first, 1},   // within the tab
        {0, 9, false, first, 1},
        {0, 10, false, first, 2},
        {0, 11, false, first, 3},  // both halves of the wide character
        {0, 12, false, first, 3},
        {0, 13, false, first, 6},
        {0, 60, false, first, 7},  // beyond the line's end: its end
        {3, 5, false, curbp->header, 0},  // below the buffer's end
        {10, 40, true, nullptr, 0},
        {11, 2, false, first, 0},
    };
    for (const Case& c : cases) {
        ScreenPlace p;
        ASSERT_TRUE(screenplace(c.row, c.col, &p)) << c.row << "," << c.col;
        EXPECT_EQ(p.wp, c.row < 11 ? wheadp : wheadp->next) << c.row << "," << c.col;
        EXPECT_EQ(p.modeline, c.modeline) << c.row << "," << c.col;
        if (!c.modeline) {
            EXPECT_EQ(p.line, c.line) << c.row << "," << c.col;
            EXPECT_EQ(p.offset, c.offset) << c.row << "," << c.col;
        }
    }
    ScreenPlace p;
    // the dot row of the upper window is scrolled sideways
    ASSERT_TRUE(screenplace(2, 4, &p));
    EXPECT_EQ(p.offset, lbound + 2);
    ASSERT_TRUE(screenplace(23, 0, &p));
    EXPECT_EQ(p.wp, nullptr);  // the message line
    EXPECT_FALSE(screenplace(24, 0, &p));
    EXPECT_FALSE(screenplace(0, 80, &p));
}

TEST_F(LayoutTest, ScreenPositionsOnSoftWrappedRows) {
    settext(std::string(200, 'x') + "\nend");
    curbp->modes |= MODE_SOFTWRAP;
    curwp->flags |= WIN_HARD;
    update(false);
    Line* first = curbp->header->next;
    ScreenPlace p;
    ASSERT_TRUE(screenplace(1, 5, &p));
    EXPECT_EQ(p.line, first);
    EXPECT_EQ(p.offset, 85);
    ASSERT_TRUE(screenplace(2, 79, &p));  // beyond the last row's text: the line's end
    EXPECT_EQ(p.offset, 200);
    ASSERT_TRUE(screenplace(3, 1, &p));
    EXPECT_EQ(p.line, first->next);
    EXPECT_EQ(p.offset, 1);
}

}  // namespace
