/*
 * Types commands at the editor and checks the window list, the rows drawn on a scripted screen of
 * 24 lines by 80 columns, and the message line. The tests read the editor's globals: wheadp and
 * its next links for the windows from top to bottom, curwp and curbp for the current ones, term
 * for the screen size. Steps build on each other, so a layout expected late in a test depends on
 * the keys before it. The second fixture adds changes of the terminal's own size.
 */
#include "support/editor.h"

#include "core.h"
#include "screen/display.h"
#include "screen/screensize.h"
#include "screen/tcap.h"
#include "text/line.h"
#include "text/window.h"

namespace {

// The literals are split because a hex escape takes in every hex digit after it: \x182 in one
// piece would be a single escape, not control-X and the digit 2.
const std::string SPLIT = "\x18" "2";
const std::string ONLY = "\x18" "1";
const std::string DELETE = "\x18" "0";
const std::string NEXT = "\x18" "o";
const std::string PREV = "\x18" "p";
const std::string DOWN = "\x18\x0e";   // control-X control-N
const std::string UP = "\x18\x10";     // control-X control-P
const std::string GROW = "\x18" "z";
const std::string SHRINK = "\x18\x1a"; // control-X control-Z
const std::string RESIZE = "\x18" "w";
const std::string SIZE = "\x1b\x13";   // escape control-S
const std::string WIDTH = "\x1b\x14";  // escape control-T

// Escape and a number: the numeric argument for the next command.
std::string arg(int n) { return "\x1b" + std::to_string(n); }

// A window of r rows from row t has its mode line on row t + r, so the next one starts at t + r +
// 1: {0, 10} is followed by {11, 11}, whose mode line is row 22, just above the message line.
class WindowTest : public EditorTest {
protected:
    // The top row and row count of every window, top to bottom.
    std::vector<std::pair<int, int>> layout() const {
        std::vector<std::pair<int, int>> l;
        for (Window* wp = wheadp; wp != nullptr; wp = wp->next)
            l.emplace_back(wp->top_row, wp->rows);
        return l;
    }
    // The n-th window from the top, counting from 1.
    Window* window(int n) const {
        Window* wp = wheadp;
        while (--n > 0)
            wp = wp->next;
        return wp;
    }
    // Fills the buffer with lines "1" to "n".
    void numbered(int n) {
        // The last line gets no newline, so there are exactly n lines, and a drawn row tells by
        // its text which line it shows.
        std::string t;
        for (int i = 1; i <= n; ++i)
            t += std::to_string(i) + (i < n ? "\n" : "");
        settext(t);
    }
    // Counts from 1; 0 gives the header. The lines form a ring, so an n just past the last line
    // gives the header again.
    Line* line(int n) const {
        Line* lp = curbp->header;
        while (n-- > 0)
            lp = lp->next;
        return lp;
    }
    // The number of the line, counting from 1; 0 for the header.
    int number(const Line* lp) const {
        // Walks back to the header of the current buffer, so the line must belong to that buffer
        // for the loop to end there.
        int n = 0;
        for (const Line* at = lp; at != curbp->header; at = at->prev)
            ++n;
        return n;
    }
    // Goes by the program name, so the row must be wide enough to show it and the test's text must
    // not contain it.
    bool ismodeline(int r) const { return row(r).find("VedraWrite") != std::string::npos; }
};

// One of the 22 rows becomes the new mode line, and the odd one of the 21 left goes to the lower
// window: 10 and 11.
TEST_F(WindowTest, SplitGivesTheUpperHalfTenRowsAndTheLowerEleven) {
    numbered(40);
    EXPECT_EQ(layout(), (std::vector<std::pair<int, int>>{{0, 22}}));
    keys(SPLIT);
    EXPECT_EQ(layout(), (std::vector<std::pair<int, int>>{{0, 10}, {11, 11}}));
    EXPECT_EQ(curwp, wheadp);
    EXPECT_TRUE(ismodeline(10));
    EXPECT_TRUE(ismodeline(22));
    EXPECT_EQ(row(11), "1");
    EXPECT_EQ(curbp->window_count, 2);
}

TEST_F(WindowTest, SplitWithDotOnTheRowThatBecomesAModeLine) {
    numbered(40);
    curwp->dot_line = line(11);
    keys(SPLIT);
    EXPECT_EQ(curwp, wheadp);
    EXPECT_EQ(number(window(1)->top_line), 2);
    EXPECT_EQ(number(window(2)->top_line), 2);
    EXPECT_EQ(row(0), "2");
    EXPECT_EQ(row(9), "11");
}

TEST_F(WindowTest, SplitWithAnArgumentOtherThanOneKeepsTheLowerHalf) {
    numbered(40);
    splitwind(STATUS_TRUE, 2);
    EXPECT_EQ(curwp, window(2));
    EXPECT_EQ(number(window(1)->top_line), 12);
    EXPECT_EQ(number(window(2)->top_line), 12);
    update(false);
    EXPECT_EQ(row(0), "1") << "both halves reframe around dot";
    EXPECT_EQ(row(11), "1");
    keys(ONLY + arg(1) + SPLIT);
    EXPECT_EQ(curwp, wheadp);
}

// A split needs three rows, one for each half and one for the new mode line.
TEST_F(WindowTest, ThreeRowsSplitIntoOneAndOneButTwoRefuse) {
    keys(SPLIT + arg(3) + RESIZE);
    EXPECT_EQ(layout(), (std::vector<std::pair<int, int>>{{0, 3}, {4, 18}}));
    keys(SPLIT);
    EXPECT_EQ(layout(), (std::vector<std::pair<int, int>>{{0, 1}, {2, 1}, {4, 18}}));
    // The last window has none below it, so the 16 rows it gives up go to the one above: 1 + 16 =
    // 17.
    keys(NEXT + NEXT + arg(2) + RESIZE);
    EXPECT_EQ(layout(), (std::vector<std::pair<int, int>>{{0, 1}, {2, 17}, {20, 2}}));
    keys(SPLIT);
    EXPECT_EQ(message(), "Cannot split a 2 line window");
    EXPECT_EQ(layout().size(), 3u);
}

TEST_F(WindowTest, NextAndPreviousWindowCountFromEitherEnd) {
    keys(SPLIT + SPLIT);
    ASSERT_EQ(layout().size(), 3u);
    struct Case {
        std::string keys;
        int window;  // 0: refused with the message
    } cases[] = {
        {NEXT, 2}, {NEXT, 3}, {NEXT, 1}, {PREV, 3}, {PREV, 2},
        {arg(0) + NEXT, 0}, {arg(4) + NEXT, 0}, {"\x1b-1" + NEXT, 3},
        {arg(1) + NEXT, 1}, {arg(1) + PREV, 3}, {arg(3) + PREV, 1},
    };
    // The cases run in order, each from the window the one before left. Without a count the
    // commands wrap round; a count picks from the top for NEXT and from the bottom for PREV, and
    // -1 with NEXT is the last window.
    for (const Case& c : cases) {
        Window* before = curwp;
        keys(c.keys);
        if (c.window == 0) {
            EXPECT_EQ(message(), "Window number out of range");
            EXPECT_EQ(curwp, before);
        } else {
            EXPECT_EQ(curwp, window(c.window)) << "after " << c.keys.size() << " keys";
        }
        EXPECT_EQ(curbp, curwp->buffer);
    }
}

TEST_F(WindowTest, MovingTheViewPastTheEndLeavesOnlyTheEnd) {
    numbered(5);
    // Ten lines down passes the five there are, so the view stops at the header, which follows the
    // last line, and takes dot along.
    keys(arg(10) + DOWN);
    EXPECT_EQ(curwp->top_line, curbp->header);
    EXPECT_EQ(curwp->dot_line, curbp->header);
    EXPECT_EQ(row(0), "");
    keys(arg(2) + UP);
    EXPECT_EQ(number(curwp->top_line), 4);
    EXPECT_EQ(curwp->dot_line, curbp->header) << "dot still in the window";
    keys(arg(10) + UP);
    EXPECT_EQ(number(curwp->top_line), 1);
    EXPECT_EQ(row(0), "1");
}

TEST_F(WindowTest, MovingTheViewAwayFromDotPutsItInTheMiddle) {
    numbered(60);
    keys(arg(30) + DOWN);
    EXPECT_EQ(number(curwp->top_line), 31);
    EXPECT_EQ(number(curwp->dot_line), 42);
    EXPECT_EQ(row(0), "31");
}

TEST_F(WindowTest, DeleteWindowGivesItsRowsToTheNeighbour) {
    numbered(40);
    keys(SPLIT + SPLIT);
    EXPECT_EQ(layout(), (std::vector<std::pair<int, int>>{{0, 4}, {5, 5}, {11, 11}}));
    // The first window has none above it, so its 4 rows and its mode line go to the one below: 4 +
    // 1 + 5 = 10.
    keys(DELETE);
    EXPECT_EQ(layout(), (std::vector<std::pair<int, int>>{{0, 10}, {11, 11}}));
    EXPECT_EQ(curwp, wheadp);
    keys(NEXT + DELETE);
    EXPECT_EQ(layout(), (std::vector<std::pair<int, int>>{{0, 22}}));
    keys(DELETE);
    EXPECT_EQ(message(), "Can not delete this window");
    EXPECT_EQ(curbp->window_count, 1);
}

TEST_F(WindowTest, DeleteOtherWindowsKeepsTheTextInPlace) {
    numbered(40);
    keys(SPLIT + NEXT);
    curwp->top_line = curwp->dot_line = line(15);
    keys(ONLY);
    EXPECT_EQ(layout(), (std::vector<std::pair<int, int>>{{0, 22}}));
    EXPECT_EQ(number(curwp->top_line), 4);
    EXPECT_EQ(row(11), "15");
    EXPECT_EQ(curbp->window_count, 1);
}

TEST_F(WindowTest, GrowAndShrinkTradeRowsWithTheNeighbour) {
    numbered(40);
    keys(GROW);
    EXPECT_EQ(message(), "Only one window");
    keys(SHRINK);
    EXPECT_EQ(message(), "Only one window");
    // Taking 11 rows would leave the neighbour none.
    keys(SPLIT + arg(11) + GROW);
    EXPECT_EQ(message(), "Impossible change");
    window(2)->dot_line = line(8);
    keys(arg(2) + GROW);
    EXPECT_EQ(layout(), (std::vector<std::pair<int, int>>{{0, 12}, {13, 9}}));
    EXPECT_EQ(number(window(2)->top_line), 3);
    EXPECT_EQ(row(13), "3");
    keys(arg(12) + SHRINK);
    EXPECT_EQ(message(), "Impossible change");
    // A negative shrink grows: the upper window goes from 12 rows to 13.
    keys(arg(-1) + SHRINK);
    EXPECT_EQ(layout(), (std::vector<std::pair<int, int>>{{0, 13}, {14, 8}}));
    keys(NEXT + arg(3) + GROW);
    EXPECT_EQ(layout(), (std::vector<std::pair<int, int>>{{0, 10}, {11, 11}}));
    EXPECT_EQ(row(11), "1") << "the last window's top line moved back three, stopping at the first line";
    keys(arg(2) + SHRINK);
    EXPECT_EQ(layout(), (std::vector<std::pair<int, int>>{{0, 12}, {13, 9}}));
    keys(RESIZE);
    EXPECT_EQ(layout(), (std::vector<std::pair<int, int>>{{0, 12}, {13, 9}}));
}

TEST_F(WindowTest, CountsAtTheLimitsChangeNoWindowTheyCannot) {
    numbered(40);
    keys(SPLIT);
    auto before = layout();
    // The ends of a 32-bit int. The smallest has no positive counterpart in that type, so plain
    // negation of such a count would overflow.
    for (const std::string& count : {std::string("\x1b-2147483648"), std::string("\x1b" "2147483647")}) {
        for (const std::string& cmd : {GROW, SHRINK, RESIZE}) {
            keys(count + cmd);
            EXPECT_EQ(message(), "Impossible change");
            EXPECT_EQ(layout(), before);
        }
        keys(count + NEXT);
        EXPECT_EQ(message(), "Window number out of range");
    }
    keys("\x1b" "2147483647" + DOWN);
    EXPECT_EQ(curwp->top_line, curbp->header);
    keys("\x1b-2147483648" + DOWN);
    EXPECT_EQ(number(curwp->top_line), 1);
}

TEST_F(WindowTest, RestoreWindowFindsOnlyAWindowThatStillExists) {
    keys(SPLIT + NEXT);
    savewnd(STATUS_FALSE, 1);
    Window* saved = curwp;
    keys(NEXT);
    EXPECT_EQ(restwnd(STATUS_FALSE, 1), STATUS_TRUE);
    EXPECT_EQ(curwp, saved);
    keys(DELETE);
    EXPECT_EQ(restwnd(STATUS_FALSE, 1), STATUS_FALSE);
    update(false);
    EXPECT_EQ(message(), "[No such window exists]");
}

TEST_F(WindowTest, RedrawDisplayPutsDotOnTheRowAsked) {
    numbered(60);
    curwp->dot_line = line(30);
    struct Case {
        std::string keys;
        int toprow_line;  // the line shown on the window's first row
    } cases[] = {
        {arg(3) + "\x1b\x0c", 28},
        {"\x1b-1\x1b\x0c", 9},
        {"\x1b\x0c", 19},
        {arg(99) + "\x1b\x0c", 9},
        {"\x1b!", 19},
    };
    for (const Case& c : cases) {
        keys(c.keys);
        EXPECT_EQ(row(0), std::to_string(c.toprow_line));
    }
    // Control-L alone clears the screen once; with an argument it must not clear, so the total
    // stays 1.
    scripted.reset_counts();
    keys("\x0c");
    EXPECT_EQ(scripted.clears, 1);
    keys(arg(1) + "\x0c");
    EXPECT_EQ(scripted.clears, 1);
}

TEST_F(WindowTest, ChangeScreenSizeDeletesWindowsThatNoLongerFit) {
    keys(SPLIT + SPLIT + NEXT + NEXT);
    EXPECT_EQ(layout(), (std::vector<std::pair<int, int>>{{0, 4}, {5, 5}, {11, 11}}));
    keys(arg(15) + SIZE);
    EXPECT_EQ(layout(), (std::vector<std::pair<int, int>>{{0, 4}, {5, 5}, {11, 2}}));
    EXPECT_EQ(term.rows, 14);
    EXPECT_TRUE(ismodeline(13));
    // With 12 lines the lowest mode line is row 10, above the third window's first row, so that
    // window goes.
    keys(arg(12) + SIZE);
    EXPECT_EQ(layout(), (std::vector<std::pair<int, int>>{{0, 4}, {5, 5}}));
    EXPECT_EQ(curwp, wheadp) << "the current window was deleted";
    EXPECT_EQ(curbp->window_count, 2);
    // Without an argument the full 24 lines come back, but not the deleted window: the last one
    // left grows to rows 5 to 21.
    keys(SIZE);
    EXPECT_EQ(layout(), (std::vector<std::pair<int, int>>{{0, 4}, {5, 17}}));
    EXPECT_EQ(term.rows, 23);
    EXPECT_TRUE(ismodeline(22));
}

TEST_F(WindowTest, ChangeScreenSizeNeverLeavesAWindowWithoutRows) {
    keys(SPLIT);
    // The lowest mode line becomes row 11, the lower window's first row. That window goes, and the
    // upper one gains its own old mode line's row: 10 + 1 = 11.
    keys(arg(13) + SIZE);
    EXPECT_EQ(layout(), (std::vector<std::pair<int, int>>{{0, 11}}));
    EXPECT_TRUE(ismodeline(11));
    keys(arg(2) + SIZE);
    EXPECT_EQ(row(term.rows), "%Screen size out of range");
    keys(arg(25) + SIZE);
    EXPECT_EQ(row(term.rows), "%Screen size out of range");
    keys(arg(3) + SIZE);
    EXPECT_EQ(layout(), (std::vector<std::pair<int, int>>{{0, 1}}));
}

TEST_F(WindowTest, ChangeScreenWidthRedrawsEveryWindowToTheNewWidth) {
    settext(std::string(50, 'w'));
    // The margin is a tenth of the width, and the scroll size is the width less two margins: 40 -
    // 2 * 4 = 32. A line too long for the screen shows 39 characters and a $ in the last column.
    keys(SPLIT + arg(40) + WIDTH);
    EXPECT_EQ(term.cols, 40);
    EXPECT_EQ(term.margin, 4);
    EXPECT_EQ(term.scroll_size, 32);
    EXPECT_EQ(row(0), std::string(39, 'w') + "$");
    EXPECT_EQ(row(11), std::string(39, 'w') + "$");
    EXPECT_EQ(row(10).size(), 40u);
    keys(arg(9) + WIDTH);
    EXPECT_EQ(message(), "%Screen width out of range");
    keys(WIDTH);
    EXPECT_EQ(term.cols, 80);
    EXPECT_EQ(row(11), std::string(50, 'w'));
}

TEST_F(WindowTest, PopupSplitsASingleWindowAndOtherwiseTakesAnother) {
    // The split leaves the first window current, so NEXT moves into the lower one and the next
    // popup must take the upper.
    Window* first = wpopup();
    EXPECT_EQ(layout().size(), 2u);
    EXPECT_EQ(first, window(2));
    keys(NEXT);
    EXPECT_EQ(wpopup(), window(1));
    EXPECT_EQ(layout().size(), 2u);
}

TEST_F(WindowTest, ScrollingTheNextWindowLeavesTheCurrentOneAlone) {
    numbered(100);
    keys(SPLIT);
    Window* upper = curwp;
    Window* lower = window(2);
    Line* uppertop = upper->top_line;
    keys("\x1b\x16");  // escape control-V: the next window pages forward
    EXPECT_EQ(curwp, upper);
    EXPECT_EQ(upper->top_line, uppertop);
    EXPECT_EQ(number(lower->top_line), 10);  // 11 rows page by 9 lines
    keys("\x1b\x1a");  // escape control-Z pages it back
    EXPECT_EQ(curwp, upper);
    EXPECT_EQ(number(lower->top_line), 1);
    keys(ONLY + "\x1b\x16");  // alone, the window pages itself
    EXPECT_EQ(number(curwp->top_line), 21);
}

}  // namespace

