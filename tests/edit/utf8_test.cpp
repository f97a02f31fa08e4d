// Editing by character in a UTF-8 locale: motion, deletion, transposition,
// words, case, word wrap and soft tabs step over and measure whole
// characters, and a typed character goes in whole; the C locale keeps
// going byte by byte.
#include "core.h"
#include "cursor.h"
#include "edit/basic.h"
#include "edit/random.h"
#include "macro/eval.h"

namespace {

// Short form for the mode column, to keep the table rows readable.
constexpr int W = MODE_WRAP;
// Sets the fill column to 10 by ESC 1 0 and C-x f; the split literals keep the digits and the "f"
// out of the hex escapes.
#define FILL10 "\x1b" "1" "0" "\x18" "f"
// place() and shown() work on bytes, so offsets inside a character can be drawn too. The markers
// can't be mistaken for part of a character, since every byte of a multibyte UTF-8 sequence is
// 0x80 or above.
#define E_ACUTE "\xc3\xa9"
#define NICHI "\xe6\x97\xa5"  // a CJK ideograph, two columns wide
#define HON "\xe6\x9c\xac"
#define GO "\xe8\xaa\x9e"
#define GRIN "\xf0\x9f\x98\x80"  // an emoji, four bytes
// Takes no column of its own and belongs to the character before it, so "e" and this mark are
// three bytes, one column and one step for motion.
#define ACUTE "\xcc\x81"         // a combining mark
#define DOT_BELOW "\xcc\xa3"     // another

// Widths decide the wrap cases at column 10: two words of three ideographs need 6 + 1 + 6 = 13
// columns and break, while two words of two need 9 and stay. With soft tabs of 4, an ideograph and
// "x" end at column 3, so TAB adds one space. A goal column of 3 falls inside the second
// ideograph, and dot stops before it, at 2. In OVER mode a count of 2 replaces one character and
// inserts the second copy. A combining mark with no character to join, after a tab or at the line
// start, is a step of its own.
const KeyCase utf8cases[] = {
    {"ForwardOverCharacters", "|" E_ACUTE NICHI GRIN "x", 0, "\x1b" "3" "\x06", E_ACUTE NICHI GRIN "|x", nullptr},
    {"BackwardOverCharacters", E_ACUTE NICHI GRIN "x|", 0, "\x1b" "3" "\x02", E_ACUTE "|" NICHI GRIN "x", nullptr},
    {"BackwardOverStrayByte", "a\xc3|", 0, "\x02", "a|\xc3", nullptr},
    {"ForwardOverCutShortSequence", "|\xe6\x97x", 0, "\x06\x06", "\xe6\x97|x", nullptr},
    {"MarkGoesWithItsCharacter", "|e" ACUTE "x", 0, "\x06", "e" ACUTE "|x", nullptr},
    {"BackwardOverTwoMarks", "xe" ACUTE DOT_BELOW "|", 0, "\x02", "x|e" ACUTE DOT_BELOW, nullptr},
    {"MarksCountWithTheirCharacter", "|e" ACUTE "a" DOT_BELOW "x", 0, "\x1b" "2" "\x06", "e" ACUTE "a" DOT_BELOW "|x", nullptr},
    {"MarkAfterTabStandsAlone", "\t" ACUTE DOT_BELOW "|x", 0, "\x02\x02", "|\t" ACUTE DOT_BELOW "x", nullptr},
    {"MarkAtLineStartStandsAlone", "|" ACUTE DOT_BELOW "x", 0, "\x06", ACUTE DOT_BELOW "|x", nullptr},
    {"DeletePrevious", "x" NICHI "|y", 0, "\x08", "x|y", nullptr},
    {"DeleteNext", "x|" GRIN "y", 0, "\x04", "x|y", nullptr},
    {"DeletePreviousStrayByte", E_ACUTE "\xa9|", 0, "\x7f", E_ACUTE "|", nullptr},
    {"DeletePreviousTakesMarks", "xe" ACUTE "|", 0, "\x7f", "x|", nullptr},
    {"DeleteNextTakesMarks", "|e" ACUTE DOT_BELOW "x", 0, "\x04", "|x", nullptr},
    {"DeleteCountKillsMarks", "|e" ACUTE "a" DOT_BELOW "x", 0, "\x1b" "2" "\x04", "|x", "e" ACUTE "a" DOT_BELOW},
    {"JoinedHalvesMakeOneCharacter", "\xc3|\n\xa9x", 0, "\x04", "|" E_ACUTE "x", nullptr},
    {"DeleteNextCountKills", "|" E_ACUTE NICHI "x", 0, "\x1b" "2" "\x04", "|x", E_ACUTE NICHI},
    {"DeletePreviousCountKills", "a" E_ACUTE "\n" NICHI "|", 0, "\x1b" "3" "\x08", "a|", E_ACUTE "\n" NICHI},
    {"TransposeInside", E_ACUTE "|" NICHI, 0, "\x14", NICHI "|" E_ACUTE, nullptr},
    {"TransposeAtEnd", "x" E_ACUTE NICHI "|", 0, "\x14", "x" NICHI E_ACUTE "|", nullptr},
    {"TransposeKeepsMarks", "e" ACUTE "|o" DOT_BELOW, 0, "\x14", "o" DOT_BELOW "|e" ACUTE, nullptr},
    {"TransposeAtEndKeepsMarks", "xae" ACUTE "|", 0, "\x14", "xe" ACUTE "a|", nullptr},
    {"UpperWordWithMarks", "|cafe" ACUTE "s x", 0, "\x1b" "u", "CAFE" ACUTE "S| x", nullptr},
    {"NextWordOverLetters", "|h" E_ACUTE "llo w\xc3\xb6rld", 0, "\x1b" "f", "h" E_ACUTE "llo |w\xc3\xb6rld", nullptr},
    {"PreviousWordOverLetters", "h" E_ACUTE "llo w\xc3\xb6rld|", 0, "\x1b" "b", "h" E_ACUTE "llo |w\xc3\xb6rld", nullptr},
    {"NextWordIdeographs", "|" NICHI HON " " GO, 0, "\x1b" "f", NICHI HON " |" GO, nullptr},
    {"DashSeparatesWords", "|" E_ACUTE "\xe2\x80\x94\xc3\xbc", 0, "\x1b" "f", E_ACUTE "\xe2\x80\x94|\xc3\xbc", nullptr},
    {"UpperWords", "|h" E_ACUTE "llo w\xc3\xb6rld", 0, "\x1b" "2" "\x1b" "u", "H\xc3\x89LLO W\xc3\x96RLD|", nullptr},
    {"CapitalizeWords", "|" E_ACUTE "lan \xce\xa3\xce\x9f\xce\xa6", 0, "\x1b" "2" "\x1b" "c",
     "\xc3\x89lan \xce\xa3\xce\xbf\xcf\x86|", nullptr},
    {"UpperLeavesSharpS", "|stra\xc3\x9f" "e", 0, "\x1b" "u", "STRA\xc3\x9f" "E|", nullptr},
    {"LowerLeavesDottedCapitalI", "|\xc4\xb0STANBUL", 0, "\x1b" "l", "\xc4\xb0stanbul|", nullptr},
    {"DeleteNextWord", "|w\xc3\xb6rld  x", 0, "\x1b" "d", "|x", "w\xc3\xb6rld  "},
    {"DeletePreviousWord", "a h" E_ACUTE "llo  |x", 0, "\x1b" "\x7f", "a |x", "h" E_ACUTE "llo  "},
    {"NextWordEndingInAccent", "|caf" E_ACUTE " x", 0, "\x1b" "f", "caf" E_ACUTE " |x", nullptr},
    {"PreviousWordEndingInAccent", "na\xc3\xafve caf" E_ACUTE "|", 0, "\x1b" "b", "na\xc3\xafve |caf" E_ACUTE, nullptr},
    {"UpperWordEndingInAccent", "|caf" E_ACUTE " x", 0, "\x1b" "u", "CAF\xc3\x89| x", nullptr},
    {"LowerWordEndingInAccent", "|CAF\xc3\x89 x", 0, "\x1b" "l", "caf" E_ACUTE "| x", nullptr},
    {"CapitalizeWordEndingInAccent", "|cAF\xc3\x89 x", 0, "\x1b" "c", "Caf" E_ACUTE "| x", nullptr},
    {"DeleteNextWordEndingInAccent", "|caf" E_ACUTE " x", 0, "\x1b" "d", "|x", "caf" E_ACUTE " "},
    {"DeletePreviousWordEndingInAccent", "na\xc3\xafve caf" E_ACUTE "|", 0, "\x1b" "\x7f", "na\xc3\xafve |",
     "caf" E_ACUTE},
    {"DeletePreviousWordsEndingInIdeographs", "x " NICHI HON " " GO "|", 0, "\x1b" "2" "\x1b" "\x08", "x |",
     NICHI HON " " GO},
    {"UpperRegion", "^h" E_ACUTE "llo\n\xd0\xb4" NICHI "|", 0, "\x18\x15", "^H\xc3\x89LLO\n\xd0\x94" NICHI "|", nullptr},
    {"WrapCountsColumns", NICHI HON GO " " NICHI HON GO "|", W, FILL10 " ", NICHI HON GO "\n" NICHI HON GO " |", nullptr},
    {"NoWrapWithinFillColumn", NICHI HON " " NICHI HON "|", W, FILL10 " ", NICHI HON " " NICHI HON " |", nullptr},
    {"WrapAccentedWord", "h" E_ACUTE "llo w\xc3\xb6rld|", W, FILL10 " ", "h" E_ACUTE "llo\nw\xc3\xb6rld |", nullptr},
    {"SoftTabCountsColumns", NICHI "x|", 0, "\x1b" "4" "\t" "\t", NICHI "x |", nullptr},
    {"NextLineKeepsColumn", "ab|cdef\n" NICHI HON GO "\n\xce\xb1\xce\xb2\xce\xb3\xce\xb4", 0, "\x0e\x0e",
     "abcdef\n" NICHI HON GO "\n\xce\xb1\xce\xb2|\xce\xb3\xce\xb4", nullptr},
    {"NextLineGoalInsideWide", "abc|d\n" NICHI HON GO, 0, "\x0e", "abcd\n" NICHI "|" HON GO, nullptr},
    {"TypeCharacters", "a|b", 0, E_ACUTE NICHI GRIN, "a" E_ACUTE NICHI GRIN "|b", nullptr},
    {"TypeInWrapMode", "a|", W, E_ACUTE NICHI " " GRIN, "a" E_ACUTE NICHI " " GRIN "|", nullptr},
    {"TypeWithCount", "x|", 0, "\x1b" "3" NICHI, "x" NICHI NICHI NICHI "|", nullptr},
    {"TypeWithUniversalArgument", "|x", 0, "\x15" GRIN, GRIN GRIN GRIN GRIN "|x", nullptr},
    {"TypeLatin1WithCount", "|x", 0, "\x1b" "2" "\xc3\xbf", "\xc3\xbf\xc3\xbf|x", nullptr},
    {"OverReplacesAWholeCharacter", "|" NICHI "x", MODE_OVER, "a", "a|x", nullptr},
    {"OverWithCharacters", "|" E_ACUTE GRIN "x", MODE_OVER, NICHI HON, NICHI HON "|x", nullptr},
    {"OverReplacesMarksToo", "|e" ACUTE "x", MODE_OVER, "a", "a|x", nullptr},
    {"OverWithCount", "|" E_ACUTE GRIN "x", MODE_OVER, "\x1b" "2" GRIN, GRIN GRIN "|" GRIN "x", nullptr},
    {"QuoteCharacter", "|x", 0, "\x11" GRIN, GRIN "|x", nullptr},
    {"QuoteCharacterWithCount", "|x", 0, "\x1b" "2" "\x11" E_ACUTE, E_ACUTE E_ACUTE "|x", nullptr},
    {"MalformedBytesInsertNothing", "a|", 0, "\xc3" "b" "\xe6\x97" "c" "\xed\xa0\x80" "\x80" "d\xc0\xaf", "abcd|",
     nullptr},
    {"C1ControlsInsertNothing", "a|", 0, "\xc2\x85\xc2\x9b", "a|", nullptr},
    {"QuoteInsertsAStrayByte", "a|", 0, "\x11\xc3" "b", "a\xc3" "b|", nullptr},
    {"QuoteInsertsOneByteOfACutSequence", "a|", 0, "\x11\xe6\x97" "c\x11\x80", "a\xe6" "c\x80|", nullptr},
    {"KeyboardMacroReplaysCharacters", "|", 0, "\x18(" E_ACUTE NICHI GRIN "\x18)\x18" "e",
     E_ACUTE NICHI GRIN E_ACUTE NICHI GRIN "|", nullptr},
    {"BracketedPaste", "a|b", 0, "\x1b[200~" NICHI "\r" E_ACUTE "\x1b[201~", "a" NICHI "\n" E_ACUTE "|b", nullptr},
};

// A class of its own rather than an alias, because the table holds only in a UTF-8 locale. In the
// C locale one C-b after an accented letter would stop between its two bytes, as the byte table
// further down expects.
class Utf8Edit : public KeyCaseTest {
    CharLocale locale_{"C.UTF-8"};
};
// In the first case place() strips the marker and puts dot at offset 0, ESC 3 C-f crosses
// characters of 2, 3 and 4 bytes, and shown() must draw dot at offset 9, before the "x".
TEST_P(Utf8Edit, Keys) { check(); }
// Malformed input is dropped without losing the key after it: a lead byte followed by "b" leaves
// just "b", and an encoded surrogate, a lone continuation byte and an overlong form leave nothing.
// Quoting with C-q is the way to insert such a byte, one at a time.
INSTANTIATE_TEST_SUITE_P(Table, Utf8Edit, ::testing::ValuesIn(utf8cases), keycasename);

// The same bytes in the C locale: one character each.
const KeyCase bytecases[] = {
    {"BackwardOneByte", E_ACUTE "|", 0, "\x02", "\xc3|\xa9", nullptr},
    {"DeletePreviousOneByte", "x" NICHI "|", 0, "\x08", "x\xe6\x97|", nullptr},
    {"WrapCountsEachByte", NICHI HON " " NICHI HON "|", W, FILL10 " ", NICHI HON "\n" NICHI HON " |", nullptr},
    {"AccentedLettersAreNoWordCharacters", "|h" E_ACUTE "llo", 0, "\x1b" "u", "H|" E_ACUTE "llo", nullptr},
    {"TypeBytes", "|x", 0, E_ACUTE "\xe9", E_ACUTE "\xe9|x", nullptr},
    {"TypedBytesFrom0x80To0x9FInsertNothing", "|x", 0, NICHI, "\xe6\xa5|x", nullptr},
    {"TypeByteWithCount", "|x", 0, "\x1b" "2" "\xe9", "\xe9\xe9|x", nullptr},
    {"OverReplacesOneByte", "|" E_ACUTE "x", MODE_OVER, "a", "a|\xa9x", nullptr},
    {"MarkIsBytesToo", "|e" ACUTE "x", 0, "\x06\x06", "e\xcc|\x81x", nullptr},
    {"TransposeMarkBytes", "e" ACUTE "|", 0, "\x14", "e\x81\xcc|", nullptr},
    {"QuoteByte", "|x", 0, "\x11\x97", "\x97|x", nullptr},
};

using ByteEdit = KeyCaseTest;
// Here each byte is a character and a column, so two words of two ideographs count 6 + 1 + 6 = 13
// and wrap at column 10, where the UTF-8 table keeps them on one line. Typed bytes from 0x80 to
// 0x9f are taken as control characters: typing the three bytes of an ideograph leaves the first
// and the last, since the middle one is 0x97. After C-q that same byte does go in.
TEST_P(ByteEdit, Keys) { check(); }
INSTANTIATE_TEST_SUITE_P(Table, ByteEdit, ::testing::ValuesIn(bytecases), keycasename);

// Uses CursorTest directly, as these checks call functions and read messages instead of comparing
// texts from a table.
class Utf8Columns : public CursorTest {
    CharLocale locale_{"C.UTF-8"};
};

TEST_F(Utf8Columns, PositionReportAndCurrentColumn) {
    place(NICHI "|" HON "x");
    // Dot is after one wide character, at byte offset 3 but column 2.
    EXPECT_EQ(gtenv("curcol"), "2");
    keys("\x18" "=");
    // Columns and characters are counted differently: the line is 2 + 2 + 1 = 5 columns wide,
    // while Char counts bytes, 3 before dot out of 3 + 3 + 1 and one for the line's end, 8 in all.
    // The share 3/8 is 37.5 percent, cut to 37. The last value is the code point at dot, not its
    // first byte.
    EXPECT_EQ(message(), "Line 1/2 Col 2/5 Char 3/8 (37%) char = 0x672C");
    // The two ideographs fill columns 0 to 3, so column 4 is where the "x" starts, at byte offset
    // 6.
    EXPECT_EQ(setccol(4), STATUS_TRUE);
    EXPECT_EQ(shown(), NICHI HON "|x");
    EXPECT_EQ(setccol(3), STATUS_TRUE);  // inside a wide character: dot goes past it
    EXPECT_EQ(shown(), NICHI HON "|x");
    // Drawn without "|", so dot starts at offset 0 and the move below is the work of setccol()
    // alone.
    place("e" ACUTE "x");
    EXPECT_EQ(setccol(1), STATUS_TRUE);  // the mark takes no column: dot goes past it too
    EXPECT_EQ(shown(), "e" ACUTE "|x");
}

}  // namespace
