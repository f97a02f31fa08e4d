// Insertion and deletion commands, the C-mode helps, the kill-append rule
// and the kill buffer, and the refusals in VIEW mode.
#include "edit/random.h"

#include <string>

#include "core.h"
#include "cursor.h"

namespace {

constexpr int C = MODE_CMODE;

// Tab stops are 4 columns apart until an argument changes them, and 0 selects hard tabs. A plain
// delete leaves the kill buffer empty, while any argument, even 1, turns it into a kill. Kills in
// a row collect in the order they are made: "bcd" and then "a" give "bcda". A motion between them
// starts afresh. Indentation is rebuilt from columns, so 10 blanks become a hard tab and two
// spaces.
const KeyCase edits[] = {
    {"TransposeInLine", "a|b", 0, "\x14", "b|a", nullptr},
    {"TransposeAtEndOfLine", "abc|", 0, "\x14", "acb|", nullptr},
    {"TransposeAtStart", "|ab", 0, "\x14", "|ab", nullptr},
    {"TransposeOneCharacter", "a|", 0, "\x14", "a|", nullptr},
    {"TransposeAtEndOfBuffer", "ab\n~|", 0, "\x14", "ab\n~|", nullptr},
    {"QuoteNewlineThrice", "a|b", 0, "\x1b" "3" "\x11" "\n", "a\n\n\n|b", nullptr},
    {"QuoteEnterIsCarriageReturn", "a|b", 0, "\x11" "\r", "a\r|b", nullptr},
    {"QuoteControlCharacter", "a|b", 0, "\x11" "\x07", "a\x07|b", nullptr},
    {"QuoteCountZeroDropsKey", "a|b", 0, "\x1b" "0" "\x11" "x", "a|b", nullptr},
    {"SoftTabToNextStop", "abcdef|", 0, "\t", "abcdef  |", nullptr},
    {"SoftTabOnAStop", "abcdefgh|", 0, "\t", "abcdefgh    |", nullptr},
    {"TabArgumentZeroGivesHardTabs", "ab|", 0, "\x1b" "0" "\t" "\t", "ab\t|", nullptr},
    {"TabArgumentSetsSize", "a|", 0, "\x1b" "8" "\t" "\t", "a       |", nullptr},
    {"TabArgumentOneIsPlain", "a|", 0, "\x1b" "1" "\t", "a   |", nullptr},
    {"OpenLineTwice", "abc|def", 0, "\x1b" "2" "\x0f", "abc|\n\ndef", nullptr},
    {"OpenLineZero", "abc|def", 0, "\x1b" "0" "\x0f", "abc|def", nullptr},
    {"Newline", "ab|cd", 0, "\r", "ab\n|cd", nullptr},
    {"NewlineTwice", "ab|cd", 0, "\x1b" "2" "\r", "ab\n\n|cd", nullptr},
    {"NewlineZero", "ab|cd", 0, "\x1b" "0" "\r", "ab|cd", nullptr},
    {"CModeNewlineAfterBrace", "    ab{|", C, "\r", "    ab{\n        |", nullptr},
    {"CModeNewlineAfterBraceHardTabs", "    ab{|", C, "\x1b" "0" "\t" "\r", "    ab{\n    \t|", nullptr},
    {"CModeNewlineSkipsByteBeforeDot", "    |", C, "\r", "    \n   |", nullptr},
    {"CModeNewlineKeepsMovedText", "  ab|cd", C, "\r", "  ab\n  |cd", nullptr},
    {"CModeNewlineCountTwoIsPlain", "  ab{|", C, "\x1b" "2" "\r", "  ab{\n\n|", nullptr},
    {"CModeNewlineAtEndOfBuffer", "  ab\n~|", C, "\r", "  ab\n\n~|", nullptr},
    {"CModeBraceOutdents", "        |", C, "}", "    }|", nullptr},
    {"CModeBraceAfterText", "a |", C, "}", "a }|", nullptr},
    {"CModeBraceDeletesWholeTab", "\t|", C, "}", "}|", nullptr},
    {"CModeBraceCount", "        |", C, "\x1b" "3" "}", "    }}}|", nullptr},
    {"CModeBraceAtStart", "|", C, "}", "}|", nullptr},
    {"CModePoundToColumnZero", "      |", C, "#", "#|", nullptr},
    {"CModePoundCountIgnored", "  |", C, "\x1b" "3" "#", "#|", nullptr},
    {"CModePoundAfterText", "a |", C, "#", "a #|", nullptr},
    {"PlainBraceAndPound", "    |", 0, "}#", "    }#|", nullptr},
    {"DeleteBlankLinesBelow", "ab|\n\n\n\ncd", 0, "\x18" "\x0f", "ab\n|cd", nullptr},
    {"DeleteBlankLinesNoneBelow", "ab|\ncd", 0, "\x18" "\x0f", "ab|\ncd", nullptr},
    {"DeleteBlankLinesInRun", "ab\n\n|\n\ncd", 0, "\x18" "\x0f", "ab\n|cd", nullptr},
    {"DeleteBlankLinesKeepsFirstLine", "\n\n|\nab", 0, "\x18" "\x0f", "\n|ab", nullptr},
    {"IndentWithTabsAndSpaces", "          ab|", 0, "\n", "          ab\n\t  |", nullptr},
    {"IndentMeasuresWholeLine", "  a|b", 0, "\n", "  a\n  |b", nullptr},
    {"IndentIgnoresSoftTabs", "\t x|", 0, "\x1b" "2" "\n", "\t x\n\t \n\t |", nullptr},
    {"DeleteNext", "a|bc", 0, "\x04", "a|c", ""},
    {"DeleteNextLineBreak", "ab|\ncd", 0, "\x04", "ab|cd", ""},
    {"DeleteNextArgumentKills", "a|bcd", 0, "\x1b" "2" "\x04", "a|d", "bc"},
    {"DeleteNextNegativeGoesBack", "ab|c", 0, "\x15" "-" "\x04", "a|c", "b"},
    {"DeletePrevious", "ab|c", 0, "\x08", "a|c", ""},
    {"DeletePreviousDel", "ab|c", 0, "\x7f", "a|c", ""},
    {"DeletePreviousOverLineBreak", "ab\n|c", 0, "\x7f", "ab|c", ""},
    {"DeletePreviousArgumentKills", "abcd|", 0, "\x1b" "3" "\x08", "a|", "bcd"},
    {"DeletePreviousKillsAppend", "abcd|", 0, "\x1b" "3" "\x08" "\x1b" "1" "\x08", "|", "bcda"},
    {"DeletePreviousPastStart", "ab|", 0, "\x1b" "3" "\x08", "|ab", ""},
    {"KillRestOfLine", "abc|def", 0, "\x0b", "abc|", "def"},
    {"KillLineBreak", "abc|\ndef", 0, "\x0b", "abc|def", "\n"},
    {"KillTwiceTakesLine", "|abc\nxyz", 0, "\x0b" "\x0b", "|xyz", "abc\n"},
    {"KillMotionStartsNewKill", "|abc\nxyz", 0, "\x0b" "\x06" "\x0b", "\n|", "xyz"},
    {"KillTwoLines", "a\n|bc\nde", 0, "\x1b" "2" "\x0b", "a\n~|", "bc\nde\n"},
    {"KillLinesPastEnd", "a\n|bc\nde", 0, "\x1b" "3" "\x0b", "a\n|bc\nde", ""},
    {"KillToStartOfLine", "abc|def", 0, "\x1b" "0" "\x0b", "|def", "abc"},
    {"YankThrice", "ab|", 0, "\x01" "\x0b" "\x1b" "3" "\x19", "ababab|", "ab"},
    {"YankLineBreak", "|ab\ncd", 0, "\x0b" "\x0b" "\x19" "\x19", "ab\nab\n|cd", "ab\n"},
    {"YankZero", "ab|", 0, "\x01" "\x0b" "\x1b" "0" "\x19", "|", "ab"},
    {"YankNegative", "ab|", 0, "\x01" "\x0b" "\x15" "-" "\x19", "|", "ab"},
    {"YankEmpty", "ab|", 0, "\x19", "ab|", ""},
};

using Edit = KeyCaseTest;
TEST_P(Edit, Keys) { check(); }
INSTANTIATE_TEST_SUITE_P(Table, Edit, ::testing::ValuesIn(edits), keycasename);

using EditTest = CursorTest;

TEST_F(EditTest, StatusesOfFailingEdits) {
    place("a|");
    EXPECT_EQ(twiddle(STATUS_FALSE, 1), STATUS_FALSE);
    place("ab|");
    // The count is all or nothing for the text: with only two characters before dot, asking for
    // three deletes none of them.
    EXPECT_EQ(backdel(STATUS_TRUE, 3), STATUS_FALSE);
    EXPECT_EQ(text(), "ab");
    place("a\n|bc\nde");
    // Only two lines are left from dot on, so a kill of three fails.
    EXPECT_EQ(killtext(STATUS_TRUE, 3), STATUS_FALSE);
    for (CommandFn fn : {quote, openline, newline, tab, indent}) {
        // quote reads a key when it runs, so one is kept waiting before each call.
        type("x");
        EXPECT_EQ(fn(STATUS_TRUE, -1), STATUS_FALSE);
    }
}

TEST_F(EditTest, NegativeKill) {
    place("ab|c");
    keys("\x15" "-" "\x0b");
    // The negative count is refused before anything is removed.
    EXPECT_EQ(message(), "neg kill");
    EXPECT_EQ(shown(), "ab|c");
}

TEST_F(EditTest, KillBufferFillsBlocksOf250) {
    place("|" + std::string(250, 'a') + "\n" + std::string(251, 'b'));
    keys("\x0b");
    // 250 bytes fill the first block exactly, and a second one is added only when another byte
    // arrives.
    EXPECT_EQ(kbufh, kbufp);
    EXPECT_EQ(kused, 250);
    // The motions end the run of kills, so the 251 bytes replace the old contents: 250 in the
    // first block and 1 in the next.
    keys("\x0e" "\x01" "\x0b");
    ASSERT_NE(kbufh, kbufp);
    EXPECT_EQ(kbufh->next, kbufp);
    EXPECT_EQ(kused, 1);
    EXPECT_EQ(kbuf(), std::string(250, 'b') + "b");
}

TEST_F(EditTest, RunOfKillsAcrossBlocks) {
    place("|" + std::string(200, 'a') + "\n" + std::string(200, 'b'));
    // The three kills take the first line, its line break and the second line. They count as one
    // run of 401 bytes that crosses the boundary at 250.
    keys("\x0b" "\x0b" "\x0b");
    EXPECT_EQ(kbuf(), std::string(200, 'a') + "\n" + std::string(200, 'b'));
    // The buffer is empty by now, so two yanks give the text twice with nothing in between.
    keys("\x19" "\x19");
    std::string once = std::string(200, 'a') + "\n" + std::string(200, 'b');
    EXPECT_EQ(text(), once + once);
}

TEST_F(EditTest, InsertStringTwiceForNegativeArgument) {
    place("x|y");
    // The string ends at ESC, and Enter inside it stands for a line break. Only the size of the
    // count matters, so -2 inserts "a", a break and "b" twice.
    type("a\rb\x1b");
    EXPECT_EQ(istring(STATUS_TRUE, -2), STATUS_TRUE);
    EXPECT_EQ(shown(), "xa\nba\nb|y");
}

TEST_F(EditTest, InsertStringAbortedOrEmpty) {
    place("x|");
    // An empty string is a plain failure and ^G an abort, while a count of 0 reads the string and
    // succeeds without inserting it.
    type("\x1b");
    EXPECT_EQ(istring(STATUS_FALSE, 1), STATUS_FALSE);
    type("ab\x07");
    EXPECT_EQ(istring(STATUS_FALSE, 1), STATUS_ABORT);
    type("ab\x1b");
    EXPECT_EQ(istring(STATUS_TRUE, 0), STATUS_TRUE);
    EXPECT_EQ(shown(), "x|");
}

// Every command that changes text refuses in VIEW mode before it prompts,
// reads a key or looks at its argument; the keys after it then run.
struct ViewCase {
    const char* name;
    const char* keys;
};

// NegativeKill has to give the VIEW message and not "neg kill", which shows that the mode is
// checked before the argument.
const ViewCase refusals[] = {
    {"Transpose", "\x14"},
    {"QuoteReadsNothing", "\x11"},
    {"OpenLine", "\x0f"},
    {"Newline", "\r"},
    {"NewlineAndIndent", "\n"},
    {"DeleteBlankLines", "\x18" "\x0f"},
    {"DeleteNext", "\x04"},
    {"DeletePrevious", "\x08"},
    {"DeletePreviousDel", "\x7f"},
    {"DeleteNextArgument", "\x1b" "2" "\x04"},
    {"KillToEndOfLine", "\x0b"},
    {"NegativeKill", "\x15" "-" "\x0b"},
    {"UpperWord", "\x1b" "u"},
    {"LowerWord", "\x1b" "l"},
    {"CapitalizeWord", "\x1b" "c"},
    {"DeleteNextWord", "\x1b" "d"},
    {"DeletePreviousWord", "\x1b" "\x08"},
    {"DeletePreviousWordDel", "\x1b" "\x7f"},
    {"KillRegion", "\x17"},
    {"UpperRegion", "\x18" "\x15"},
    {"LowerRegion", "\x18" "\x0c"},
    {"Yank", "\x19"},
    {"Tab", "\t"},
};

class ViewRefusal : public CursorTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(ViewRefusal, RefusesAtOnce) {
    // The mark gives the region commands a region to work on, and the byte put in the kill buffer
    // gives yank something to insert, so a missing refusal would change the text or the kill
    // buffer.
    place("^x\n\nab|c");
    kinsert('k');
    curbp->modes = MODE_VIEW;
    keys(GetParam().keys);
    EXPECT_EQ(message(), "[Key illegal in VIEW mode]");
    // One beep means one refusal: an argument typed in front of the command must not cause
    // another.
    EXPECT_EQ(scripted.beeps, 1);
    // Moving forward shows that the next key is still a command. Had the refused command been
    // waiting for a key, as quote does, it would have swallowed this one and dot would not reach
    // the end of the line.
    keys("\x06");
    EXPECT_EQ(shown(), "^x\n\nabc|");
    EXPECT_EQ(kbuf(), "k");
    EXPECT_EQ(curbp->flags & BUF_CHANGED, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, ViewRefusal, ::testing::ValuesIn(refusals),
                         [](const ::testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });

TEST_F(EditTest, ViewModeTabArgumentStillSetsSize) {
    place("a|");
    curbp->modes = MODE_VIEW;
    // With an argument other than 1, tab changes only the tab size and leaves the text alone, so
    // VIEW mode has no reason to refuse it.
    keys("\x1b" "6" "\t");
    EXPECT_EQ(tabsize, 6);
    EXPECT_EQ(scripted.beeps, 0);
}

TEST_F(EditTest, ViewModeInsertStringPromptsThenRefuses) {
    place("a|");
    curbp->modes = MODE_VIEW;
    type("xy\x1b");
    EXPECT_EQ(istring(STATUS_FALSE, 1), STATUS_FALSE);
    // An empty queue shows that the string was read to its end before the refusal, so its letters
    // are not left behind to run as commands.
    EXPECT_TRUE(scripted.keys.empty());
    EXPECT_EQ(message(), "[Key illegal in VIEW mode]");
    EXPECT_EQ(text(), "a");
}

TEST_F(EditTest, ViewModeBraceAfterBlanksChangesNothing) {
    place("    |");
    curbp->modes = MODE_VIEW | MODE_CMODE;
    // In C mode both keys remove blanks before dot and then insert. The mode must be checked ahead
    // of the removal, or the four blanks would be gone although the insertion was refused.
    keys("}#");
    EXPECT_EQ(shown(), "    |");
    EXPECT_EQ(message(), "[Key illegal in VIEW mode]");
}

}  // namespace
