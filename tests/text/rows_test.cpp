// The rows of a window: lines broken into screen rows by soft wrap, checked
// against a simple model on random lines and widths in both locales; the
// gutter's width; the top line's number kept as lines come and go.
#include "support/editor.h"

#include <random>
#include <string>
#include <vector>

#include "text/column.h"
#include "text/line.h"
#include "text/rows.h"

namespace {

#define NICHI "\xe6\x97\xa5"  // two columns wide
#define ACUTE "\xcc\x81"      // a combining mark

struct ModelRow {
    int start, end;
};

// The model: every character with its columns, then rows filled greedily;
// a row that cannot take the next character ends after its last space, or
// before that character; a row takes one character at least. A last row
// that is full leaves the line's end to an empty row of its own.
std::vector<ModelRow> modelrows(std::string_view text, int width) {
    struct Ch {
        int off, col, cols;
        bool space;
    };
    std::vector<Ch> chars;
    int col = 0;
    for (size_t off = 0; off < text.size(); off = nextchar(text, off)) {
        int w = charcols(text, off, col);
        chars.push_back({static_cast<int>(off), col, w, text[off] == ' ' || text[off] == '\t'});
        col += w;
    }
    std::vector<ModelRow> rows;
    size_t i = 0;
    int rowstart = 0, rowcol = 0;
    for (;;) {
        size_t j = i;
        size_t afterspace = 0;
        while (j < chars.size() && (j == i || chars[j].col + chars[j].cols - rowcol <= width)) {
            if (chars[j].space)
                afterspace = j + 1;
            ++j;
        }
        if (j == chars.size()) {
            rows.push_back({rowstart, static_cast<int>(text.size())});
            if (col - rowcol >= width && !chars.empty())
                rows.push_back({static_cast<int>(text.size()), static_cast<int>(text.size())});
            return rows;
        }
        size_t next = afterspace > i ? afterspace : j;
        rows.push_back({rowstart, chars[next].off});
        i = next;
        rowstart = chars[i].off;
        rowcol = chars[i].col;
    }
}

std::string randomline(std::mt19937& rng, bool utf8) {
    static const char* const ascii[] = {"a", "b", "word", " ", " ", "\t", "\x01", "xyzzy"};
    static const char* const wide[] = {NICHI, "e" ACUTE, "\xc3\xa9", "\xf0\x9f\x98\x80", "\x80"};
    std::string s;
    int pieces = std::uniform_int_distribution<int>(0, 40)(rng);
    for (int i = 0; i < pieces; ++i) {
        if (utf8 && rng() % 3 == 0)
            s += wide[rng() % 5];
        else
            s += ascii[rng() % 8];
    }
    return s;
}

void checkagainstmodel(bool utf8) {
    std::mt19937 rng(utf8 ? 7 : 3);
    curbp->modes |= MODE_SOFTWRAP;
    for (int trial = 0; trial < 400; ++trial) {
        std::string line = randomline(rng, utf8);
        rowcols = std::uniform_int_distribution<int>(1, 30)(rng);
        filltext(curbp, line);
        Line* lp = curbp->header->next;
        std::vector<ModelRow> want = modelrows(line, rowcols);
        RowSpan r = firstrow(curwp, lp);
        for (size_t k = 0; k < want.size(); ++k) {
            ASSERT_EQ(r.line, lp) << "width " << rowcols << " line '" << line << "' row " << k;
            EXPECT_EQ(r.start, want[k].start) << "width " << rowcols << " line '" << line << "' row " << k;
            EXPECT_EQ(r.end, want[k].end) << "width " << rowcols << " line '" << line << "' row " << k;
            EXPECT_EQ(r.last, k + 1 == want.size()) << "width " << rowcols << " line '" << line << "' row " << k;
            EXPECT_EQ(r.col, linecol(line, r.start));
            if (k + 1 < want.size()) {
                ASSERT_TRUE(nextrow(curwp, &r));
            }
        }
        RowSpan back = lastrow(curwp, lp);
        EXPECT_EQ(back.start, want.back().start);
        for (size_t k = want.size() - 1; k > 0; --k) {
            ASSERT_TRUE(prevrow(curwp, &back));
            EXPECT_EQ(back.start, want[k - 1].start);
        }
    }
}

using RowsTest = EditorTest;
using Utf8RowsTest = Utf8EditorTest;

TEST_F(RowsTest, SoftWrapAgreesWithTheModel) { checkagainstmodel(false); }
TEST_F(Utf8RowsTest, SoftWrapAgreesWithTheModel) { checkagainstmodel(true); }

TEST_F(Utf8RowsTest, BreaksAtSpacesWholeCharactersAndMarks) {
    curbp->modes |= MODE_SOFTWRAP;
    rowcols = 6;
    struct Case {
        std::string line;
        std::vector<int> starts;  // of each row
    } cases[] = {
        {"ab cd ef", {0, 6}},                        // after the last space that fits
        {"abcdefghij", {0, 6}},                      // no space: at the edge
        {"abcde" NICHI "x", {0, 5}},                 // a wide character does not fit at the edge: it goes whole
        {"abcdee" ACUTE "x", {0, 8}},                // a mark stays with its character
        {"abcdef", {0, 6}},                          // a full row leaves the line's end to an empty row
        {"\tab", {0, 1}},                            // a tab wider than the row takes a row of its own
        {"", {0}},
    };
    for (const Case& c : cases) {
        settext(c.line);
        RowSpan r = firstrow(curwp, curbp->header->next);
        std::vector<int> starts{r.start};
        while (nextrow(curwp, &r) && r.line != curbp->header)
            starts.push_back(r.start);
        EXPECT_EQ(starts, c.starts) << c.line;
    }
}

TEST_F(RowsTest, GutterIsAsWideAsTheLastLineNumber) {
    curbp->modes |= MODE_NUMBER;
    struct Case {
        long lines;
        int width;  // digits and a blank
    } cases[] = {{0, 2}, {1, 2}, {9, 2}, {10, 3}, {99, 3}, {100, 4}, {999, 4}, {1000, 5}, {54321, 6},
                 {100000, 7}, {9999999, 8}, {12345678, 9}};
    for (const Case& c : cases) {
        curbp->line_count = c.lines;  // the count the line primitives keep, for a buffer of that size
        EXPECT_EQ(gutterwidth(curwp), c.width) << c.lines;
    }
    // a real buffer growing past 99 lines widens its gutter
    settext(std::string(98, '\n'));
    EXPECT_EQ(linecount(curbp), 99);
    EXPECT_EQ(gutterwidth(curwp), 3);
    keys("\x1b>\r");
    EXPECT_EQ(linecount(curbp), 100);
    EXPECT_EQ(gutterwidth(curwp), 4);
    rowcols = 5;
    curbp->line_count = 123456;
    EXPECT_EQ(gutterwidth(curwp), 4);  // a row keeps a column for text
    EXPECT_EQ(textwidth(curwp), 1);
    curbp->modes &= ~MODE_NUMBER;
    EXPECT_EQ(gutterwidth(curwp), 0);
    EXPECT_EQ(textwidth(curwp), 5);
}

// The top line's number, kept by the line primitives and the window
// commands, is what counting from the start gives, after random edits in
// two windows on the buffer.
TEST_F(RowsTest, TopNumbersFollowEditsAboveAndBelow) {
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "line\n";
    settext(text);
    keys(std::string(1, ctl('X')) + "2");
    std::mt19937 rng(11);
    auto counted = [](const Window* wp) {
        long n = 1;
        for (const Line* lp = wp->buffer->header->next; lp != wp->top_line; lp = lp->next)
            ++n;
        return n;
    };
    for (int step = 0; step < 500; ++step) {
        switch (rng() % 6) {
        case 0: keys("\r"); break;
        case 1: keys(std::string(1, ctl('D'))); break;
        case 2: keys(std::string(1, ctl('H'))); break;
        case 3: keys(std::string(rng() % 30, ctl('N'))); break;
        case 4: keys(std::string(rng() % 30, ctl('P'))); break;
        default: keys(std::string(1, ctl('X')) + "o"); break;  // the other window
        }
        for (Window* wp = wheadp; wp != nullptr; wp = wp->next) {
            if (wp->top_number != 0) {
                EXPECT_EQ(wp->top_number, counted(wp)) << "step " << step;
            }
            EXPECT_EQ(topnumber(wp), counted(wp)) << "step " << step;
        }
        long lines = 0;
        for (const Line* lp = curbp->header->next; lp != curbp->header; lp = lp->next)
            ++lines;
        EXPECT_EQ(linecount(curbp), lines) << "step " << step;
    }
}

}  // namespace
