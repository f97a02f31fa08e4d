// Words: motion, case, deletion into the kill buffer, and word wrap at the
// fill column from typing a space and from newline.
#include "edit/word.h"

#include "core.h"
#include "cursor.h"
#include "edit/basic.h"
#include "edit/random.h"
#include "input/names.h"

namespace {

constexpr int W = MODE_WRAP;
#define FILL10 "\x1b" "1" "0" "\x18" "f"

// A line breaks once it is past the fill column: "hello world" is 11 columns and wraps at 10,
// "hello worl" is exactly 10 and does not. One break is made per trigger, before the last word, so
// WrapMovesOnlyLastWord leaves a first line still longer than 5. Deletions in a row append in the
// order they were made, which is why deleting "ef" and then "cd " backwards gives "efcd ". A count
// that reaches too far, as in DeleteNextWordPastEnd, moves dot to the end, deletes nothing and
// leaves the kill buffer empty.
const KeyCase words[] = {
    {"NextWordFromInside", "a|bc def", 0, "\x1b" "f", "abc |def", nullptr},
    {"NextWordTwice", "|ab cd ef", 0, "\x1b" "2" "\x1b" "f", "ab cd |ef", nullptr},
    {"NextWordAcrossLines", "ab|\n  cd", 0, "\x1b" "f", "ab\n  |cd", nullptr},
    {"NextWordSkipsPunctuation", "|a.b-$x_1 y", 0, "\x1b" "3" "\x1b" "f", "a.b-$x_1 |y", nullptr},
    {"NextWordFromLastWord", "abc de|f", 0, "\x1b" "f", "abc def\n~|", nullptr},
    {"NextWordNegative", "abc de|f", 0, "\x15" "-" "\x1b" "f", "abc |def", nullptr},
    {"PreviousWordFromInside", "abc d|ef", 0, "\x1b" "b", "abc |def", nullptr},
    {"PreviousWordFromStartOfWord", "abc |def", 0, "\x1b" "b", "|abc def", nullptr},
    {"PreviousWordAcrossLines", "ab\n  |cd", 0, "\x1b" "b", "|ab\n  cd", nullptr},
    {"PreviousWordTwice", "x ab cd |ef", 0, "\x1b" "2" "\x1b" "b", "x |ab cd ef", nullptr},
    {"CapitalizeTwo", "|HELLO wORLD", 0, "\x1b" "2" "\x1b" "c", "Hello World|", nullptr},
    {"CapitalizeDigitFirst", "|1ABC", 0, "\x1b" "c", "1abc|", nullptr},
    {"UpperOnlyLetters", "|a_1b$ c", 0, "\x1b" "u", "A_1B$| c", nullptr},
    {"UpperSkipsSeparatorsFirst", "ab|  .cd e", 0, "\x1b" "u", "ab  .CD| e", nullptr},
    {"LowerOne", "|ABC DEF", 0, "\x1b" "l", "abc| DEF", nullptr},
    {"LowerPastEnd", "|AB CD", 0, "\x1b" "5" "\x1b" "l", "ab cd\n~|", nullptr},
    {"DeleteNextWordAndSeparators", "|abc  def", 0, "\x1b" "d", "|def", "abc  "},
    {"DeleteNextWordStopsAtLineEnd", "a|bc  \nde", 0, "\x1b" "d", "a|\nde", "bc  "},
    {"DeleteNextWordAtLineEnd", "ab|\n  cd", 0, "\x1b" "d", "ab|cd", "\n  "},
    {"DeleteNextWordTwiceAppends", "|ab cd ef", 0, "\x1b" "d" "\x1b" "d", "|ef", "ab cd "},
    {"DeleteNextWordCount", "|ab cd ef", 0, "\x1b" "2" "\x1b" "d", "|ef", "ab cd "},
    {"DeleteNextWordMotionBetween", "|ab cd ef", 0, "\x1b" "d" "\x06" "\x02" "\x1b" "d", "|ef", "cd "},
    {"DeleteNextWordIntoEndOfBuffer", "ab |cd", 0, "\x1b" "2" "\x1b" "d", "ab |", "cd\n"},
    {"DeleteNextWordPastEnd", "ab |cd", 0, "\x1b" "3" "\x1b" "d", "ab cd\n~|", ""},
    {"DeletePreviousWordAndBlanks", "ab cd  |x", 0, "\x1b" "\x08", "ab |x", "cd  "},
    {"DeletePreviousWordDel", "ab cd|", 0, "\x1b" "\x7f", "ab |", "cd"},
    {"DeletePreviousWordAcrossLines", "ab cd\n  |x", 0, "\x1b" "\x08", "ab |x", "cd\n  "},
    {"DeletePreviousWordsAppend", "ab cd ef|", 0, "\x1b" "\x7f" "\x1b" "\x7f", "ab |", "efcd "},
    {"DeletePreviousFirstWordFails", "ab|", 0, "\x1b" "\x08", "|ab", ""},
    {"WrapOnSpacePastFill", "hello world|", W, FILL10 " ", "hello\nworld |", nullptr},
    {"WrapNotBeforeFill", "hello worl|", W, FILL10 " ", "hello worl |", nullptr},
    {"WrapKeepsOneOfTwoBlanks", "hello  world|", W, FILL10 " ", "hello \nworld |", nullptr},
    {"WrapBreaksAtTab", "hello\tworld|", W, FILL10 " ", "hello\nworld |", nullptr},
    {"WrapLongWordOpensLine", "abcdefghijkl|", W, FILL10 " ", "abcdefghijkl\n |", nullptr},
    {"WrapAfterBlank", "hello world |", W, FILL10 " ", "hello world\n |", nullptr},
    {"WrapWithCountZero", "hello world|", W, FILL10 "\x1b" "0" " ", "hello\nworld|", nullptr},
    {"WrapOnNewline", "hello world|", W, FILL10 "\r", "hello\nworld\n|", nullptr},
    {"WrapOnlyInWrapMode", "hello world|", 0, FILL10 " ", "hello world |", nullptr},
    {"WrapOffWithFillZero", "hello world|", W, "\x1b" "0" "\x18" "f" " ", "hello world |", nullptr},
    {"WrapMovesOnlyLastWord", "aaa bbb ccc ddd|", W, "\x1b" "5" "\x18" "f" " ", "aaa bbb ccc\nddd |", nullptr},
    {"WrapInCModeNewlineSkipped", "hello world|", W | MODE_CMODE, FILL10 "\r", "hello world\n|", nullptr},
};

using Word = KeyCaseTest;
// Each row is one test, and the inherited check does all the work.
TEST_P(Word, Keys) { check(); }
INSTANTIATE_TEST_SUITE_P(Table, Word, ::testing::ValuesIn(words), keycasename);

using WordTest = CursorTest;

TEST_F(WordTest, StatusesAtTheEnds) {
    place("abc d|ef");
    // Moving on from the last word reaches the end of the buffer and reports failure, yet dot has
    // moved; hence the fresh drawing before the next call.
    EXPECT_EQ(forwword(STATUS_FALSE, 1), STATUS_FALSE);
    place("abc d|ef");
    EXPECT_EQ(backword(STATUS_FALSE, 1), STATUS_TRUE);
    EXPECT_EQ(shown(), "abc |def");
    // Dot still goes back to the first word, but the status is false because the start of the
    // buffer was reached.
    EXPECT_EQ(backword(STATUS_FALSE, 1), STATUS_FALSE);
    EXPECT_EQ(shown(), "|abc def");
    // Changing case and deleting take no negative count, unlike the motions, which turn round.
    EXPECT_EQ(upperword(STATUS_FALSE, -1), STATUS_FALSE);
    EXPECT_EQ(delfword(STATUS_FALSE, -1), STATUS_FALSE);
    EXPECT_EQ(delbword(STATUS_FALSE, -1), STATUS_FALSE);
}

TEST_F(WordTest, FailedDeleteStillEmptiesKillBuffer) {
    place("ab|");
    // The old byte must be gone afterwards, even though there is no word to delete before the
    // first one.
    kinsert('k');
    keys("\x1b" "\x08");
    EXPECT_EQ(kbuf(), "");
    EXPECT_EQ(text(), "ab");
}

TEST_F(WordTest, CaseChangeMarksChangedOnlyWhenAByteChanges) {
    place("|ABC");
    keys("\x1b" "u");
    // The word is already in capitals, so no byte differs and the flag stays down. Changing the
    // case of a region is different: it sets the flag regardless.
    EXPECT_EQ(curbp->flags & BUF_CHANGED, 0);
    // The first command left dot behind the word, so it goes back to the start of the buffer
    // before lowering.
    keys("\x1b" "<" "\x1b" "l");
    EXPECT_EQ(text(), "abc");
    EXPECT_NE(curbp->flags & BUF_CHANGED, 0);
}

TEST_F(WordTest, WordCharacters) {
    place("aZ09$_ .\t-\xe9");
    // The bound includes the offset just past the last byte, where no character is under dot and
    // the answer must be false. Only the first six, "aZ09$_", are word characters.
    for (int i = 0; i <= curwp->dot_line->used; ++i) {
        curwp->dot_offset = i;
        EXPECT_EQ(inword(), i < 6) << "offset " << i;
    }
    // Dot is now at the end of the buffer, beyond the last line of text.
    gotoeob(STATUS_FALSE, 1);
    EXPECT_FALSE(inword());
}

TEST_F(WordTest, WrapHookRunsWhateverIsBound) {
    place("hello world|");
    curbp->modes = MODE_WRAP;
    fillcol = 10;
    // The table ends at the entry with a null function. The hook is an ordinary entry found by its
    // code, so giving it another function changes what happens when a line grows too long.
    for (KeyBinding* kp = keytab; kp->function != nullptr; ++kp)
        if (kp->code == KEY_WRAP_HOOK)
            kp->function = gotobol;
    keys(" ");
    // At 11 columns the space sets off the hook, which now moves dot to the start of the line. The
    // space goes in after that, so it lands in front of the text and no line is broken.
    EXPECT_EQ(shown(), " |hello world");
}

}  // namespace
