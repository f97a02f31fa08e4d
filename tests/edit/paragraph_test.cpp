// Paragraphs: filling one to the fill column, from its indentation, in the
// C locale and by the columns of UTF-8 characters; moving over them.
#include "edit/paragraph.h"

#include "core.h"
#include "cursor.h"
#include "text/buffer.h"
#include "text/undo.h"

namespace {

// ESC 2 0 types the numeric argument 20, which C-x f takes as the fill column. The literals are
// split because a hex escape takes every hex digit after it: "\x1b20" and "\x18f" would each be
// read as a single escape, not as a control key and the keys that follow.
#define FILL20 "\x1b" "2" "0" "\x18" "f"
#define FILL "\x1b" "q"
// Macros rather than constants, so that they join the literals beside them in the tables. Each
// ideograph is three bytes but two columns, so filling by bytes and by columns gives different
// breaks.
#define NICHI "\xe6\x97\xa5"  // CJK ideographs, two columns wide
#define HON "\xe6\x9c\xac"
#define E_ACUTE "\xc3\xa9"
#define O_UML "\xc3\xb6"

const std::string X25(25, 'x');

// A line may reach the fill column but not pass it: "aaaa bbbb cccc ddddd" is exactly 20 columns
// and stays whole, while " five" would take "one two three four" from 18 to 23 and goes to the
// next line. Indentation counts too, a tab as 8: "\tone two" ends at 15, and " three" would make
// it 21. In the case without FILL20, seven words make 69 columns and eight make 79, so it holds
// only while the default column is from 69 to 78.
const KeyCase fills[] = {
    {"JoinsShortLines", "|aaa bbb\nccc ddd\neee", 0, FILL20 FILL, "|aaa bbb ccc ddd eee", nullptr},
    {"BreaksALongLine", "|one two three four five six seven", 0, FILL20 FILL, "|one two three four\nfive six seven",
     nullptr},
    {"ExactFitStays", "|aaaa bbbb cccc ddddd eee", 0, FILL20 FILL, "|aaaa bbbb cccc ddddd\neee", nullptr},
    {"OneLineKeepsItsIndentation", "    |one two three four five six", 0, FILL20 FILL,
     "    |one two three\n    four five six", nullptr},
    {"SecondLineIndentsTheRest", "  |one two three\n      four five six seven", 0, FILL20 FILL,
     "  |one two three four\n      five six seven", nullptr},
    {"IndentedFirstLineOnly", "\t|one two three four\nfive", 0, FILL20 FILL, "\t|one two\nthree four five",
     nullptr},
    {"TabIndentation", "\t|one two three four", 0, FILL20 FILL, "\t|one two\n\tthree four", nullptr},
    {"ParagraphAtTheBufferEnd", "first one\n\n|aaa bbb\nccc", 0, FILL20 FILL, "first one\n\n|aaa bbb ccc", nullptr},
    {"ParagraphBeforeTheBufferEndNewline", "aaa|\nbbb\n", 0, FILL20 FILL, "aaa| bbb\n", nullptr},
    {"LongWordAlone", "|xxxxxxxxxxxxxxxxxxxxxxxxx", 0, FILL20 FILL, "|xxxxxxxxxxxxxxxxxxxxxxxxx", nullptr},
    {"LongWordOnItsOwnLine", "ab |xxxxxxxxxxxxxxxxxxxxxxxxx cd", 0, FILL20 FILL,
     "ab\n|xxxxxxxxxxxxxxxxxxxxxxxxx\ncd", nullptr},
    {"OnlyTheParagraphAtDot", "aa\nbb\n\n|cc\ndd\n\nee\nff", 0, FILL20 FILL, "aa\nbb\n\n|cc dd\n\nee\nff", nullptr},
    {"FromABlankLineTheNext", "aa\n|\nbb\ncc", 0, FILL20 FILL, "aa\n\n|bb cc", nullptr},
    {"BlanksOnlyLineSeparates", "aa\n  \t\nbb|\ncc", 0, FILL20 FILL, "aa\n  \t\nbb| cc", nullptr},
    {"OneBlankBetweenWords", "|a   b\t\tc  ", 0, FILL20 FILL, "|a b c", nullptr},
    {"DotStaysWithItsCharacter", "aaa bbb\ncc|c ddd", 0, FILL20 FILL, "aaa bbb cc|c ddd", nullptr},
    {"DotBetweenWordsGoesToTheNext", "aaa   | bbb", 0, FILL20 FILL, "aaa |bbb", nullptr},
    {"MarkStaysInTheText", "^aaa\nbbb|", 0, FILL20 FILL, "^aaa bbb|", nullptr},
    {"NoParagraphAfterDot", "aa\n|\n", 0, FILL20 FILL, "aa\n|\n", nullptr},
    {"DefaultFillColumn", "|" "aaaaaaaaa bbbbbbbbb ccccccccc ddddddddd eeeeeeeee fffffffff ggggggggg hhhhhhhhh", 0, FILL,
     "|aaaaaaaaa bbbbbbbbb ccccccccc ddddddddd eeeeeeeee fffffffff ggggggggg\nhhhhhhhhh", nullptr},
    {"AccentedWordsByByteInTheCLocale", "|h" E_ACUTE "llo w" O_UML "rld", 0, "\x1b" "1" "1" "\x18" "f" FILL,
     "|h" E_ACUTE "llo\nw" O_UML "rld", nullptr},
};

using Fill = KeyCaseTest;
TEST_P(Fill, Keys) { check(); }
// The case name becomes part of the gtest test name, so within one table the names must be unique
// and made of letters and digits only.
INSTANTIATE_TEST_SUITE_P(Table, Fill, ::testing::ValuesIn(fills), keycasename);

// Words beyond ASCII take the columns of their characters.
const KeyCase utf8fills[] = {
    {"AccentedWordsByColumn", "|h" E_ACUTE "llo w" O_UML "rld", 0, "\x1b" "1" "1" "\x18" "f" FILL,
     "|h" E_ACUTE "llo w" O_UML "rld", nullptr},
    {"WideCharacters", "|" NICHI HON " " HON NICHI " " NICHI NICHI, 0, "\x1b" "1" "0" "\x18" "f" FILL,
     "|" NICHI HON " " HON NICHI "\n" NICHI NICHI, nullptr},
    {"DotInsideAWideWord", NICHI "|" HON "\n" HON, 0, FILL20 FILL, NICHI "|" HON " " HON, nullptr},
};

// The member is built with the fixture object, before SetUp(), and gtest makes a new fixture for
// each case. At fill column 10 two words of two ideographs take 4 + 1 + 4 = 9 columns and share a
// line, though they are 13 bytes.
class Utf8Fill : public KeyCaseTest {
    CharLocale locale_{"C.UTF-8"};
};
TEST_P(Utf8Fill, Keys) { check(); }
INSTANTIATE_TEST_SUITE_P(Table, Utf8Fill, ::testing::ValuesIn(utf8fills), keycasename);

// Forward stops on the blank line after a paragraph, or at the end of the text if there is none;
// backward mirrors this. Blank lines at dot are passed first, so a motion starting on one crosses
// the next paragraph. ESC 2 gives a count, and C-u - a negative argument that turns the direction
// round.
const KeyCase motions[] = {
    {"ForwardToTheBlankLineAfter", "|aa\nbb\n\ncc", 0, "\x1b}", "aa\nbb\n|\ncc", nullptr},
    {"ForwardFromABlankLineOverTheNext", "aa\n|\ncc\ndd\n\nee", 0, "\x1b}", "aa\n\ncc\ndd\n|\nee", nullptr},
    {"ForwardInTheLastParagraphToItsEnd", "aa\n\n|cc\ndd", 0, "\x1b}", "aa\n\ncc\ndd|", nullptr},
    {"ForwardTwice", "|aa\n\nbb\n\ncc", 0, "\x1b" "2" "\x1b}", "aa\n\nbb\n|\ncc", nullptr},
    {"ForwardOverBlanksOnlyLines", "|aa\n \t\n  \nbb\n\ncc", 0, "\x1b" "2" "\x1b}", "aa\n \t\n  \nbb\n|\ncc", nullptr},
    {"BackwardToTheBlankLineBefore", "aa\n\ncc\nd|d", 0, "\x1b{", "aa\n|\ncc\ndd", nullptr},
    {"BackwardFromTheFirstLineOfAParagraph", "aa\n\n|cc", 0, "\x1b{", "aa\n|\ncc", nullptr},
    {"BackwardInTheFirstParagraphToItsStart", "aa\nb|b", 0, "\x1b{", "|aa\nbb", nullptr},
    {"BackwardFromTheEndOfTheBuffer", "aa\n\nbb\n~|", 0, "\x1b{", "aa\n|\nbb", nullptr},
    {"NegativeForwardGoesBack", "aa\n\ncc|", 0, "\x15" "-" "\x1b}", "aa\n|\ncc", nullptr},
    {"NegativeBackwardGoesForward", "|aa\n\ncc", 0, "\x15" "-" "\x1b{", "aa\n|\ncc", nullptr},
};

using Paragraph = KeyCaseTest;
TEST_P(Paragraph, Keys) { check(); }
INSTANTIATE_TEST_SUITE_P(Table, Paragraph, ::testing::ValuesIn(motions), keycasename);

using ParagraphTest = CursorTest;

TEST_F(ParagraphTest, MotionFailsAtTheEnds) {
    place("aa\n\nb|b");
    // Reaching the end of the text counts as success although no blank line follows; the next call
    // fails because dot can't move.
    EXPECT_EQ(forwpara(STATUS_FALSE, 1), STATUS_TRUE);
    EXPECT_EQ(shown(), "aa\n\nbb|");
    EXPECT_EQ(forwpara(STATUS_FALSE, 1), STATUS_FALSE);
    // There are fewer than five paragraphs to cross, so the motion fails, yet dot has still gone
    // as far as it could, to the start.
    EXPECT_EQ(backpara(STATUS_TRUE, 5), STATUS_FALSE);
    EXPECT_EQ(shown(), "|aa\n\nbb");
    place("~");
    EXPECT_EQ(forwpara(STATUS_FALSE, 1), STATUS_FALSE);
    EXPECT_EQ(backpara(STATUS_FALSE, 1), STATUS_FALSE);
}

// A fill is one step for undo; a paragraph already filled is left as it
// is, the buffer unchanged.
TEST_F(ParagraphTest, FillIsOneUndoStepAndLeavesAFilledParagraph) {
    // At column 20 the first line takes "one two three four" (18) and the second "five six seven
    // eight" (exactly 20), which leaves "nine" where it was.
    const char* before = "one two\nthree four five six seven eight\nnine";
    place(before);
    keys(FILL20 "\x1b" "q");
    EXPECT_EQ(text(), "one two three four\nfive six seven eight\nnine");
    keys("\x1f");
    EXPECT_EQ(text(), before);
    keys("\x1b\x1f");
    EXPECT_EQ(text(), "one two three four\nfive six seven eight\nnine");
    // Clears the changed flag left by the edits above, so that the check after the next fill shows
    // what that fill alone did.
    unmark(STATUS_FALSE, 1);
    keys("\x1b" "q");
    EXPECT_EQ(curbp->flags & BUF_CHANGED, 0);
    // The paragraph is already filled, so the message shows that VIEW mode refuses the command
    // even when it would change nothing.
    curbp->modes |= MODE_VIEW;
    keys("\x1b" "q");
    EXPECT_EQ(message(), "[Key illegal in VIEW mode]");
}

}  // namespace
