#include "screen/layout.h"

#include <algorithm>
#include <string>
#include <vector>

#include "screen/cells.h"
#include "screen/display.h"
#include "screen/face.h"
#include "screen/tcap.h"
#include "text/column.h"

namespace {

struct PassEntry {
    int order;      // when it runs
    RowPass pass;   // what it does
};
std::vector<PassEntry> passes;

// For each column of the row drawn last, the offset of the character its
// cell shows; -1 for none (the gutter, blanks past the text).
std::vector<int> rowoffs;
int drawnrow = -1;  // the screen row rowoffs belongs to

// Draws the cells of characters into a virtual row between the gutter and
// the right edge. Without soft wrap a row that goes on past an edge shows
// '$' there; cells left of the text columns fall off.
struct RowWriter {
    ScreenRow& vp;   // the row
    int left;        // the first text column
    int right;       // one past the last
    bool marks;      // cut rows end with '$'
    int x;           // the column the next cell goes to
    int offset = 0;  // the character whose cells are being drawn
    unsigned char face = FACE_TEXT;  // the face of the cells

    void put(int col, Cell c) {
        c.face = face;
        vp.text[col] = c;
        rowoffs[col] = offset;
    }

    // The '$' of a row that goes on past an edge; a wide character of
    // which it covers one half loses the other half too.
    void edge(int col) {
        if (vp.text[col].len == 0 && col > left)
            put(col - 1, BLANK);
        else if (col + 1 < right && vp.text[col + 1].len == 0)
            put(col + 1, BLANK);
        put(col, cellof('$'));
    }

    // A character two columns wide is not split: at the right edge the
    // row ends there, and one whose left half falls off the left edge
    // leaves a blank.
    void cell(const Cell& c, int cols) {
        if (x + cols > right) {
            if (marks && x >= left)
                edge(right - 1);
        } else if (x >= left) {
            put(x, c);
            if (cols == 2)
                put(x + 1, RIGHT_HALF);
        } else if (x + cols > left) {
            put(left, BLANK);
        }
        x += cols;
    }

    // A combining mark joins the cell of the character before it; one
    // whose character is off the row is dropped.
    void mark(std::string_view bytes) {
        int col = x - 1;
        if (col < left || col >= right)
            return;
        if (vp.text[col].len == 0 && col > left)
            --col;
        cellappend(vp.text[col], bytes);
    }

    void blanks() {
        for (int col = std::max(x, left); col < right; ++col) {
            vp.text[col] = BLANK;
            rowoffs[col] = -1;
        }
    }
};

// A virtual row about to take a text row: it must be sent, and it is no
// mode line.
ScreenRow& textrow(int row) {
    ScreenRow& vp = vscreen[row];
    vp.flags |= ROW_CHANGED;
    vp.flags &= ~(ROW_WANT_REVERSE | ROW_EXTENDED);
    if (static_cast<int>(rowoffs.size()) < term.cols)
        rowoffs.resize(term.cols);
    drawnrow = row;
    return vp;
}

// The gutter: the number right-aligned and a blank after it, all in the
// gutter face; blank for a continuation row.
void drawgutter(ScreenRow& vp, int width, long number) {
    Cell c = BLANK;
    c.face = FACE_GUTTER;
    for (int col = width - 1; col >= 0; --col) {
        bool digit = col < width - 1 && number > 0;
        c.bytes[0] = digit ? static_cast<char>('0' + number % 10) : ' ';
        number = digit ? number / 10 : number;
        vp.text[col] = c;
        rowoffs[col] = -1;
    }
}

}  // namespace

void addrowpass(int order, RowPass pass) {
    auto at = std::find_if(passes.begin(), passes.end(), [order](const PassEntry& e) { return e.order > order; });
    passes.insert(at, {order, pass});
}

