/*
 * Types keys into incremental search, started forward with control-X s and backward with control-X
 * r, and checks where dot lands, which pattern is kept and what the message line echoes. Keys and
 * snapshots queue up in order until run() plays them, so snapshots are compared after it.
 */
#include "support/editor.h"

#include <string>
#include <vector>

#include "core.h"
#include "search/search.h"
#include "text/line.h"

namespace {

using IsearchTest = EditorTest;

TEST_F(IsearchTest, ExtendRepeatAndBackUp) {
    settext("abcabc");
    type("\x18s" "a");
    snapshot();
    type("b");
    snapshot();
    type("\x13");
    snapshot();
    // The first delete undoes the repeat, going back to the first "ab"; the second takes the b off
    // the pattern.
    type("\x7f");
    snapshot();
    type("\x7f");
    snapshot();
    type("\x1b");
    run();
    EXPECT_EQ(scripted.snapshots[0], "ISearch:  []<META>: a");
    EXPECT_EQ(scripted.snapshots[1], "ISearch:  []<META>: ab");
    EXPECT_EQ(scripted.snapshots[4], "ISearch:  []<META>: a");
    EXPECT_EQ(dotoffset(), 1);
    EXPECT_EQ(pat, "a");
}

// Forward matches leave dot at their end, backward ones at their start. In "abcabc", "ab" gives 2,
// control-S 5, control-R turns round on the second match to 3, and another control-R reaches 0.
TEST_F(IsearchTest, DotAfterEachStep) {
    struct Case {
        std::string keys;
        int offset;
    } cases[] = {
        {"a\x1b", 1},
        {"ab\x1b", 2},
        {"ab\x13\x1b", 5},
        {"ab\x13\x7f\x1b", 2},
        {"ab\x13\x12\x1b", 3},
        {"ab\x13\x12\x12\x1b", 0},
        {"abx\x1b", 2},
        {"abx\x7f\x1b", 2},
    };
    for (const Case& c : cases) {
        settext("abcabc");
        keys("\x18s" + c.keys);
        EXPECT_EQ(dotoffset(), c.offset) << c.keys.size();
    }
}

TEST_F(IsearchTest, FailingCharactersRingTheBell) {
    settext("abc");
    // The a matches and puts dot at 1; x and y each fail with a beep, yet both stay in the
    // pattern.
    keys("\x18s" "axy\x1b");
    EXPECT_EQ(scripted.beeps, 2);
    EXPECT_EQ(dotoffset(), 1);
    EXPECT_EQ(pat, "axy");
}

// The searches build on each other's dot: reusing "yz" ends at 3, then at 7.
TEST_F(IsearchTest, FirstKeyEndsOrReuses) {
    settext("xyz xyz");
    pat = "yz";
    keys("\x18s\x1b");
    EXPECT_EQ(pat, "yz");
    EXPECT_EQ(dotoffset(), 0);
    keys("\x18s\x13\x1b");
    EXPECT_EQ(dotoffset(), 3);
    keys("\x18s\x13\x1b");
    EXPECT_EQ(dotoffset(), 7);
    keys("\x18s\x7f");
    EXPECT_EQ(dotoffset(), 7);
    // Started backward and deleted at once, the search leaves dot one character back, so 7 becomes
    // 6.
    keys("\x18r\x7f");
    EXPECT_EQ(dotoffset(), 6);
}

TEST_F(IsearchTest, ControlKeyEndsSearchAndRuns) {
    settext("abcabc");
    keys("\x18s" "b\x06");  // control-F then moves one character on
    EXPECT_EQ(dotoffset(), 3);
    EXPECT_EQ(message(), "");
}

TEST_F(IsearchTest, QuotedAndNewlineCharacters) {
    settext("a\x07z\nnext");
    // Control-Q quotes the control-G, which would otherwise abort; return puts a newline in the
    // pattern.
    keys("\x18s\x11\x07z\r\x1b");
    EXPECT_EQ(pat, "\x07z\n");
    EXPECT_EQ(dotline(), 2);
}

TEST_F(IsearchTest, AbortPutsDotBack) {
    settext("abcabc");
    curwp->dot_offset = 1;
    keys("\x18s" "c\x07");
    EXPECT_EQ(dotoffset(), 1);
    EXPECT_EQ(message(), "[search failed]");
    EXPECT_EQ(pat, "c");
}

TEST_F(IsearchTest, ExactMode) {
    settext("xa");
    keys("\x18s" "A\x1b");
    EXPECT_EQ(dotoffset(), 2);
    curbp->modes |= MODE_EXACT;
    curwp->dot_offset = 0;
    keys("\x18s" "A\x1b");
    EXPECT_EQ(dotoffset(), 0);
}

TEST_F(IsearchTest, PatternLimit) {
    settext(std::string(200, 'q'));
    // All 200 characters match, so the 128th is refused for the pattern's length and not for a
    // failed search.
    keys("\x18s" + std::string(128, 'q'));
    EXPECT_EQ(message(), "? Search string too long");
    EXPECT_EQ(pat.size(), 127u);
}

// A 30-column terminal: the prompt takes 20 columns and the message line
// ends after column 28.
class NarrowIsearchTest : public EditorTest {
protected:
    void SetUp() override { start(24, 30); }
};

TEST_F(NarrowIsearchTest, EchoStopsBeforeTheLastColumn) {
    settext("0123456789abcdef\tx");
    type("\x18s" "012345678");
    snapshot();
    type("9abcdef\tx");
    snapshot();
    // Of 18 characters typed, nine were never echoed; the tenth delete is the first to rub out one
    // on the screen, the 8.
    type("\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f");
    snapshot();
    type("\x1b");
    run();
    EXPECT_EQ(scripted.snapshots, (std::vector<std::string>{"ISearch:  []<META>: 012345678",
                                                             "ISearch:  []<META>: 012345678",
                                                             "ISearch:  []<META>: 01234567"}));
    EXPECT_EQ(pat, "01234567");
    EXPECT_EQ(dotoffset(), 8);
}

}  // namespace
