/*
 * Checks plain and magic searching through the value functions findplain and findmagic, through
 * the hunts forwhunt and backhunt, and through typed keys that answer the prompt. A search test
 * typically loads a text, sets the modes and the global pattern, searches, then compares dot, the
 * status or the message line. pat holds the pattern in text order and tap its reverse; a magic
 * search also needs mcstr to build mcpat and tapcm from pat first. Dot carries over from one
 * search to the next, so later expectations in a test depend on where the earlier search stopped.
 */
#include "support/editor.h"

#include <string>

#include "core.h"
#include "search/scan.h"
#include "search/search.h"
#include "text/line.h"

namespace {

class SearchTest : public EditorTest {
protected:
    // Line number and offset of dot.
    std::pair<int, int> dot() const { return {dotline(), dotoffset()}; }
    // Lines count from 1, and neither argument is checked: the list is a ring through the header,
    // so a line number that is too large ends on the header or wraps round to the top.
    void setdot(int line, int off) {
        Line* lp = curbp->header->next;
        while (--line > 0)
            lp = lp->next;
        curwp->dot_line = lp;
        curwp->dot_offset = off;
    }
};

// The value form of a search: a match's start and end, in text order,
// whatever the direction; dot stays where it is.
TEST_F(SearchTest, MatchesAsValuesMoveNothing) {
    struct Case {
        const char* text;
        const char* pattern;  // in text order
        bool magic;
        int direct;
        int fromline, fromoff;
        // When this is false the four fields after it are only filler and are not compared.
        bool found;
        int startline, startoff, endline, endoff;
    } cases[] = {
        {"one two one", "one", false, SCAN_FORWARD, 1, 1, true, 1, 8, 1, 11},
        {"one two one", "one", false, SCAN_REVERSE, 1, 8, true, 1, 0, 1, 3},
        {"ab\ncd", "b\nc", false, SCAN_FORWARD, 1, 0, true, 1, 1, 2, 1},
        {"ab\ncd", "b\nc", false, SCAN_REVERSE, 2, 2, true, 1, 1, 2, 1},
        {"xaaab", "a*b", true, SCAN_FORWARD, 1, 0, true, 1, 1, 1, 5},
        {"xAAb", "a.b", true, SCAN_FORWARD, 1, 0, true, 1, 1, 1, 4},    // folding case
        {"abc", "z", false, SCAN_FORWARD, 1, 0, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        settext(c.text);
        curbp->modes = c.magic ? MODE_MAGIC : 0;
        pat = c.pattern;
        setdot(c.fromline, c.fromoff);
        // Taken anew for each case, after settext has replaced the lines.
        Line* first = curbp->header->next;
        auto line = [&](int n) {
            Line* lp = first;
            while (--n > 0)
                lp = lp->next;
            return lp;
        };
        Match m{};
        bool found;
        if (c.magic) {
            ASSERT_EQ(mcstr(), STATUS_TRUE);
            found = findmagic(c.direct == SCAN_FORWARD ? mcpat : tapcm, c.direct, {curwp->dot_line, curwp->dot_offset}, &m) ==
                    STATUS_TRUE;
        } else {
            // A reverse scan reads the pattern from its last character, so it gets the reversed
            // string; the match still comes back in text order.
            found = findplain(c.direct == SCAN_FORWARD ? pat : rvstrcpy(pat), c.direct, {curwp->dot_line, curwp->dot_offset}, &m);
        }
        EXPECT_EQ(found, c.found) << c.text << " / " << c.pattern;
        EXPECT_EQ(dot(), std::make_pair(c.fromline, c.fromoff)) << c.text << " / " << c.pattern;
        if (!found || !c.found)
            continue;
        EXPECT_EQ(m.start, (TextPos{line(c.startline), c.startoff})) << c.text << " / " << c.pattern;
        EXPECT_EQ(m.end, (TextPos{line(c.endline), c.endoff})) << c.text << " / " << c.pattern;
    }
}

TEST_F(SearchTest, ForwardLeavesDotPastMatchReverseOnItsStart) {
    settext("one two one two");
    // The escape ends the prompt. The first "two" covers offsets 4 to 7, so dot stops at 7.
    keys("\x13two\x1b");
    EXPECT_EQ(dot(), std::make_pair(1, 7));
    keys("\x12two\x1b");
    EXPECT_EQ(dot(), std::make_pair(1, 4));  // the same match, from its start
    keys("\x13\x1b");  // an empty reply searches for the old pattern again
    EXPECT_EQ(dot(), std::make_pair(1, 7));
    keys("\x13\x1b");
    EXPECT_EQ(dot(), std::make_pair(1, 15));
}

TEST_F(SearchTest, CountsAndFailure) {
    settext("ab ab ab");
    // The literals are split because a hex escape takes in every hex digit after it: "\x13ab"
    // would be read as one escape.
    keys("\x1b" "3\x13" "ab\x1b");
    EXPECT_EQ(dot(), std::make_pair(1, 8));
    // From offset 1 only the matches ending at 5 and 8 remain, so a count of 3 fails, with dot
    // left after the last one found.
    setdot(1, 1);
    keys("\x1b" "3\x13\x1b");
    EXPECT_EQ(dot(), std::make_pair(1, 8));
    EXPECT_EQ(message(), "Not found");
    setdot(1, 0);
    // A count of 0 searches once.
    keys("\x1b" "0\x13\x1b");
    EXPECT_EQ(dot(), std::make_pair(1, 2));
    // A negative count turns the search round: from 8 it stops at 6, then at 3. The snapshot
    // catches the prompt before the escape answers it.
    setdot(1, 8);
    type("\x1b-2\x13");
    snapshot();
    type("\x1b");
    run();
    EXPECT_EQ(scripted.snapshots[0], "Reverse search [ab]<META>:");
    EXPECT_EQ(dot(), std::make_pair(1, 3));
}

TEST_F(SearchTest, CaseFoldingOnlyForLetters) {
    settext("x ABC aBc abc {");
    pat = "abc";
    tap = rvstrcpy(pat);
    EXPECT_EQ(forwhunt(STATUS_FALSE, 1), STATUS_TRUE);
    EXPECT_EQ(dotoffset(), 5);
    curbp->modes |= MODE_EXACT;
    EXPECT_EQ(forwhunt(STATUS_FALSE, 1), STATUS_TRUE);
    EXPECT_EQ(dotoffset(), 13);
    curbp->modes = 0;
    setdot(1, 0);
    // '[' and '{' differ by 0x20, just as the two cases of a letter do, yet they must not fold
    // together.
    pat = "[";
    EXPECT_EQ(forwhunt(STATUS_FALSE, 1), STATUS_FALSE);
}

TEST_F(SearchTest, PatternsAcrossLineEnds) {
    settext("the end\nbegin here\nlast");
    pat = "end\nbegin";
    EXPECT_EQ(forwhunt(STATUS_FALSE, 1), STATUS_TRUE);
    EXPECT_EQ(dot(), std::make_pair(2, 5));
    // The end of the last line reads as a newline too, and matching it moves dot onto the header.
    pat = "last\n";
    EXPECT_EQ(forwhunt(STATUS_FALSE, 1), STATUS_TRUE);
    EXPECT_EQ(curwp->dot_line, curbp->header);
    setdot(1, 0);
    pat = "\nlast";
    EXPECT_EQ(forwhunt(STATUS_FALSE, 1), STATUS_TRUE);
    setdot(1, 0);
    pat = "\nx";
    settext("a\nb");
    EXPECT_EQ(forwhunt(STATUS_FALSE, 1), STATUS_FALSE);  // no candidate starts past the last line
}

// Dot past the last line is the end of the buffer: a forward scan finds
// nothing and never wraps to the top.
TEST_F(SearchTest, ScanFromEndOfBufferFindsNothing) {
    for (int modes : {0, MODE_MAGIC}) {
        settext("needle\nhay");
        curbp->modes = modes;
        curwp->dot_line = curbp->header;
        curwp->dot_offset = 0;
        pat = "needle";
        ASSERT_EQ(mcstr(), STATUS_TRUE);
        EXPECT_EQ(forwhunt(STATUS_FALSE, 1), STATUS_FALSE);
        EXPECT_EQ(curwp->dot_line, curbp->header);
    }
}

TEST_F(SearchTest, EmptyBufferAndNoPattern) {
    EXPECT_EQ(forwhunt(STATUS_FALSE, 1), STATUS_FALSE);
    EXPECT_EQ(message(), "No pattern set");
    // Both hunts now have a pattern, so a failure means no match; the status is the same as
    // without a pattern, and only the message differs.
    pat = "x";
    tap = "x";
    EXPECT_EQ(forwhunt(STATUS_FALSE, 1), STATUS_FALSE);
    EXPECT_EQ(message(), "Not found");
    EXPECT_EQ(backhunt(STATUS_FALSE, 1), STATUS_FALSE);
}

TEST_F(SearchTest, DisplayFormOfPatterns) {
    struct Case {
        std::string pattern;
        std::string shown;
        bool whole;
    } cases[] = {
        {std::string(70, 'p'), std::string(61, 'p') + "$", false},
        {std::string(61, 'p'), std::string(61, 'p') + "$", false},
        {std::string(60, 'p'), std::string(60, 'p'), true},
        {"50%", "50%%", true},
        {"a\tb\nc\x7f", "a^Ib<NL>c^?", true},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(expandp(c.pattern, out, 64), c.whole);
        EXPECT_EQ(out, c.shown);
    }
}

TEST_F(SearchTest, PromptShowsOldPattern) {
    settext("50% off");
    type("\x13" "50%\x1b");
    type("\x13");
    snapshot();
    type("\x1b");
    run();
    // The percent sign appears once here, although expandp doubles it.
    EXPECT_EQ(scripted.snapshots[0], "Search [50%]<META>:");
}

}  // namespace