void facebytes(const RowText& row, int from, int to, int face) {
    if (row.row != drawnrow || from >= to)
        return;
    ScreenRow& vp = vscreen[row.row];
    for (int col = 0; col < term.cols; ++col) {
        int off = rowoffs[col];
        if (off >= from && off < to)
            vp.text[col].face = static_cast<unsigned char>(face);
    }
}

// A row scrolled sideways is drawn from the window's left place when that
// is on its line, moved back to the edge when it is a little right of it
// (dot moved back past the edge), and remembers as its left place the
// last character that begins at or left of the edge.
constexpr int LEFT_BACK_MAX = 4096;  // columns the left place is moved back, at most

void layoutrow(Window* wp, const RowDraw& d) {
    ScreenRow& vp = textrow(d.row);
    int gutter = d.gutter >= 0 ? d.gutter : gutterwidth(wp);
    if (gutter > 0)
        drawgutter(vp, gutter, d.number);
    std::string_view text = ltext(d.span.line);
    bool wrap = softwraps(wp);
    size_t off = static_cast<size_t>(d.span.start);
    int col = d.span.col;
    if (d.left > 0) {
        vp.flags |= ROW_EXTENDED;
        LinePlace p = wp->left_place;
        if (p.line == d.span.line && p.offset <= d.span.line->used && p.col - d.left <= LEFT_BACK_MAX &&
            placeback(text, p, p.offset, d.left)) {
            off = static_cast<size_t>(p.offset);
            col = p.col;
        }
    }
    RowWriter w{vp, gutter, term.cols, !wrap, gutter + col - d.span.col - d.left};
    size_t end = wrap ? static_cast<size_t>(d.span.end) : text.size();
    RowText shown{wp, d.row, d.span.line, static_cast<int>(off), 0};
    while (off < end && w.x <= term.cols) {
        if (d.left > 0 && col <= d.left)
            wp->left_place = {d.span.line, static_cast<int>(off), col};
        w.offset = static_cast<int>(off);
        int x = w.x;
        off = charcells(text, off, col, true, w);
        col += w.x - x;
    }
    w.blanks();
    if (d.left > 0)
        w.edge(gutter);
    shown.end = static_cast<int>(off);
    for (const PassEntry& e : passes)
        e.pass(shown);
}

int modetext(int row, int col, std::string_view text) {
    if (static_cast<int>(rowoffs.size()) < term.cols)
        rowoffs.resize(term.cols);
    drawnrow = -1;
    RowWriter w{vscreen[row], 0, term.cols, true, col};
    w.face = FACE_MODE;
    for (size_t off = 0; off < text.size();)
        off = charcells(text, off, w.x, false, w);
    return w.x;
}

void blankrow(const Window*, int row) {
    ScreenRow& vp = textrow(row);
    for (int col = 0; col < term.cols; ++col) {
        vp.text[col] = BLANK;
        rowoffs[col] = -1;
    }
}

bool screenplace(int row, int col, ScreenPlace* out) {
    if (row < 0 || row > term.rows || col < 0 || col >= term.cols)
        return false;
    *out = ScreenPlace{nullptr, false, nullptr, 0};
    for (Window* wp = wheadp; wp != nullptr; wp = wp->next) {
        if (row < wp->top_row || row > wp->top_row + wp->rows)
            continue;
        out->wp = wp;
        if (row == wp->top_row + wp->rows) {
            out->modeline = true;
            return true;
        }
        RowSpan r = toprow(wp);
        if (steprows(wp, &r, row - wp->top_row) < row - wp->top_row || r.line == wp->buffer->header) {
            out->line = wp->buffer->header;
            return true;
        }
        out->line = r.line;
        int gutter = gutterwidth(wp);
        if (col < gutter)
            return true;
        bool shifted = !softwraps(wp) && wp == curwp && r.line == wp->dot_line;
        out->offset = rowoffset(r, r.col + col - gutter + (shifted ? lbound : 0), &wp->left_place);
        return true;
    }
    return true;
}
