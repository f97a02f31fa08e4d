/*
 * Draws the editor's screen on a scripted terminal and checks both what is shown and how much
 * output it took. A test changes the text, the dot or a window's flags, calls update, and then
 * reads rows back or looks at the terminal's counters for written characters, erases, moves and
 * clears. Tests of output cost first draw a settled screen and reset the counters, so that only
 * the second update is measured. The expected positions rest on a screen 80 columns wide with 22
 * text rows, one mode line and a message line.
 */
#include "support/editor.h"

#include <fstream>
#include <string>

#include "screen/display.h"
#include "screen/tcap.h"
#include "text/line.h"

namespace {

using DisplayTest = EditorTest;

std::string modefill(std::string head, char fill, int cols = 80) {
    // resize pads a short head with the fill character and would cut one longer than cols.
    head.resize(cols, fill);
    return head;
}

TEST_F(DisplayTest, FirstScreenShowsModeLineInReverse) {
    update(false);
    // The message line is not part of vscreen, so its 23 rows are 22 of text and the mode line, at
    // index 22.
    EXPECT_EQ(static_cast<int>(vscreen.size()), 23);
    EXPECT_EQ(curwp->rows, 22);
    EXPECT_EQ(row(22), modefill("== VedraWrite " VEDRA_VERSION " () == main ==", '='));
    EXPECT_EQ(scripted.reversed[22], std::string(80, 'R'));
    EXPECT_EQ(scripted.clears, 1);
    EXPECT_EQ(scripted.row, 0);
    EXPECT_EQ(scripted.col, 0);
}

// The help file's title and the manual page's header name the version the
// build shows.
TEST_F(DisplayTest, DocumentsNameTheVersionOfTheBuild) {
    for (const char* file : {"/doc/vedra.hlp", "/doc/vedra.1"}) {
        std::ifstream in(std::string(VEDRA_SOURCE_DIR) + file);
        std::string first;
        ASSERT_TRUE(std::getline(in, first)) << "cannot read " << file;
        EXPECT_NE(first.find("Vedra " VEDRA_VERSION), std::string::npos) << file << ": " << first;
    }
}

TEST_F(DisplayTest, ModeLineListsModesInBitOrderAndFileName) {
    curbp->modes = MODE_MAGIC | MODE_WRAP | MODE_CMODE | MODE_SPELL | MODE_EXACT | MODE_VIEW | MODE_OVER;
    // The modes are written directly here, so the test itself must flag the mode line for
    // redrawing.
    curwp->flags |= WIN_MODE;
    update(false);
    EXPECT_EQ(row(22), modefill("== VedraWrite " VEDRA_VERSION " (WRAP CMODE SPELL EXACT VIEW OVER MAGIC) == main ==", '='));
    curbp->modes = MODE_WRAP;
    curbp->file_name = "notes.txt";
    curwp->flags |= WIN_MODE;
    update(false);
    EXPECT_EQ(row(22), modefill("== VedraWrite " VEDRA_VERSION " (WRAP) == main == File: notes.txt ", '='));
}

TEST_F(DisplayTest, OverlongModeLineEndsWithDollar) {
    curbp->file_name = std::string(100, 'f');
    curwp->flags |= WIN_MODE;
    update(false);
    EXPECT_EQ(row(22).size(), 80u);
    EXPECT_EQ(row(22).back(), '$');
}

TEST_F(DisplayTest, NonCurrentModeLineFillDependsOnReverseVideo) {
    curbp->flags |= BUF_CHANGED;
    Window* other = new Window;
    curwp->next = other;
    *other = *curwp;
    other->next = nullptr;
    ++curbp->window_count;
    curwp->rows = 10;
    // The first window has rows 0 to 9 and its mode line at 10. The second starts at 11 with 11
    // rows, which puts its mode line at 22.
    other->top_row = 11;
    other->rows = 11;
    revexist = 0;
    modeline(other);
    EXPECT_EQ(celltext(vscreen[22]),
              modefill("-* VedraWrite " VEDRA_VERSION " () -- main --", '-'));
    revexist = 1;
    modeline(other);
    EXPECT_EQ(celltext(vscreen[22]),
              modefill(" * VedraWrite " VEDRA_VERSION " ()    main   ", ' '));
}

TEST_F(DisplayTest, TabsControlsAndHighBytes) {
    settext(std::string("\t\x01x\x7f\xe9"));
    update(false);
    EXPECT_EQ(row(0), "        ^Ax^?\xe9");
}

// Terminals may take bytes 0x80 to 0x9F for controls: they show escaped,
// four columns wide.
TEST_F(DisplayTest, C1BytesShowEscaped) {
    // The literal is split because b is a hex digit and would be read into the escape. The dot on
    // b shows at column 5: one column for a and four for \233.
    settext(std::string("a\x9b" "b\x80\x9f\xa0"));
    curwp->dot_offset = 2;
    update(false);
    EXPECT_EQ(row(0), "a\\233b\\200\\237\xa0");
    EXPECT_EQ(scripted.col, 5);
}

TEST_F(DisplayTest, ControlsInNamesShowAsCaretForms) {
    curbp->name = "b\tx";
    // Sent raw, the escape sequence in this name would clear many terminals; in caret form it is
    // ordinary text.
    curbp->file_name = "a\x1b[2J\x9b";
    curwp->flags |= WIN_MODE;
    update(false);
    EXPECT_EQ(row(22), modefill("== VedraWrite " VEDRA_VERSION " () == b^Ix == File: a^[[2J\\233 ", '='));
}

TEST_F(DisplayTest, LongLineShowsDollarInLastColumn) {
    settext(std::string(100, 'a'));
    update(false);
    EXPECT_EQ(row(0), std::string(79, 'a') + "$");
}

TEST_F(DisplayTest, SidewaysScrollOfDotLine) {
    std::string line;
    for (int i = 0; i < 200; ++i)
        line += static_cast<char>('a' + i % 26);
    settext(line + "\nshort");
    curwp->dot_offset = 78;
    update(false);
    EXPECT_EQ(row(0), line.substr(0, 79) + "$");
    EXPECT_EQ(scripted.col, 78);

    // Column 79 is taken by the dollar sign, so a dot there shifts the row. With lbound 73 the dot
    // shows at 79 - 73 = 6, and dollar signs cover both edges.
    curwp->dot_offset = 79;
    update(false);
    EXPECT_EQ(row(0), "$" + line.substr(74, 78) + "$");
    EXPECT_EQ(scripted.col, 6);
    EXPECT_EQ(lbound, 73);

    // The shift moves in steps of 64, not with each character: offset 143 still fits at column 70,
    // while 144 takes lbound from 73 to 137.
    curwp->dot_offset = 143;
    update(false);
    EXPECT_EQ(lbound, 73);
    EXPECT_EQ(scripted.col, 70);
    curwp->dot_offset = 144;
    update(false);
    EXPECT_EQ(lbound, 137);

    // Only the line with the dot is shifted, so leaving it must restore its row and bring lbound
    // back to 0.
    curwp->dot_line = curwp->dot_line->next;
    curwp->dot_offset = 0;
    update(false);
    EXPECT_EQ(row(0), line.substr(0, 79) + "$");
    EXPECT_EQ(lbound, 0);
}

TEST_F(DisplayTest, SidewaysScrollKeepsTabStopsOfTheLine) {
    std::string line = std::string(85, 'x') + "\tY";
    settext(line);
    curwp->dot_offset = static_cast<int>(line.size());
    update(false);
    // The tab runs from line column 85 to 88, so Y is at line column 88.
    EXPECT_EQ(lbound, 73);
    // The dollar sign covers line column 73, so columns 74 to 84 give eleven x. The tab fills
    // three columns; counted from the screen's edge it would fill four, from 12 to 15.
    EXPECT_EQ(row(0), "$" + std::string(11, 'x') + "   Y");
}

// Going from six characters to two leaves four blanks, which one erase replaces. Going from five
// leaves three, and those are written out.
TEST_F(DisplayTest, ErasesToEndOfLineOnlyForFourOrMoreBlanks) {
    settext("abcdef");
    update(false);
    scripted.reset_counts();
    settext("ab");
    update(false);
    EXPECT_EQ(row(0), "ab");
    EXPECT_EQ(scripted.eeols, 1);
    EXPECT_EQ(scripted.written, 0);

    settext("abcde");
    update(false);
    scripted.reset_counts();
    settext("ab");
    update(false);
    EXPECT_EQ(row(0), "ab");
    EXPECT_EQ(scripted.eeols, 0);
    EXPECT_EQ(scripted.written, 3);
}

// Inserting X at column 6 shifts the rest of the line, so columns 6 to 11 differ and the first six
// characters are not sent again.
TEST_F(DisplayTest, OnlyTheDifferingStretchIsSent) {
    settext("hello world");
    update(false);
    scripted.reset_counts();
    curbp->flags |= BUF_CHANGED;  // the mode line stays as it is
    curwp->dot_offset = 6;
    linsert(1, 'X');
    update(false);
    EXPECT_EQ(row(0), "hello Xworld");
    EXPECT_EQ(scripted.written, 6);  // "Xworld"
    EXPECT_EQ(scripted.flushes, 1);
}

TEST_F(DisplayTest, CursorMotionAloneRendersNothing) {
    settext("one\ntwo\nthree");
    update(false);
    scripted.reset_counts();
    curwp->dot_line = curwp->dot_line->next;
    curwp->flags |= WIN_MOVE;
    update(false);
    EXPECT_EQ(scripted.written, 0);
    EXPECT_EQ(scripted.moves, 1);
    EXPECT_EQ(scripted.row, 1);
}

TEST_F(DisplayTest, ReverseStateChangeRewritesWholeRow) {
    update(false);
    scripted.reset_counts();
    // The characters of the row are unchanged, so only the lost flag can cause the 80 cells to be
    // written again.
    vscreen[22].flags &= ~ROW_REVERSED;  // the terminal lost the reverse row
    curwp->flags |= WIN_MODE;
    update(false);
    EXPECT_EQ(scripted.written, 80);
    EXPECT_EQ(scripted.reversed[22], std::string(80, 'R'));
}

TEST_F(DisplayTest, GarbageRepaintsAndClearsMessage) {
    settext("text");
    update(false);
    mlwrite("hello");
    EXPECT_EQ(mpresf, 1);
    scripted.reset_counts();
    sgarbf = 1;
    update(false);
    EXPECT_EQ(scripted.clears, 1);
    EXPECT_EQ(mpresf, 0);
    EXPECT_EQ(row(0), "text");
    EXPECT_EQ(message(), "");
}

TEST_F(DisplayTest, ReframeByForceRow) {
    std::string text;
    for (int i = 1; i <= 100; ++i)
        text += "line" + std::to_string(i) + "\n";
    settext(text);
    struct Case {
        int force;
        int expect_row;
    } cases[] = {{0, 11}, {1, 0}, {-1, 21}, {30, 21}, {-30, 0}, {5, 4}};
    for (const Case& c : cases) {
        Line* lp = curbp->header->next;
        for (int i = 1; i < 50; ++i)
            lp = lp->next;
        curwp->dot_line = lp;
        curwp->force_row = c.force;
        curwp->flags |= WIN_FORCE;
        update(false);
        EXPECT_EQ(row(c.expect_row), "line50") << "force " << c.force;
    }
    curwp->dot_line = curbp->header->next->next->next;
    curwp->flags |= WIN_FORCE;
    update(false);
    EXPECT_EQ(row(0), "line1");
    EXPECT_EQ(row(2), "line3");
}

TEST_F(DisplayTest, WithoutEraseCapabilityBlanksAreWritten) {
    eolexist = 0;
    settext("abcdefgh");
    update(false);
    scripted.reset_counts();
    settext("a");
    update(false);
    EXPECT_EQ(row(0), "a");
    EXPECT_EQ(scripted.eeols, 0);
    EXPECT_EQ(scripted.written, 7);

    scripted.reset_counts();
    mlwrite("msg");
    EXPECT_EQ(message(), "msg");
    EXPECT_EQ(scripted.eeols, 0);
    // Clearing the message line takes 79 written blanks when there is no erase, and the three
    // letters follow.
    EXPECT_EQ(scripted.written, 79 + 3);
}

}  // namespace
