// Cursor movement: character, line and page motion, the goal column,
// goto-line, the mark, and the position functions.
#include "edit/basic.h"

#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "cursor.h"
#include "edit/random.h"
#include "edit/word.h"
#include "input/main.h"
#include "macro/eval.h"

namespace {

// ESC and digits give a count, and \x15 with "-" a negative one. The keys are split into separate
// literals because "\x1b5" would be read as a single escape. In NextLineKeepsGoal dot starts at
// column 9; the tab line ends at column 9 as well (8 for the tab, 1 for x), and the second move
// lands after the i. OtherCommandEndsRun shows the opposite: stepping back to column 1 on the
// short line makes 1 the new goal.
const KeyCase motions[] = {
    {"ForwardInLine", "ab|c", 0, "\x06", "abc|", nullptr},
    {"ForwardOverLineBreak", "abc|\nd", 0, "\x06", "abc\n|d", nullptr},
    {"ForwardFromLastLineToEnd", "abc\nd|", 0, "\x06", "abc\nd\n~|", nullptr},
    {"ForwardCountStopsAtEnd", "a|b", 0, "\x1b" "5" "\x06", "ab\n~|", nullptr},
    {"BackwardOverLineBreak", "a\n|b", 0, "\x02", "a|\nb", nullptr},
    {"BackwardCountStopsAtStart", "ab|c", 0, "\x1b" "3" "\x02", "|abc", nullptr},
    {"NegativeForwardGoesBack", "ab|c", 0, "\x15" "-" "\x06", "a|bc", nullptr},
    {"EndOfLine", "a|bc\nd", 0, "\x05", "abc|\nd", nullptr},
    {"BeginningOfLine", "ab|c", 0, "\x01", "|abc", nullptr},
    {"EndOfFile", "a|b\ncd", 0, "\x1b" ">", "ab\ncd\n~|", nullptr},
    {"BeginningOfFile", "ab\nc|d", 0, "\x1b" "<", "|ab\ncd", nullptr},
    // The goal column of a run of vertical motions survives short lines.
    {"NextLineGoalPastTab", "abcdefghi|j\n\tx\nabcdefghijklm", 0, "\x0e",
     "abcdefghij\n\tx|\nabcdefghijklm", nullptr},
    {"NextLineKeepsGoal", "abcdefghi|j\n\tx\nabcdefghijklm", 0, "\x0e" "\x0e",
     "abcdefghij\n\tx\nabcdefghi|jklm", nullptr},
    {"OtherCommandEndsRun", "abcdef|\nab\nabcdef", 0, "\x0e" "\x02" "\x0e", "abcdef\nab\na|bcdef", nullptr},
    {"NextLineGoalInsideTab", "abc|\n\tx", 0, "\x0e", "abc\n|\tx", nullptr},
    {"NextLineGoalInsideControl", "a|\n\x01x", 0, "\x0e", "a\n|\x01x", nullptr},
    {"NextLineFromLastLine", "a|b", 0, "\x0e", "ab\n~|", nullptr},
    {"NextLineAtEndOfBuffer", "ab\n~|", 0, "\x0e", "ab\n~|", nullptr},
    {"NextLineCount", "a|bc\nd\ne\nfgh", 0, "\x1b" "3" "\x0e", "abc\nd\ne\nf|gh", nullptr},
    {"NextLineCountStopsAtEnd", "a|bc\nd", 0, "\x1b" "9" "\x0e", "abc\nd\n~|", nullptr},
    {"PreviousLine", "abc\nab|c", 0, "\x10", "ab|c\nabc", nullptr},
    {"PreviousLineOnFirstLine", "a|b\nc", 0, "\x10", "a|b\nc", nullptr},
    {"PreviousLineCountStopsOnFirst", "abc\nd\nab|c", 0, "\x1b" "9" "\x10", "ab|c\nd\nabc", nullptr},
    {"NegativeNextLineGoesUp", "abc\nab|c", 0, "\x15" "-" "\x0e", "ab|c\nabc", nullptr},
    {"GotoLineReply", "a\nb\nc\nd\ne", 0, "\x1b" "g" "3\r", "a\nb\n|c\nd\ne", nullptr},
    {"GotoLinePastEnd", "a\nb\nc\nd\ne", 0, "\x1b" "g" "12\r", "a\nb\nc\nd\ne\n~|", nullptr},
    {"GotoLineZero", "a\nb\n|c", 0, "\x1b" "g" "0\r", "a\nb\n|c", nullptr},
    {"GotoLineNegative", "a\nb\n|c", 0, "\x1b" "g" "-3\r", "a\nb\n|c", nullptr},
    {"GotoLineDigitsAnywhere", "a\nb\nc", 0, "\x1b" "g" "x2y\r", "a\n|b\nc", nullptr},
    {"GotoLineArgument", "a\nb\nc\nd", 0, "\x1b" "4" "\x1b" "g", "a\nb\nc\n|d", nullptr},
    {"GotoLineColumnZero", "abc|\nx\nabcdef", 0, "\x1b" "g" "3\r", "abc\nx\n|abcdef", nullptr},
    {"GotoLineAfterLineMotionKeepsGoal", "abc|\nx\nabcdef", 0, "\x0e" "\x1b" "g" "3\r", "abc\nx\nabc|def", nullptr},
    {"SetMark", "ab|c", 0, "\x1b" " ", "ab^|c", nullptr},
    {"SetMarkOtherKey", "ab|c", 0, "\x1b" ".", "ab^|c", nullptr},
    {"ExchangePointAndMark", "ab|cd", 0, "\x1b" " " "\x06" "\x06" "\x18" "\x18", "ab|cd^", nullptr},
    {"ExchangeTwice", "ab|cd", 0, "\x1b" " " "\x06" "\x06" "\x18" "\x18" "\x18" "\x18", "ab^cd|", nullptr},
};

using Motion = KeyCaseTest;
TEST_P(Motion, Keys) { check(); }
// The case's name becomes the test's name, so gtest needs it to be unique in the table and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Table, Motion, ::testing::ValuesIn(motions), keycasename);

using MotionTest = CursorTest;

TEST_F(MotionTest, CharacterMotionStatuses) {
    place("a|b");
    // A count beyond the start still moves as far as it can before it fails: from offset 1, three
    // steps back leave dot at offset 0.
    EXPECT_EQ(backchar(STATUS_FALSE, 3), STATUS_FALSE);
    EXPECT_EQ(shown(), "|ab");
    gotoeol(STATUS_FALSE, 1);
    EXPECT_EQ(forwchar(STATUS_FALSE, 1), STATUS_TRUE);
    EXPECT_EQ(shown(), "ab\n~|");
    EXPECT_EQ(forwchar(STATUS_FALSE, 1), STATUS_FALSE);
}

TEST_F(MotionTest, LineMotionAtTheEndsFailsAndLeavesGoal) {
    place("abc\nd|ef");
    curgoal = 7;
    // With both flags clear the next line motion does not count as part of a run, so it takes its
    // goal from dot's column, here 1, and not from the stale 7.
    lastflag = thisflag = 0;
    EXPECT_EQ(forwline(STATUS_FALSE, 1), STATUS_TRUE);
    // The failing call comes from the end-of-buffer position, whose column is 0. The goal is still
    // 1 afterwards, so a failed motion must not take a new one.
    EXPECT_EQ(forwline(STATUS_FALSE, 1), STATUS_FALSE);
    EXPECT_EQ(curgoal, 1);
    place("a|bc\ndef");
    lastflag = thisflag = 0;
    curgoal = 7;
    // Going up from the first line fails before the goal or the flags are touched, so the failure
    // does not start a run of vertical motions.
    EXPECT_EQ(backline(STATUS_FALSE, 1), STATUS_FALSE);
    EXPECT_EQ(curgoal, 7);
    EXPECT_EQ(thisflag, 0);
}

TEST_F(MotionTest, GotoLineEmptyReplyAborts) {
    place("a\n|b");
    keys("\x1b" "g" "\r");
    EXPECT_EQ(message(), "[Aborted]");
    EXPECT_EQ(shown(), "a\n|b");
}

TEST_F(MotionTest, GotoLineStatuses) {
    place("a\n|b");
    // Line numbers start at 1, so 0 fails without moving dot, while 9 in a buffer of two lines
    // succeeds and stops at the end-of-buffer position.
    EXPECT_EQ(gotoline(STATUS_TRUE, 0), STATUS_FALSE);
    EXPECT_EQ(shown(), "a\n|b");
    EXPECT_EQ(gotoline(STATUS_TRUE, 9), STATUS_TRUE);
    EXPECT_EQ(shown(), "a\nb\n~|");
    place("~|");
    EXPECT_EQ(gotoline(STATUS_TRUE, 1), STATUS_FALSE);
}

TEST_F(MotionTest, ExchangeWithoutMark) {
    place("a|b");
    keys("\x18" "\x18");
    EXPECT_EQ(message(), "No mark in this window");
    EXPECT_EQ(shown(), "a|b");
}

TEST_F(MotionTest, SetMarkSaysSo) {
    place("a|b");
    keys("\x1b" " ");
    EXPECT_EQ(message(), "[Mark set]");
}

// A buffer of lines "1" to "n".
std::string numbered(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i)
        text += std::to_string(i) + (i < n ? "\n" : "");
    return text;
}

