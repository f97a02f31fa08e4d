// Editing by character in a UTF-8 locale: motion, deletion, transposition,
// words, case, word wrap and soft tabs step over and measure whole
// characters; the C locale keeps going byte by byte.
#include "core.h"
#include "cursor.h"
#include "edit/basic.h"
#include "edit/random.h"
#include "macro/eval.h"

namespace {

constexpr int W = MODE_WRAP;
#define FILL10 "\x1b" "1" "0" "\x18" "f"
#define E_ACUTE "\xc3\xa9"
#define NICHI "\xe6\x97\xa5"  // a CJK ideograph, two columns wide
#define HON "\xe6\x9c\xac"
#define GO "\xe8\xaa\x9e"
#define GRIN "\xf0\x9f\x98\x80"  // an emoji, four bytes
#define ACUTE "\xcc\x81"         // a combining mark

const KeyCase utf8cases[] = {
    {"ForwardOverCharacters", "|" E_ACUTE NICHI GRIN "x", 0, "\x1b" "3" "\x06", E_ACUTE NICHI GRIN "|x", nullptr},
    {"BackwardOverCharacters", E_ACUTE NICHI GRIN "x|", 0, "\x1b" "3" "\x02", E_ACUTE "|" NICHI GRIN "x", nullptr},
    {"BackwardOverStrayByte", "a\xc3|", 0, "\x02", "a|\xc3", nullptr},
    {"ForwardOverCutShortSequence", "|\xe6\x97x", 0, "\x06\x06", "\xe6\x97|x", nullptr},
    {"MarkIsACharacterOfItsOwn", "|e" ACUTE "x", 0, "\x06", "e|" ACUTE "x", nullptr},
    {"DeletePrevious", "x" NICHI "|y", 0, "\x08", "x|y", nullptr},
    {"DeleteNext", "x|" GRIN "y", 0, "\x04", "x|y", nullptr},
    {"DeletePreviousStrayByte", E_ACUTE "\xa9|", 0, "\x7f", E_ACUTE "|", nullptr},
    {"DeletePreviousMark", "e" ACUTE "|", 0, "\x7f", "e|", nullptr},
    {"JoinedHalvesMakeOneCharacter", "\xc3|\n\xa9x", 0, "\x04", "|" E_ACUTE "x", nullptr},
    {"DeleteNextCountKills", "|" E_ACUTE NICHI "x", 0, "\x1b" "2" "\x04", "|x", E_ACUTE NICHI},
    {"DeletePreviousCountKills", "a" E_ACUTE "\n" NICHI "|", 0, "\x1b" "3" "\x08", "a|", E_ACUTE "\n" NICHI},
    {"TransposeInside", E_ACUTE "|" NICHI, 0, "\x14", NICHI "|" E_ACUTE, nullptr},
    {"TransposeAtEnd", "x" E_ACUTE NICHI "|", 0, "\x14", "x" NICHI E_ACUTE "|", nullptr},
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
    {"UpperRegion", "^h" E_ACUTE "llo\n\xd0\xb4" NICHI "|", 0, "\x18\x15", "^H\xc3\x89LLO\n\xd0\x94" NICHI "|", nullptr},
    {"WrapCountsColumns", NICHI HON GO " " NICHI HON GO "|", W, FILL10 " ", NICHI HON GO "\n" NICHI HON GO " |", nullptr},
    {"NoWrapWithinFillColumn", NICHI HON " " NICHI HON "|", W, FILL10 " ", NICHI HON " " NICHI HON " |", nullptr},
    {"WrapAccentedWord", "h" E_ACUTE "llo w\xc3\xb6rld|", W, FILL10 " ", "h" E_ACUTE "llo\nw\xc3\xb6rld |", nullptr},
    {"SoftTabCountsColumns", NICHI "x|", 0, "\x1b" "4" "\t" "\t", NICHI "x |", nullptr},
    {"NextLineKeepsColumn", "ab|cdef\n" NICHI HON GO "\n\xce\xb1\xce\xb2\xce\xb3\xce\xb4", 0, "\x0e\x0e",
     "abcdef\n" NICHI HON GO "\n\xce\xb1\xce\xb2|\xce\xb3\xce\xb4", nullptr},
    {"NextLineGoalInsideWide", "abc|d\n" NICHI HON GO, 0, "\x0e", "abcd\n" NICHI "|" HON GO, nullptr},
};

class Utf8Edit : public KeyCaseTest {
    CharLocale locale_{"C.UTF-8"};
};
TEST_P(Utf8Edit, Keys) { check(); }
INSTANTIATE_TEST_SUITE_P(Table, Utf8Edit, ::testing::ValuesIn(utf8cases), keycasename);

// The same bytes in the C locale: one character each.
const KeyCase bytecases[] = {
    {"BackwardOneByte", E_ACUTE "|", 0, "\x02", "\xc3|\xa9", nullptr},
    {"DeletePreviousOneByte", "x" NICHI "|", 0, "\x08", "x\xe6\x97|", nullptr},
    {"WrapCountsEachByte", NICHI HON " " NICHI HON "|", W, FILL10 " ", NICHI HON "\n" NICHI HON " |", nullptr},
    {"AccentedLettersAreNoWordCharacters", "|h" E_ACUTE "llo", 0, "\x1b" "u", "H|" E_ACUTE "llo", nullptr},
};

using ByteEdit = KeyCaseTest;
TEST_P(ByteEdit, Keys) { check(); }
INSTANTIATE_TEST_SUITE_P(Table, ByteEdit, ::testing::ValuesIn(bytecases), keycasename);

class Utf8Columns : public CursorTest {
    CharLocale locale_{"C.UTF-8"};
};

TEST_F(Utf8Columns, PositionReportAndCurrentColumn) {
    place(NICHI "|" HON "x");
    EXPECT_EQ(gtenv("curcol"), "2");
    keys("\x18" "=");
    EXPECT_EQ(message(), "Line 1/2 Col 2/5 Char 3/8 (37%) char = 0x672C");
    EXPECT_EQ(setccol(4), STATUS_TRUE);
    EXPECT_EQ(shown(), NICHI HON "|x");
    EXPECT_EQ(setccol(3), STATUS_TRUE);  // inside a wide character: dot goes past it
    EXPECT_EQ(shown(), NICHI HON "|x");
}

}  // namespace
