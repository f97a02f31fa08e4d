// The screen in a UTF-8 locale: rows hold characters by their widths,
// wide characters are never split, stray bytes and unprintable characters
// show escaped, and only changed stretches are sent. What the terminal
// shows is read from the physical image; the end-to-end tests read a real
// terminal's screen.
#include "support/editor.h"

#include <string>

#include "screen/display.h"
#include "screen/tcap.h"
#include "text/line.h"

namespace {

#define NICHI "\xe6\x97\xa5"  // a CJK ideograph, two columns wide
#define HON "\xe6\x9c\xac"
#define GO "\xe8\xaa\x9e"
#define ACUTE "\xcc\x81"  // a combining mark

using Utf8Display = Utf8EditorTest;

// A physical row as text, trailing blanks removed.
std::string shownrow(int r) {
    std::string s = celltext(pscreen[r]);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

TEST_F(Utf8Display, RowsShowCharactersInTheirColumns) {
    struct Case {
        std::string line;
        std::string shown;
        int endcol;  // the cursor's column with dot at the end of the line
    } cases[] = {
        {"caf\xc3\xa9", "caf\xc3\xa9", 4},
        {NICHI HON GO, NICHI HON GO, 6},
        {"a\xf0\x9f\x98\x80" "b", "a\xf0\x9f\x98\x80" "b", 4},
        {"e" ACUTE "x", "e" ACUTE "x", 2},
        {ACUTE "x", " " ACUTE "x", 2},                 // a mark with nothing to go with gets a blank
        {"a\x80" "b", "a\\200b", 6},                   // stray bytes escaped
        {"\xc3z", "\\303z", 5},
        {"\xff", "\\377", 4},
        {"\xc2\x85", "\\302\\205", 8},                 // a C1 control: both its bytes
        {"\t" NICHI, "        " NICHI, 10},
        {"\x01\xc3\xa9", "^A\xc3\xa9", 3},
        // marks beyond what a cell holds are left out whole: no byte of a
        // character is sent alone
        {"\xc3\xa9" ACUTE ACUTE ACUTE ACUTE ACUTE ACUTE ACUTE "x", "\xc3\xa9" ACUTE ACUTE ACUTE ACUTE ACUTE ACUTE "x", 2},
        {"e" ACUTE ACUTE ACUTE ACUTE ACUTE ACUTE ACUTE "\xe2\x83\x9d" "x", "e" ACUTE ACUTE ACUTE ACUTE ACUTE ACUTE "x", 2},
    };
    for (const Case& c : cases) {
        settext(c.line);
        curwp->dot_offset = static_cast<int>(c.line.size());
        update(false);
        EXPECT_EQ(shownrow(0), c.shown) << c.line;
        EXPECT_EQ(curcol, c.endcol) << c.line;
    }
}

TEST_F(Utf8Display, WideCharacterIsNotSplitAtTheEdges) {
    std::string a77(77, 'a'), a78(78, 'a'), a79(79, 'a');
    struct Case {
        std::string line;
        std::string shown;
    } cases[] = {
        {a79 + NICHI, a79 + "$"},
        {a78 + NICHI, a78 + NICHI},
        {a78 + NICHI "b", a78 + " $"},
        {a77 + NICHI "b", a77 + NICHI "b"},
        {a77 + NICHI "bc", a77 + NICHI "$"},
    };
    for (const Case& c : cases) {
        settext(c.line);
        update(false);
        EXPECT_EQ(shownrow(0), c.shown) << c.line.substr(77);
    }
}

// A line scrolled sideways: a wide character cut by the left edge leaves
// a blank, and dot on a wide character the '$' would hide scrolls too.
TEST_F(Utf8Display, SidewaysScrollKeepsWideCharactersWhole) {
    std::string wides;
    for (int i = 0; i < 60; ++i)
        wides += NICHI;
    std::string shown = "$ ";
    for (int i = 0; i < 23; ++i)
        shown += NICHI;
    settext("x" + wides);
    curwp->dot_offset = curwp->dot_line->used;
    update(false);
    EXPECT_EQ(lbound, 73);
    EXPECT_EQ(shownrow(0), shown);

    std::string line = std::string(78, 'a') + NICHI "b";
    settext(line);
    curwp->dot_offset = 78;
    update(false);
    EXPECT_EQ(lbound, 73);
    EXPECT_EQ(shownrow(0), "$aaaa" NICHI "b");
    EXPECT_EQ(curcol - lbound, 5);
    curwp->dot_offset = 77;
    curwp->flags |= WIN_MOVE;
    update(false);
    EXPECT_EQ(lbound, 0);
    EXPECT_EQ(shownrow(0), std::string(78, 'a') + " $");
}

TEST_F(Utf8Display, OnlyTheChangedCharacterIsSent) {
    struct Case {
        std::string before, after;
        long written;  // bytes sent for the change
    } cases[] = {
        {NICHI HON GO " and more", NICHI GO GO " and more", 3},
        {HON NICHI "x", NICHI NICHI "x", 3},            // the left of two wide characters
        {"e" ACUTE "x", "e" ACUTE ACUTE "x", 5},        // a mark joins its character's cell
        {NICHI "x", "ab" "x", 2},
    };
    for (const Case& c : cases) {
        settext(c.before);
        update(false);
        scripted.reset_counts();
        settext(c.after);
        update(false);
        EXPECT_EQ(scripted.written, c.written) << c.after;
        EXPECT_EQ(shownrow(0), c.after);
        EXPECT_EQ(celltext(pscreen[0]), celltext(vscreen[0]));
    }
}

TEST_F(Utf8Display, ModeLineCountsColumnsOfNames) {
    curbp->name = NICHI HON;
    curbp->file_name = "caf\xc3\xa9.txt";
    curwp->flags |= WIN_MODE;
    update(false);
    std::string head = "== VedraWrite " VEDRA_VERSION " () == " NICHI HON " == File: caf\xc3\xa9.txt ";
    int headcols = static_cast<int>(head.size()) - 2 - 1;  // the ideographs take 2 columns for 3 bytes, the e 1 for 2
    EXPECT_EQ(shownrow(22), head + std::string(80 - headcols, '='));
}

TEST_F(Utf8Display, MessageLineCountsColumnsAndCutsWideCharactersWhole) {
    mlwrite("%s", NICHI "e" ACUTE);
    EXPECT_EQ(ttcol, 3);
    std::string forty;
    for (int i = 0; i < 40; ++i)
        forty += NICHI;
    scripted.reset_counts();
    mlwrite("%s", forty);
    EXPECT_EQ(ttcol, mlend());
    EXPECT_EQ(scripted.written, 39 * 3 + 1);  // 39 fit; a blank takes the last column
    mlwrite("%s", "\xc3" "x");
    EXPECT_EQ(ttcol, 5);
}

}  // namespace