// Pages through 100 numbered lines, so that the number on row 0 tells how far the window has
// moved.
class PageTest : public CursorTest {
protected:
    void SetUp() override {
        CursorTest::SetUp();
        settext(numbered(100));
        // Line "1" is one character long, so dot starts at its end. The offset of 0 that top()
        // expects can then only come from the page command itself.
        curwp->dot_offset = 1;
        keys("");
    }
    // The number on the window's top line, and that dot is at its start.
    int top() const {
        EXPECT_EQ(curwp->dot_line, curwp->top_line);
        EXPECT_EQ(curwp->dot_offset, 0);
        // The number is read from the painted screen, so top() is only valid after keys() has run,
        // not straight after a direct call that moves the window.
        return std::stoi(row(0));
    }
};

TEST_F(PageTest, NextPageKeepsTwoLinesOfOverlap) {
    ASSERT_EQ(curwp->rows, 22);
    keys("\x16");
    EXPECT_EQ(top(), 21);
    keys("\x1a");
    EXPECT_EQ(top(), 1);
    keys("\x16" "\x1b" "v");
    EXPECT_EQ(top(), 1);
}

TEST_F(PageTest, ArgumentPagesWholeWindows) {
    keys("\x1b" "2" "\x16");
    EXPECT_EQ(top(), 45);
    keys("\x1b" "1" "\x1a");
    EXPECT_EQ(top(), 23);
    keys("\x15" "-" "\x16");
    EXPECT_EQ(top(), 1);
}