namespace {

// A resized terminal: its new size taken as the signal of a window size
// change makes the editor take it, then the screen drawn.
class ResizeTest : public WindowTest {
protected:
    // The size must differ from the present one, as followsize returns false for the same size. A
    // failed ASSERT leaves this helper only, not the test that called it.
    void resizeto(int lines, int cols) {
        resize_scripted(lines, cols);
        ASSERT_TRUE(followsize());
        update(true);
    }
};

using Layout = std::vector<std::pair<int, int>>;

// The lowest mode line falls on row lines - 2: with 40 lines that is row 38, so a last window from
// row 11 has 38 - 11 = 27 rows. The current window survives even when it is the lowest: with 10
// lines it moves to row 0 and the upper one goes.
TEST_F(ResizeTest, WindowsFitTheNewSize) {
    struct Case {
        const char* name;
        std::string keys;  // typed on a fresh 24-line screen
        int lines, cols;
        Layout after;
        int current;  // which window of the old layout stays current, from 1
    } cases[] = {
        {"taller: the last window grows", SPLIT, 40, 100, {{0, 10}, {11, 27}}, 1},
        {"shorter: the last window shrinks", SPLIT, 14, 80, {{0, 10}, {11, 1}}, 1},
        {"a window that would keep no row goes", SPLIT, 13, 80, {{0, 11}}, 1},
        {"the current window stays, in the last place that fits", SPLIT + NEXT, 10, 80, {{0, 8}}, 2},
        {"of three, the lowest current", SPLIT + SPLIT + NEXT + NEXT, 9, 80, {{0, 4}, {5, 2}}, 3},
        {"the smallest terminal", SPLIT + NEXT, 2, 1, {{0, 0}}, 2},
        {"a large one", SPLIT, 500, 1000, {{0, 10}, {11, 487}}, 1},
    };
    for (const Case& c : cases) {
        keys(ONLY);
        // Skipped when the terminal already has this size, since resizeto would then fail.
        if (term.max_rows != 23 || term.max_cols != 80)
            resizeto(24, 80);
        numbered(100);
        keys(c.keys);
        // Windows are remembered by address because a resize can change their places: the second
        // before may be the first after, and must still be the same window.
        std::vector<Window*> before;
        for (Window* wp = wheadp; wp != nullptr; wp = wp->next)
            before.push_back(wp);
        Window* current = before[c.current - 1];
        ASSERT_EQ(curwp, current) << c.name;
        resizeto(c.lines, c.cols);
        EXPECT_EQ(layout(), c.after) << c.name;
        EXPECT_EQ(curwp, current) << c.name;
        EXPECT_EQ(curbp, curwp->buffer) << c.name;
        EXPECT_EQ(term.rows, c.lines - 1) << c.name;
        EXPECT_EQ(term.max_rows, c.lines - 1) << c.name;
        EXPECT_EQ(term.cols, c.cols) << c.name;
        EXPECT_EQ(term.margin, c.cols / 10) << c.name;
        Window* last = window(static_cast<int>(c.after.size()));
        // The program name has ten letters, so the one-column screen cannot show it.
        EXPECT_TRUE(ismodeline(last->top_row + last->rows) || c.cols < 12) << c.name;
        if (curwp->rows > 0) {  // dot on the screen, in its window
            EXPECT_GE(scripted.row, curwp->top_row) << c.name;
            EXPECT_LT(scripted.row, curwp->top_row + curwp->rows) << c.name;
            // Each line reads as its own number, so the cursor's row must show the number of dot's
            // line.
            EXPECT_EQ(row(scripted.row), std::to_string(dotline())) << c.name;
        }
    }
}

// The screen-size commands are held to the terminal's real size, whatever
// the size at start-up.
TEST_F(ResizeTest, ScreenSizeCommandsKeepToTheRealSize) {
    resizeto(40, 120);
    keys(arg(40) + SIZE);
    EXPECT_EQ(term.rows, 39);
    keys(arg(41) + SIZE);
    EXPECT_EQ(row(term.rows), "%Screen size out of range");
    keys(arg(120) + WIDTH);
    EXPECT_EQ(term.cols, 120);
    resizeto(20, 60);
    // 24 lines fitted at start-up, but the terminal now has 20.
    keys(arg(24) + SIZE);
    EXPECT_EQ(row(term.rows), "%Screen size out of range");
    keys(arg(61) + WIDTH);
    EXPECT_EQ(row(term.rows), "%Screen width out of range");
    EXPECT_FALSE(followsize()) << "the same size again changes nothing";
}

// A resize in a prompt repaints the screen with the prompt and its reply
// as they were, the cursor after the reply; typing then goes on there.
TEST_F(ResizeTest, RepaintKeepsThePromptAndTheCursor) {
    settext("text");
    mlwrite("Find file: abc");
    resize_scripted(30, 60);
    ASSERT_TRUE(followsize());
    vtrepaint(true);
    EXPECT_EQ(row(0), "text");
    EXPECT_TRUE(ismodeline(28));
    EXPECT_EQ(message(), "Find file: abc");
    EXPECT_EQ(scripted.row, 29);
    EXPECT_EQ(scripted.col, 14);
    resize_scripted(24, 8);  // narrower than the prompt: cut where the message line ends
    ASSERT_TRUE(followsize());
    vtrepaint(true);
    EXPECT_EQ(message(), "Find fi");
    EXPECT_EQ(scripted.col, 7);
    // Only the display is cut, not the text kept: these characters fall past the visible end, yet
    // the e must show, after abc, once the screen is wider.
    mlputc('d');   // typed on, past the end
    mlunputc(1);   // and taken back
    mlputc('e');
    resize_scripted(24, 80);  // wider again: all of it
    ASSERT_TRUE(followsize());
    vtrepaint(true);
    EXPECT_EQ(message(), "Find file: abce");
    EXPECT_EQ(scripted.col, 15);
    // With true the cursor stayed in the prompt; false sends it to dot and leaves the prompt's
    // text on the screen.
    vtrepaint(false);
    EXPECT_EQ(message(), "Find file: abce");
    EXPECT_EQ(scripted.row, 0);  // the cursor at dot
}

}  // namespace
