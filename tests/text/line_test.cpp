/*
 * Checks the primitives that insert, split, join and delete text in a buffer, and the kill buffer
 * and yank beside them. Lines form a ring closed by the buffer's header, which also stands for the
 * end of the buffer, so a dot on the header is a valid place to insert. A change may put a line
 * into a new record, so the tests look lines up again by number and check that windows, marks and
 * saved positions have followed. Tests either call the primitives at a dot they set by hand or
 * send keystrokes, then compare the text, the positions and often the record sizes.
 */
#include "support/editor.h"

#include <cstring>
#include <functional>

#include "core.h"
#include "text/line.h"
#include "text/linepool.h"

namespace {

// Helpers that build positions directly, so that a test can put dots and marks where no command
// has to take them first.
class LineTest : public EditorTest {
protected:
    // A second window on the current buffer, below the first.
    Window* secondwindow(Line* dot, int offset) {
        // The window is linked in by hand, and the buffer's window count must go up with it: with
        // two windows on a buffer a change is flagged differently from a change with one.
        Window* wp = new Window;
        wp->buffer = curbp;
        wp->top_line = curbp->header->next;
        wp->dot_line = dot;
        wp->dot_offset = offset;
        curwp->rows = 10;
        wp->top_row = 11;
        wp->rows = 11;
        curwp->next = wp;
        ++curbp->window_count;
        return wp;
    }
    // Counts from 1. One past the last line gives the header, since the ring closes there, and in
    // an empty buffer line(1) is the header too; larger numbers go round again.
    Line* line(int n) {
        Line* lp = curbp->header->next;
        while (--n > 0)
            lp = lp->next;
        return lp;
    }
    void setdot(int lineno, int offset) {
        curwp->dot_line = line(lineno);
        curwp->dot_offset = offset;
    }
};

// Sizes round up to a multiple of 16, with 16 as the least even for no text: 17 becomes 32, while
// 40000 is 2500 times 16 and stays.
TEST_F(LineTest, AllocationRoundsTextAreaToSixteen) {
    struct Case {
        int used, size;
    } cases[] = {{0, 16}, {1, 16}, {16, 16}, {17, 32}, {40000, 40000}};
    for (const Case& c : cases) {
        Line* lp = lalloc(c.used);
        ASSERT_NE(lp, nullptr);
        EXPECT_EQ(lsize(lp), c.size) << c.used;
        EXPECT_EQ(lp->used, c.used);
        lrelease(lp);
    }
}

TEST_F(LineTest, AppendedLinesGoBeforeTheGivenLine) {
    settext("mid");
    // The new line goes before the one given, so passing the header, as below, appends at the end
    // of the buffer.
    Line* first = lappend(line(1), "first");
    Line* last = lallocfit(9);
    ASSERT_NE(last, nullptr);
    std::memcpy(last->text, "last line", 9);
    llinkbefore(last, curbp->header);
    Line* empty = lappend(curbp->header, "");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(empty, nullptr);
    // The closing newline is the empty last line: text() puts newlines between lines, not after
    // the last.
    EXPECT_EQ(text(), "first\nmid\nlast line\n");
    EXPECT_EQ(lsize(first), 16);  // room to grow
    EXPECT_EQ(lsize(last), 9);    // no room at all
    EXPECT_EQ(empty->used, 0);
    EXPECT_EQ(curbp->header->prev, empty);
}

// Lines read from a file have no size field: every change keeps the text,
// the windows on it and the memory it takes.
TEST_F(LineTest, EditsInLinesReadFromAFileKeepTextWindowsAndMemory) {
    // The other window's dot starts at offset 5 of the first line in each case. Deleting 2 bytes
    // at 1 takes it to 3; the kill from 4 removes the byte it stands on, so it falls back to 4;
    // the split at 2 sends it to the second line at 5 - 2 = 3.
    struct Case {
        const char* name;
        int offset;  // dot's offset in the first line
        std::function<int()> edit;
        const char* text;
        int other_line, other_offset;  // where the other window's dot ends
    } cases[] = {
        {"delete", 1, [] { return ldelete(2, false); }, "adef\nghi", 1, 3},
        {"kill across the line end", 4, [] { return ldelete(4, true); }, "abcdhi", 1, 4},
        {"insert", 3, [] { return linsert(1, 'X'); }, "abcXdef\nghi", 1, 6},
        {"split", 2, lnewline, "ab\ncdef\nghi", 2, 3},
        {"split at the start", 0, lnewline, "\nabcdef\nghi", 2, 5},
        {"join", 6, ldelnewline, "abcdefghi", 1, 5},
    };
    settext("");
    Window* other = secondwindow(curbp->header, 0);
    // Taken with no text in the buffer and the second window already made, so a later difference
    // can come only from line records.
    size_t before = poolinuse();
    for (const Case& c : cases) {
        // Built with lallocfit so that the records have no spare room, as lines read from a file
        // have.
        for (std::string_view t : {"abcdef", "ghi"}) {
            Line* lp = lallocfit(static_cast<long>(t.size()));
            ASSERT_NE(lp, nullptr);
            t.copy(lp->text, t.size());
            llinkbefore(lp, curbp->header);
        }
        setdot(1, c.offset);
        // Has to be set anew in each round, because the lines of the round before were released.
        other->dot_line = line(1);
        other->dot_offset = 5;
        ASSERT_EQ(c.edit(), STATUS_TRUE) << c.name;
        EXPECT_EQ(text(), c.text) << c.name;
        EXPECT_EQ(other->dot_line, line(c.other_line)) << c.name;
        EXPECT_EQ(other->dot_offset, c.other_offset) << c.name;
        for (Line* lp = curbp->header->next; lp != curbp->header; lp = lp->next)
            EXPECT_LE(lp->used, lsize(lp)) << c.name;
        settext("");
        EXPECT_EQ(poolinuse(), before) << c.name << ": every record released at its size";
    }
}

// A line read from a file that loses text keeps its record and counts the
// bytes it no longer uses, in one byte or, from 255 on, in five: text put
// back goes in where it stands.
TEST_F(LineTest, ReadLineThatLosesTextKeepsItsRoom) {
    // 254 and 255 lie on either side of the change from a one-byte count to five bytes. The
    // largest loss still fits: 50 + 300 is below 400.
    for (int lost : {1, 4, 254, 255, 300}) {
        std::string t(400, 'a');
        // A running alphabet rather than one letter, so that bytes put back in the wrong place
        // would show.
        for (size_t i = 0; i < t.size(); ++i)
            t[i] = static_cast<char>('a' + i % 26);
        settext("");
        Line* lp = lallocfit(static_cast<long>(t.size()));
        ASSERT_NE(lp, nullptr);
        t.copy(lp->text, t.size());
        llinkbefore(lp, curbp->header);
        setdot(1, 50);
        ASSERT_EQ(ldelete(lost, false), STATUS_TRUE);
        Line* kept = line(1);  // a copy with a size of its own, once
        EXPECT_TRUE(kept->roomy) << lost;
        EXPECT_EQ(lsize(kept), 400) << lost;
        EXPECT_EQ(kept->used, 400 - lost);
        // Dot is still at 50 after the deletion, so the same bytes go back where they came from.
        ASSERT_EQ(linsertblock(t.substr(50, lost)), STATUS_TRUE);
        EXPECT_EQ(line(1), kept) << lost << ": put back where it stands";
        EXPECT_EQ(text(), t) << lost;
        EXPECT_EQ(lsize(kept), 400) << lost;
        // The line is at 400 of 400 bytes again, so this byte forces a new record.
        ASSERT_EQ(linsert(1, 'x'), STATUS_TRUE);
        EXPECT_NE(line(1), kept) << lost << ": one byte more than the record holds";
        EXPECT_GE(lsize(line(1)), 401);
    }
}

TEST_F(LineTest, TypingIntoEmptyBufferCreatesFirstLine) {
    keys("ab");
    EXPECT_EQ(text(), "ab");
    EXPECT_EQ(curwp->dot_offset, 2);
    EXPECT_EQ(curwp->dot_line->next, curbp->header);
    EXPECT_EQ(row(0), "ab");
}

// A second window on the empty buffer starts on the header too; after the
// first insertion both windows show the new line, also when dot goes back
// to the end of the buffer before the screen is drawn.
TEST_F(LineTest, FirstInsertionIntoEmptyBufferIsEveryWindowsTopLine) {
    keys("\x18" "2");
    ASSERT_EQ(curwp->top_line, curbp->header);
    // Both windows must start on the header, or the checks below would not show that each was
    // moved off it.
    ASSERT_EQ(wheadp->next->top_line, curbp->header);
    keys("ab\x1b>");
    EXPECT_EQ(wheadp->top_line, curbp->header->next);
    EXPECT_EQ(wheadp->next->top_line, curbp->header->next);
    EXPECT_EQ(row(0), "ab");
    EXPECT_EQ(row(11), "ab");
}

// The 17th byte does not fit, so the line gets a new record and the old pointer is no longer the
// line. The other dot, on 'c' at 12, must move both to the new record and on to 13.
TEST_F(LineTest, FullLineIsCopiedAndOtherWindowKeepsItsCharacter) {
    settext("0123456789abcdef");  // exactly fills a 16-byte text area
    Window* other = secondwindow(line(1), 12);
    Line* before = line(1);
    setdot(1, 4);
    ASSERT_EQ(linsert(1, 'X'), STATUS_TRUE);
    EXPECT_EQ(text(), "0123X456789abcdef");
    EXPECT_NE(line(1), before);
    EXPECT_EQ(other->dot_line, line(1));
    EXPECT_EQ(lgetc(other->dot_line, other->dot_offset), 'c');
    EXPECT_EQ(curwp->dot_offset, 5);
}

// The first change to an unmodified buffer also asks for the mode line, as the buffer becomes
// changed; the second needs only WIN_EDIT. Once two windows show the buffer, both get WIN_HARD
// instead.
TEST_F(LineTest, ChangeFlagsOneWindowAsEditTwoAsHard) {
    settext("abc");
    curwp->flags = 0;
    curbp->flags = 0;
    linsert(1, 'x');
    EXPECT_EQ(curwp->flags, WIN_EDIT | WIN_MODE);
    EXPECT_TRUE(curbp->flags & BUF_CHANGED);
    curwp->flags = 0;
    linsert(1, 'y');
    EXPECT_EQ(curwp->flags, WIN_EDIT);
    Window* other = secondwindow(line(1), 0);
    curwp->flags = other->flags = 0;
    linsert(1, 'z');
    EXPECT_EQ(curwp->flags, WIN_HARD);
    EXPECT_EQ(other->flags, WIN_HARD);
}

// Only the dot of the window that inserts moves past the new text. Its mark and the other dot,
// also at 2, stay there, while the mark at 3 lies beyond the insertion and moves to 5.
TEST_F(LineTest, PositionsAtInsertionPointStayBeforeInsertedText) {
    settext("abcd");
    Window* other = secondwindow(line(1), 2);
    other->mark_line = line(1);
    other->mark_offset = 3;
    curwp->mark_line = line(1);
    curwp->mark_offset = 2;
    setdot(1, 2);
    linsert(2, '-');
    EXPECT_EQ(text(), "ab--cd");
    EXPECT_EQ(curwp->dot_offset, 4);
    EXPECT_EQ(curwp->mark_offset, 2);
    EXPECT_EQ(other->dot_offset, 2);
    EXPECT_EQ(other->mark_offset, 5);
}

// Dot goes to the start of the second half either way: before \"abc\" after the first split, and
// on a new empty line after the second.
TEST_F(LineTest, SplittingAtStartAndEnd) {
    settext("abc");
    setdot(1, 0);
    ASSERT_EQ(lnewline(), STATUS_TRUE);
    EXPECT_EQ(text(), "\nabc");
    EXPECT_EQ(dotline(), 2);
    EXPECT_EQ(dotoffset(), 0);
    setdot(2, 3);
    ASSERT_EQ(lnewline(), STATUS_TRUE);
    EXPECT_EQ(text(), "\nabc\n");
    EXPECT_EQ(dotline(), 3);
    EXPECT_EQ(curwp->dot_line->used, 0);
}

// A mark before the split stays put. One after it moves to the new line less the split offset: 2
// in \"def\", split at 1, becomes 1 in \"ef\", still on the 'f'.
TEST_F(LineTest, SplitMovesMarksByTheirSide) {
    settext("abcdef");
    curwp->mark_line = line(1);
    curwp->mark_offset = 1;
    setdot(1, 3);
    lnewline();
    EXPECT_EQ(text(), "abc\ndef");
    EXPECT_EQ(curwp->mark_line, line(1));
    EXPECT_EQ(curwp->mark_offset, 1);
    curwp->mark_line = line(2);
    curwp->mark_offset = 2;
    setdot(2, 1);
    lnewline();
    EXPECT_EQ(curwp->mark_line, line(3));
    EXPECT_EQ(curwp->mark_offset, 1);
}

TEST_F(LineTest, DeletingAcrossLineEndJoinsAndKills) {
    settext("abcde\nxyz");
    setdot(1, 3);
    // Empties the kill buffer, so that the walk below yields this deletion alone. The line end
    // counts as one of the 3 bytes.
    kdelete();
    ASSERT_EQ(ldelete(3, true), STATUS_TRUE);
    EXPECT_EQ(text(), "abcxyz");
    std::string killed;
    kwalk([&](int c) { killed += static_cast<char>(c); });
    EXPECT_EQ(killed, "de\n");
}

// Removing the end of an empty last line removes the line and leaves dot on the header, where a
// further deletion has nothing to take and returns STATUS_FALSE.
TEST_F(LineTest, DeletingLineEndOfLastLine) {
    settext("ab\n");  // the last line is empty
    setdot(2, 0);
    curbp->flags = 0;
    EXPECT_EQ(ldelete(1, false), STATUS_TRUE);
    EXPECT_EQ(text(), "ab");
    EXPECT_EQ(curwp->dot_line, curbp->header);
    EXPECT_EQ(ldelete(1, false), STATUS_FALSE);

    // After the last byte of a last line that has text, deleting the line end succeeds and kills a
    // newline but leaves the buffer as it was, so a count of 2 kills two newlines.
    setdot(1, 2);
    curbp->flags = 0;
    kdelete();
    EXPECT_EQ(ldelete(2, true), STATUS_TRUE);
    EXPECT_EQ(text(), "ab");
    EXPECT_FALSE(curbp->flags & BUF_CHANGED) << "nothing changed";
    std::string killed;
    kwalk([&](int c) { killed += static_cast<char>(c); });
    EXPECT_EQ(killed, "\n\n");
}

// The 4 joined bytes fit the first line's 16, so its record stays and the other dot becomes 2 + 1
// = 3. Then 10 + 10 bytes do not fit, both records go, and every position on either must move:
// offset 4 of the second line becomes 14, the 'e'.
TEST_F(LineTest, JoinKeepsBlockWhenRoomElseReplacesBoth) {
    settext("ab\ncd");
    Line* first = line(1);
    Window* other = secondwindow(line(2), 1);
    setdot(1, 2);
    ASSERT_EQ(ldelnewline(), STATUS_TRUE);
    EXPECT_EQ(text(), "abcd");
    EXPECT_EQ(line(1), first);
    EXPECT_EQ(other->dot_line, first);
    EXPECT_EQ(other->dot_offset, 3);

    settext("0123456789\nabcdefghij");
    Window* third = other;
    third->dot_line = line(2);
    third->dot_offset = 4;
    third->top_line = line(2);
    curwp->mark_line = line(1);
    curwp->mark_offset = 7;
    setdot(1, 10);
    ASSERT_EQ(ldelnewline(), STATUS_TRUE);
    EXPECT_EQ(text(), "0123456789abcdefghij");
    EXPECT_EQ(third->top_line, line(1));
    EXPECT_EQ(third->dot_line, line(1));
    EXPECT_EQ(lgetc(third->dot_line, third->dot_offset), 'e');
    EXPECT_EQ(curwp->mark_offset, 7);
    EXPECT_EQ(curwp->dot_offset, 10);
}

// The buffer's saved dot and mark follow a change as the windows' do.
TEST_F(LineTest, ChangesMoveTheBuffersSavedDotAndMark) {
    // The saved dot goes from 2 on the second line to 3 + 2 = 5 in the join, then to 3 when two
    // bytes before it go. The mark at 1 lies inside those two bytes and falls back to 0.
    settext("one\ntwo");
    curbp->dot_line = line(2);
    curbp->dot_offset = 2;
    curbp->mark_line = line(1);
    curbp->mark_offset = 1;
    setdot(1, 3);
    ASSERT_EQ(ldelete(1, false), STATUS_TRUE);  // joins the lines
    EXPECT_EQ(curbp->dot_line, line(1));
    EXPECT_EQ(curbp->dot_offset, 5);
    setdot(1, 0);
    ASSERT_EQ(ldelete(2, false), STATUS_TRUE);
    EXPECT_EQ(curbp->mark_line, line(1));
    EXPECT_EQ(curbp->mark_offset, 0);
    EXPECT_EQ(curbp->dot_offset, 3);
}

// Both the whole length and the two halves, 35000 and 35001, are more than a signed 16-bit number
// holds.
TEST_F(LineTest, LongLinesBeyondSixteenBits) {
    settext("");
    ASSERT_EQ(linsert(70000, 'a'), STATUS_TRUE);
    ASSERT_EQ(linsert(1, 'b'), STATUS_TRUE);
    EXPECT_EQ(curwp->dot_line->used, 70001);
    EXPECT_EQ(curwp->dot_offset, 70001);
    curwp->dot_offset = 35000;
    ASSERT_EQ(lnewline(), STATUS_TRUE);
    EXPECT_EQ(line(1)->used, 35000);
    EXPECT_EQ(line(2)->used, 35001);
}

TEST_F(LineTest, LongLinesGrowByAQuarterShortOnesBySixteen) {
    settext("");
    linsert(16, 'a');  // exactly fills its 16-byte text area
    linsert(1, 'b');
    EXPECT_EQ(lsize(curwp->dot_line), 32);
    linsert(1000 - 17, 'c');
    int size = lsize(curwp->dot_line);
    // Sized from the room there is now, so that the line outgrows its record by one byte whatever
    // its size. The new record must have at least a fifth to spare: 1009 bytes would need 1009 +
    // 201 = 1210.
    linsert(size - curwp->dot_line->used + 1, 'd');  // one more than fits
    EXPECT_GE(lsize(curwp->dot_line), curwp->dot_line->used + curwp->dot_line->used / 5);
    EXPECT_EQ(curwp->dot_offset, curwp->dot_line->used);
}

TEST_F(LineTest, LineThatWouldOutgrowItsLengthFieldIsRefused) {
    settext("abc");
    curwp->dot_offset = 1;
    // The count alone still fits an int. The refusal must leave the text as it was, and the
    // message is compared by its beginning only.
    EXPECT_EQ(linsert(0x7FFFFFF0, 'x'), STATUS_FALSE);
    EXPECT_EQ(text(), "abc");
    EXPECT_EQ(message().rfind("Cannot allocate ", 0), 0u) << message();
}

TEST_F(LineTest, InsertSpaceLeavesDotBeforeSpaces) {
    settext("ab");
    setdot(1, 1);
    // The literals are kept apart because a hex escape takes as many hex digits as follow:
    // \"\\x1b3\" would be read as one number.
    keys("\x1b" "3" "\x03");  // escape 3 control-C
    EXPECT_EQ(text(), "a   b");
    EXPECT_EQ(dotoffset(), 1);
}

// At the end of the buffer the spaces make a new third line, and dot ends on its start, no longer
// on the header. A count of 0 changes nothing.
TEST_F(LineTest, InsertSpaceAtLineEndsAndBufferEnd) {
    struct Case {
        int line, offset;     // dot before the command; line 3 is the end of the buffer
        const char* keys;
        const char* after;
        int dotline, dotoffset;
    } cases[] = {
        {1, 0, "\x1b" "2" "\x03", "  ab\ncd", 1, 0},
        {2, 2, "\x03", "ab\ncd ", 2, 2},
        {3, 0, "\x1b" "2" "\x03", "ab\ncd\n  ", 3, 0},
        {1, 1, "\x1b" "0" "\x03", "ab\ncd", 1, 1},
    };
    for (const Case& c : cases) {
        settext("ab\ncd");
        curwp->dot_line = c.line == 3 ? curbp->header : line(c.line);
        curwp->dot_offset = c.offset;
        keys(c.keys);
        EXPECT_EQ(text(), c.after) << c.keys;
        EXPECT_EQ(dotline(), c.dotline) << c.keys;
        EXPECT_EQ(dotoffset(), c.dotoffset) << c.keys;
    }
}

// The calls made directly are refused as well as the key, so the mode is checked in the primitives
// and not just where keys are handled.
TEST_F(LineTest, ViewModeRefusesEveryPrimitive) {
    settext("ab");
    curbp->modes |= MODE_VIEW;
    setdot(1, 1);
    EXPECT_EQ(linsert(1, 'x'), STATUS_FALSE);
    EXPECT_EQ(lnewline(), STATUS_FALSE);
    EXPECT_EQ(ldelete(1, false), STATUS_FALSE);
    keys("\x03");
    EXPECT_EQ(text(), "ab");
    EXPECT_EQ(dotoffset(), 1);
    EXPECT_EQ(message(), "[Key illegal in VIEW mode]");
    EXPECT_GT(scripted.beeps, 0);
}

// A block filled exactly stays the only one; the next byte brings the second. After kdelete no
// block is left, and kused stands at KILL_BLOCK, not 0.
TEST_F(LineTest, KillBufferBlocksOf250) {
    for (int i = 0; i < 250; ++i)
        kinsert('a' + i % 26);
    EXPECT_EQ(kbufh, kbufp);
    EXPECT_EQ(kused, 250);
    kinsert('!');
    ASSERT_NE(kbufh->next, nullptr);
    EXPECT_EQ(kbufh->next, kbufp);
    EXPECT_EQ(kused, 1);
    std::string all;
    kwalk([&](int c) { all += static_cast<char>(c); });
    EXPECT_EQ(all.size(), 251u);
    EXPECT_EQ(all.back(), '!');
    kdelete();
    EXPECT_EQ(kbufh, nullptr);
    EXPECT_EQ(kused, KILL_BLOCK);
}

// A newline in the killed text splits the line, so three yanks of \"ab\\nc\" run together as
// \"cab\" at the joins. A count of 0 and an empty kill buffer succeed without a change; a negative
// count fails.
TEST_F(LineTest, YankCountsAndLineBreaks) {
    settext("");
    for (char c : std::string("ab\nc"))
        kinsert(c);
    EXPECT_EQ(yank(STATUS_TRUE, 3), STATUS_TRUE);
    EXPECT_EQ(text(), "ab\ncab\ncab\nc");
    EXPECT_EQ(yank(STATUS_TRUE, 0), STATUS_TRUE);
    EXPECT_EQ(yank(STATUS_TRUE, -1), STATUS_FALSE);
    EXPECT_EQ(text(), "ab\ncab\ncab\nc");
    curbp->modes |= MODE_VIEW;
    EXPECT_EQ(yank(STATUS_FALSE, 1), STATUS_FALSE);
    EXPECT_EQ(message(), "[Key illegal in VIEW mode]");
    curbp->modes = 0;
    kdelete();
    EXPECT_EQ(yank(STATUS_FALSE, 1), STATUS_TRUE);
    EXPECT_EQ(text(), "ab\ncab\ncab\nc");
}

}  // namespace