TEST_F(PageTest, ArgumentZeroMovesDotToTop) {
    // Dot is first moved off the top line and away from column 0, so that the zero count has
    // something to undo; the window itself stays where it is.
    keys("\x0e" "\x0e" "\x06");
    keys("\x1b" "0" "\x16");
    EXPECT_EQ(top(), 1);
}

TEST_F(PageTest, PagesStopAtTheEnds) {
    keys("\x1b" "9" "\x1a");
    EXPECT_EQ(top(), 1);
    // Nine windows are 198 lines, more than the buffer has, so the window runs on to the header.
    // That line holds no number for top() to read, so the pointers are compared instead.
    EXPECT_EQ(forwpage(STATUS_TRUE, 9), STATUS_TRUE);
    EXPECT_EQ(curwp->top_line, curbp->header);
    EXPECT_EQ(curwp->dot_line, curbp->header);
}

TEST_F(PageTest, TinyWindowPagesOneLine) {
    // Taking two lines of overlap from 1 or 2 rows would leave a page of -1 or 0 lines. A page
    // must be at least one line, or the command would stand still or go backwards.
    for (int rows : {1, 2}) {
        curwp->top_line = curwp->dot_line = curbp->header->next;
        curwp->rows = rows;
        forwpage(STATUS_FALSE, 1);
        EXPECT_EQ(curwp->top_line, curbp->header->next->next) << rows << " rows";
    }
}

TEST_F(MotionTest, LeadingBlankColumn) {
    place("  \tx|");
    // With true the count ends at the first character that is not a blank: two spaces and a tab
    // reach column 8. With false it goes on to dot, so x makes it 9. Dot inside the blanks, at
    // offset 1, ends the count earlier.
    EXPECT_EQ(getccol(true), 8);
    EXPECT_EQ(getccol(false), 9);
    curwp->dot_offset = 1;
    EXPECT_EQ(getccol(true), 1);
}

TEST_F(MotionTest, ColumnsOfControlAndHighBytes) {
    // Control bytes, \x7f included, take two columns and a high byte takes one, so the widths add
    // up to 2, 4 and 5, and the tab then moves on to column 8.
    place("\x01\x7f\xe9\t|");
    EXPECT_EQ(getccol(false), 8);
    curwp->dot_offset = 3;
    EXPECT_EQ(getccol(false), 5);
}

TEST_F(MotionTest, LineNumbers) {
    place("a\nb\nc");
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(getcline(), n);
        forwline(STATUS_FALSE, 1);
    }
    EXPECT_EQ(curwp->dot_line, curbp->header);
    // The header counts as the line after the last one, so three lines of text give 4 here.
    EXPECT_EQ(getcline(), 4);
}

TEST_F(MotionTest, GoalOffsets) {
    place("a\tbc");
    struct {
        // The a is at column 0, the tab covers 1 to 7, and b and c are at 8 and 9. A goal inside
        // the tab gives the offset of the tab itself, and one past the end gives the line's
        // length, 4.
        int goal, offset;
    } cases[] = {{0, 0}, {1, 1}, {5, 1}, {7, 1}, {8, 2}, {9, 3}, {10, 4}, {50, 4}};
    for (auto c : cases) {
        curgoal = c.goal;
        EXPECT_EQ(getgoal(curwp->dot_line), c.offset) << "goal " << c.goal;
    }
}

