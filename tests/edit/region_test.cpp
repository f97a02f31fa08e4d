// The region between dot and mark: its extent, kill, copy and case.
#include "edit/region.h"

#include "core.h"
#include "cursor.h"

namespace {

// Kills in a row add to the kill buffer, and a copy right after a kill does too: C-k takes "cd",
// then ESC w adds "ab" to make "cdab". A motion between them ends the run, so the copy of "d"
// replaces "abc". After a kill dot and mark share one place, which has to be written "^|" because
// shown() puts the mark first.
const KeyCase regions[] = {
    {"KillWithinLine", "a^bc|d", 0, "\x17", "a^|d", "bc"},
    {"KillMarkAfterDot", "a|bc^d", 0, "\x17", "a^|d", "bc"},
    {"KillAcrossLine", "abc|de\nfg^hij", 0, "\x17", "abc^|hij", "de\nfg"},
    {"KillMarkAbove", "ab^c\nd\nef|g", 0, "\x17", "ab^|g", "c\nd\nef"},
    {"KillWholeBufferToEnd", "|ab\ncd\n~^", 0, "\x17", "~^|", "ab\ncd\n"},
    {"KillFromEndOfBufferUp", "a^b\ncd\n~|", 0, "\x17", "a^|", "b\ncd\n"},
    {"KillEmptyRegionStillStartsKill", "ab^|c", 0, "\x17" "\x0b", "ab^|", "c"},
    {"KillAfterKillAppends", "|abc\nde^f", 0, "\x0b" "\x17", "^|f", "abc\nde"},
    {"KillThenKillAppends", "a^b|c", 0, "\x17" "\x0b", "a^|", "bc"},
    {"CopyLeavesText", "a^bc|d", 0, "\x1b" "w", "a^bc|d", "bc"},
    {"CopyAcrossLines", "ab|c\nd^e", 0, "\x1b" "w", "ab|c\nd^e", "c\nd"},
    {"CopyToEndOfBuffer", "a|b\n~^", 0, "\x1b" "w", "a|b\n~^", "b\n"},
    {"CopyAfterMotionReplaces", "|abc\nd^ef", 0, "\x0b" "\x06" "\x1b" "w", "\n|d^ef", "d"},
    {"CopyAfterKillAppends", "^ab|cd", 0, "\x0b" "\x1b" "w", "^ab|", "cdab"},
    {"UpperRegionAsciiOnly", "^a1\xe9z-b|c", 0, "\x18" "\x15", "^A1\xe9Z-B|c", nullptr},
    {"LowerRegionAcrossLines", "A|BC\nDE^F", 0, "\x18" "\x0c", "A|bc\nde^F", nullptr},
    {"YankAtMarkCoversRegion", "ab|", 0, "\x01" "\x0b" "\x1b" " " "\x19" "\x19" "\x18" "\x15", "^ABAB|", nullptr},
};

using RegionKeys = KeyCaseTest;
TEST_P(RegionKeys, Keys) { check(); }
INSTANTIATE_TEST_SUITE_P(Table, RegionKeys, ::testing::ValuesIn(regions), keycasename);

using RegionTest = CursorTest;

TEST_F(RegionTest, ExtentIsTheSameEitherWay) {
    // The two drawings differ only in which end is dot. The size counts the line break: "de" is 2,
    // the break 1 and "fg" 2, in all 5.
    for (const char* drawn : {"abc|de\nfg^hij", "abc^de\nfg|hij"}) {
        place(drawn);
        Region r;
        ASSERT_EQ(getregion(&r), STATUS_TRUE) << drawn;
        EXPECT_EQ(r.line, curbp->header->next) << drawn;
        EXPECT_EQ(r.offset, 3) << drawn;
        EXPECT_EQ(r.size, 5) << drawn;
    }
}

TEST_F(RegionTest, ExtentOfWholeBuffer) {
    place("|ab\n\ncde\n~^");
    Region r;
    ASSERT_EQ(getregion(&r), STATUS_TRUE);
    // Each line counts its text and its break: 3 for "ab", 1 for the empty line and 4 for "cde".
    EXPECT_EQ(r.size, 8);
}

TEST_F(RegionTest, NoMark) {
    place("ab|c");
    for (const char* k : {"\x17", "\x1b" "w", "\x18" "\x15", "\x18" "\x0c"}) {
        keys(k);
        EXPECT_EQ(message(), "No mark set in this window");
    }
    EXPECT_EQ(shown(), "ab|c");
}

TEST_F(RegionTest, MarkNotInBufferIsLost) {
    place("a|b\ncd");
    Line* stray = lalloc(0);
    // This line is never linked into the buffer, so a search through the buffer's lines can't meet
    // it.
    curwp->mark_line = stray;
    Region r;
    EXPECT_EQ(getregion(&r), STATUS_FALSE);
    EXPECT_EQ(message(), "OOPS!  lost mark");
    // The window must let go of the line before it is released, or its mark would point to freed
    // memory.
    curwp->mark_line = nullptr;
    lrelease(stray);
}

TEST_F(RegionTest, CopySaysCopiedAlsoWhenEmpty) {
    place("ab^|c");
    // Gives the kill buffer something to lose: copying an empty region must still replace it with
    // nothing.
    kinsert('k');
    keys("\x1b" "w");
    EXPECT_EQ(message(), "Copied.");
    EXPECT_EQ(kbuf(), "");
}

TEST_F(RegionTest, CaseOfRegionWithoutLettersChangesNothing) {
    place("^12 -|3");
    // Placing the text may have set the flag, so it is cleared to make the check below speak for
    // the case command alone.
    curbp->flags &= ~BUF_CHANGED;
    keys("\x18" "\x0c");
    EXPECT_EQ(text(), "12 -3");
    EXPECT_EQ(curbp->flags & BUF_CHANGED, 0);
}

TEST_F(RegionTest, CopyAllowedInViewMode) {
    place("a^bc|d");
    curbp->modes = MODE_VIEW;
    keys("\x1b" "w");
    EXPECT_EQ(message(), "Copied.");
    EXPECT_EQ(kbuf(), "bc");
}

}  // namespace