TEST_F(MotionTest, SetColumn) {
    struct {
        // Unlike a goal column, a column inside the tab goes past it: 3 gives offset 2. Negative
        // columns count as 0, and 9 is the end of the line. Column 10 cannot be reached, so the
        // call fails and dot keeps the offset 2 it was given before the call.
        int col, status, offset;
    } cases[] = {{0, STATUS_TRUE, 0}, {-5, STATUS_TRUE, 0}, {1, STATUS_TRUE, 1}, {3, STATUS_TRUE, 2},
                 {8, STATUS_TRUE, 2}, {9, STATUS_TRUE, 3}, {10, STATUS_FALSE, 2}};
    place("a\tb");
    for (auto c : cases) {
        curwp->dot_offset = 2;
        EXPECT_EQ(setccol(c.col), c.status) << "column " << c.col;
        EXPECT_EQ(curwp->dot_offset, c.offset) << "column " << c.col;
    }
}

// The most negative count reverses a command like any other negative count
// (negating it must not overflow).
TEST_F(MotionTest, MostNegativeCountReverses) {
    struct {
        CommandFn fn;
        const char* after;
    } cases[] = {{forwchar, "|ab\ncd"}, {backchar, "ab\ncd\n~|"}, {forwline, "a|b\ncd"},
                 {backline, "ab\ncd\n~|"}, {forwword, "|ab\ncd"},  {backword, "ab\ncd\n~|"},
                 {forwpage, "|ab\ncd"},  {backpage, "ab\ncd\n~|"}, {forwdel, "|ab\ncd"}};
    for (auto c : cases) {
        place("ab\nc|d");
        // The page commands work from the window's top line, so it is put on dot's line to give
        // each case the same start.
        curwp->top_line = curwp->dot_line;
        // forwdel turns into a backward delete that runs into the start of the buffer: dot ends up
        // there, but the text is still whole.
        c.fn(STATUS_TRUE, INT_MIN);
        EXPECT_EQ(shown(), c.after) << "case " << &c - cases;
    }
}

// Digits are gathered across any other characters, and the sign is independent of where a minus
// stands: "1-2" is 12 turned negative, while two minus signs cancel out. INT_MIN must come through
// although its positive value does not fit an int.
TEST(NumberConversion, DigitsAnywhereAndEveryMinusFlips) {
    struct {
        std::string_view text;
        int value;
    } cases[] = {{"12", 12},   {"12ab3", 123}, {"1-2", -12}, {"--5", 5},          {"-", 0},
                 {"TRUE", 0},  {"", 0},        {" 7 ", 7},   {"-2147483648", INT_MIN}, {"x-0", 0}};
    for (auto c : cases)
        EXPECT_EQ(strtoint(c.text), c.value) << c.text;
    EXPECT_EQ(strtoint(std::string("4-")), -4);
}

// Runs the start-up argument walk over a few options.
void startwith(std::vector<std::string> args) {
    // The walk expects the program's name in front, as in a real argument vector. It goes in
    // before the pointers are taken, because inserting can move the strings; args then has to
    // outlive the call.
    args.insert(args.begin(), "vedra");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    startargs(static_cast<int>(argv.size()), argv.data());
}

TEST_F(MotionTest, StartUpGotoLine) {
    place("a\nb\nc\nd");
    startwith({"-g3"});
    EXPECT_EQ(shown(), "a\nb\n|c\nd");
    // The option letter works in either case, and a line past the end goes to the end-of-buffer
    // position, as with the goto-line command.
    startwith({"-G9"});
    EXPECT_EQ(shown(), "a\nb\nc\nd\n~|");
}

TEST_F(MotionTest, StartUpBogusGoto) {
    // Zero, text without digits (which converts to 0) and a negative number are all refused, since
    // lines are numbered from 1.
    for (const char* arg : {"-g0", "-gabc", "-g-4"}) {
        place("a\n|b");
        startwith({arg});
        EXPECT_EQ(message(), "[Bogus goto argument]") << arg;
        EXPECT_EQ(shown(), "a\n|b") << arg;
    }
}

TEST_F(MotionTest, StartUpGotoAndSearchTogether) {
    place("a\n|b\nc");
    startwith({"-sfoo", "-g3"});
    EXPECT_EQ(message(), "[Can not search and goto at the same time!]");
    EXPECT_EQ(shown(), "a\n|b\nc");
}

}  // namespace
