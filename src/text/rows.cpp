#include "text/rows.h"

#include <algorithm>

#include "text/column.h"
#include "text/notice.h"
#include "text/utf8.h"

int rowcols = 80;

bool softwraps(const Window* wp) { return (wp->buffer->modes & MODE_SOFTWRAP) != 0; }

static int digits(long n) {
    int d = 1;
    for (; n >= 10; n /= 10)
        ++d;
    return d;
}

// The redisplay asks for every row it lays out: the last count's digits
// are kept.
int gutterwidth(const Window* wp) {
    if ((wp->buffer->modes & MODE_NUMBER) == 0)
        return 0;
    static long counted = -1;
    static int width = 0;
    long lines = std::max(linecount(wp->buffer), 1L);
    if (lines != counted) {
        counted = lines;
        width = digits(lines) + 1;
    }
    return std::max(std::min(width, rowcols - 1), 0);
}

int textwidth(const Window* wp) { return std::max(rowcols - gutterwidth(wp), 1); }

static bool isspace(char c) { return c == ' ' || c == '\t'; }

// Whether text is printable ASCII alone: a column a byte.
static bool plaintext(std::string_view text) {
    unsigned odd = 0;  // looked at without a branch a byte, so that the loop runs in blocks
    for (char c : text)
        odd |= static_cast<unsigned>(static_cast<unsigned char>(c) - 0x20u >= 0x5Fu);
    return odd == 0;
}

// Without soft wrap a row is its whole line; its end column is not looked
// for (nothing steps on within the line). A short line of printable ASCII
// fits without a look at its characters one by one.
RowSpan rowat(const Window* wp, Line* lp, int start, int col) {
    RowSpan r{lp, start, lp->used, col, col, true};
    if (!softwraps(wp) || lp == wp->buffer->header)
        return r;
    std::string_view text = ltext(lp);
    int width = textwidth(wp);
    if (lp->used - start < width && plaintext(text.substr(static_cast<size_t>(start)))) {
        r.endcol = col + lp->used - start;
        return r;
    }
    int c = col;                 // the column the next character starts at
    bool spaced = false;         // a space or tab that fits was met
    int afterspace = 0, spacecol = 0;  // the offset and column after the last of them
    for (size_t off = static_cast<size_t>(start); off < text.size();) {
        int w = charcols(text, off, c);
        if (c + w - col > width && off > static_cast<size_t>(start)) {
            r.end = spaced ? afterspace : static_cast<int>(off);
            r.endcol = spaced ? spacecol : c;
            r.last = false;
            return r;
        }
        c += w;
        bool space = isspace(text[off]);
        off = nextchar(text, off);
        if (space) {
            spaced = true;
            afterspace = static_cast<int>(off);
            spacecol = c;
        }
    }
    r.endcol = c;
    r.last = c - col < width;  // a full last row leaves the line's end to a row of its own
    return r;
}

RowSpan firstrow(const Window* wp, Line* lp) { return rowat(wp, lp, 0, 0); }

RowSpan lastrow(const Window* wp, Line* lp) {
    RowSpan r = firstrow(wp, lp);
    while (!r.last)
        r = rowat(wp, lp, r.end, r.endcol);
    return r;
}

RowSpan rowholding(const Window* wp, Line* lp, int off) {
    RowSpan r = firstrow(wp, lp);
    while (!rowholds(r, off) && !r.last)
        r = rowat(wp, lp, r.end, r.endcol);
    return r;
}

bool nextrow(const Window* wp, RowSpan* r) {
    if (!r->last) {
        *r = rowat(wp, r->line, r->end, r->endcol);
        return true;
    }
    if (r->line == wp->buffer->header)
        return false;
    *r = firstrow(wp, r->line->next);
    return true;
}

bool prevrow(const Window* wp, RowSpan* r) {
    if (r->start > 0) {
        RowSpan q = firstrow(wp, r->line);
        while (!q.last && q.end < r->start)
            q = rowat(wp, r->line, q.end, q.endcol);
        *r = q;
        return true;
    }
    Line* prev = r->line->prev;
    if (prev == wp->buffer->header)
        return false;
    *r = lastrow(wp, prev);
    return true;
}

int rowoffset(const RowSpan& r, int col, const LinePlace* from) {
    std::string_view text = ltext(r.line);
    size_t off = static_cast<size_t>(r.start);
    int c = r.col;
    if (from != nullptr && from->line == r.line && from->offset >= r.start && from->offset <= r.end && from->col <= col) {
        off = static_cast<size_t>(from->offset);
        c = from->col;
    }
    size_t lastchar = off;
    while (off < static_cast<size_t>(r.end)) {
        int next = nextcol(text, off, c);
        if (col < next && next > c)
            return static_cast<int>(off);
        lastchar = off;
        c = next;
        off = nextchar(text, off);
    }
    return r.last ? r.end : static_cast<int>(lastchar);
}

long steprows(const Window* wp, RowSpan* r, long n, long* lines) {
    long moved = 0, crossed = 0;
    for (; moved < n; ++moved) {
        Line* was = r->line;
        if (!nextrow(wp, r))
            break;
        crossed += r->line != was;
    }
    for (; moved > n; --moved) {
        Line* was = r->line;
        if (!prevrow(wp, r))
            break;
        crossed -= r->line != was;
    }
    if (lines != nullptr)
        *lines = crossed;
    return moved;
}

// A top offset that no longer begins a row (its line was edited) or that
// soft wrap no longer uses is taken back to the start of its row.
RowSpan toprow(const Window* wp) {
    if (!softwraps(wp) || wp->top_offset == 0)
        return firstrow(wp, wp->top_line);
    return rowholding(wp, wp->top_line, std::min(wp->top_offset, wp->top_line->used));
}

void settop(Window* wp, const RowSpan& r, long lines, bool known) {
    wp->top_line = r.line;
    wp->top_offset = r.start;
    if (!known)
        wp->top_number = 0;
    else if (wp->top_number != 0)
        wp->top_number += lines;
}

// Walks out from `from` both ways and in from both ends of the buffer at
// once until one meets `target`; returns its number, `from` being line
// `number`.
// A line whose number is known, walked out from.
struct Walker {
    const Line* line;  // where the walk is
    long number;       // its number
    int step;          // 1 down, -1 up
};

// Walks out both ways from lines whose numbers are known (the old top,
// and the line the text's last change or scan numbered) and in from both
// ends of the buffer, all at once, until one meets `target`; returns its
// number.
static long numberfrom(Buffer* bp, const Line* from, long number, const Line* target) {
    const Line* header = bp->header;
    Walker walkers[6] = {{from, number, 1}, {from, number, -1}, {header->next, 1, 1}, {header, linecount(bp) + 1, -1}};
    int n = 4;
    const TextPlace& k = bp->numbered;
    if (bp == curbp && k.line != nullptr) {
        long kn = k.number.ref == LINE_FROM_TOP ? k.number.number + 1 : linecount(bp) + 1 - k.number.number;
        walkers[n++] = {k.line, kn, 1};
        walkers[n++] = {k.line, kn, -1};
    }
    for (;;) {
        for (int i = 0; i < n; ++i) {
            Walker& w = walkers[i];
            if (w.line == target)
                return w.number;
            if (w.step > 0 ? w.line != header : w.line->prev != header) {
                w.line = w.step > 0 ? w.line->next : w.line->prev;
                w.number += w.step;
            }
        }
    }
}

void placetop(Window* wp, const RowSpan& r) {
    long n = wp->top_number != 0 ? numberfrom(wp->buffer, wp->top_line, wp->top_number, r.line) : 0;
    wp->top_line = r.line;
    wp->top_offset = r.start;
    wp->top_number = n;
}

void resettop(Window* wp, Line* lp) {
    wp->top_line = lp;
    wp->top_offset = 0;
    wp->top_number = 0;
}

long movetop(Window* wp, long n) {
    RowSpan r = toprow(wp);
    long lines = 0;
    long moved = steprows(wp, &r, n, &lines);
    settop(wp, r, lines);
    wp->flags |= WIN_HARD;
    return moved;
}

int dotrow(const Window* wp, RowSpan* span) {
    RowSpan r = toprow(wp);
    for (int i = 0; i < wp->rows; ++i) {
        if (r.line == wp->dot_line && rowholds(r, wp->dot_offset)) {
            if (span != nullptr)
                *span = r;
            return i;
        }
        if (!nextrow(wp, &r))
            break;
    }
    return -1;
}

bool placeback(std::string_view text, LinePlace& p, int offset, int col) {
    while (p.offset > offset || p.col > col) {
        if (p.offset == 0)
            return false;
        size_t prev = prevchar(text, static_cast<size_t>(p.offset));
        if (text[prev] == '\t')
            return false;
        p.col -= charwidth(text, prev);
        p.offset = static_cast<int>(prev);
    }
    return true;
}

// A place a little after dot is stepped back to it, as when dot moves back
// a character at the end of a long line.
int dotcolumn(Window* wp) {
    constexpr int BACK_MAX = 4096;  // bytes a place is stepped back, at most
    Line* lp = wp->dot_line;
    int dot = wp->dot_offset;
    std::string_view text = ltext(lp);
    LinePlace from{lp, 0, 0};
    for (const LinePlace* p : {&wp->dot_place, &wp->left_place}) {
        LinePlace q = *p;
        if (q.line != lp || q.offset > lp->used || q.offset - dot > BACK_MAX || !placeback(text, q, dot, q.col))
            continue;
        if (q.offset > from.offset)
            from = q;
    }
    int col = from.col;
    for (size_t i = static_cast<size_t>(from.offset); i < static_cast<size_t>(dot); i = nextchar(text, i))
        col = nextcol(text, i, col);
    wp->dot_place = {lp, dot, col};
    return col;
}

void showchange(Window* wp, Line* a, int aoff, Line* b, int boff) {
    RowSpan first = rowholding(wp, a, aoff);
    RowSpan last = rowholding(wp, b, boff);
    RowSpan r = first;
    long span = 0;  // rows from a's to b's, as far as the window's rows
    while (!samerow(r, last) && span < wp->rows && nextrow(wp, &r))
        ++span;
    RowSpan top = first;
    if (span < wp->rows) {
        int shown = dotrow(wp);
        bool dotfirst = wp->dot_line == a && wp->dot_offset == aoff;
        if (shown >= 0 && (dotfirst ? shown + span < wp->rows : shown >= span))
            return;
        steprows(wp, &top, -(wp->rows - 1 - span) / 2);
    } else if (wp->dot_line == b && wp->dot_offset == boff) {
        top = last;
        steprows(wp, &top, -(wp->rows - 1));
    }
    placetop(wp, top);
    wp->flags |= WIN_HARD;
}

// Counts from both ends of the buffer at once, so that a line near either
// costs little.
long topnumber(Window* wp) {
    if (wp->top_number != 0)
        return wp->top_number;
    const Line* header = wp->buffer->header;
    const Line* fwd = header->next;
    const Line* back = header;
    long nfwd = 1, nback = linecount(wp->buffer) + 1;
    while (fwd != wp->top_line && back != wp->top_line) {
        fwd = fwd->next;
        ++nfwd;
        back = back->prev;
        --nback;
    }
    wp->top_number = fwd == wp->top_line ? nfwd : nback;
    return wp->top_number;
}

long linecount(Buffer* bp) {
    if (bp->line_count < 0) {
        bp->line_count = 0;
        for (const Line* lp = bp->header->next; lp != bp->header; lp = lp->next)
            ++bp->line_count;
    }
    return bp->line_count;
}

namespace {

// The lines a change adds (or takes away, negative).
long linesadded(const TextChange& c) {
    switch (c.shape) {
    case TextShape::SPLIT:
    case TextShape::NEWLAST: return 1;
    case TextShape::JOIN:
    case TextShape::DROPLAST: return -1;
    case TextShape::LINES: return c.lines;
    default: return 0;
    }
}

// The number, from 1, of the line where a change begins, as it was before
// the change; the lines are counted as after it.
long changenumber(const TextChange& c, long added) {
    if (c.at.number.ref == LINE_FROM_TOP)
        return c.at.number.number + 1;
    return linecount(c.buffer) - added + 1 - c.at.number.number;
}

// How a known top number moves: by the lines added above the top line (a
// top on the changed line keeps its number, as the line that takes its
// place begins the same text, but for lines inserted before it and the
// second line of a join).
long topshift(const TextChange& c, const Window* wp, long at, long added) {
    const Line* top = wp->top_line;
    switch (c.shape) {
    case TextShape::SPLIT:
        return top != c.at.line && wp->top_number > at ? 1 : 0;
    case TextShape::NEWLAST:
        return 0;
    case TextShape::JOIN:
        return top == c.joined || (top != c.at.line && wp->top_number > at + 1) ? -1 : 0;
    case TextShape::DROPLAST:
        return top == c.buffer->header ? -1 : 0;
    case TextShape::LINES:
        return top == c.at.line || wp->top_number > at ? added : 0;
    default:
        return 0;
    }
}

// A place keeps its column while the text before it stays: a change at or
// after its offset leaves it (on the line that now holds that text), one
// before it, or a line that goes or is broken, forgets it.
void keepplace(const TextChange& c, LinePlace& p) {
    if (p.line == nullptr)
        return;
    switch (c.shape) {
    case TextShape::BYTES:
        if (p.line == c.at.line)
            p.line = p.offset > c.at.offset ? nullptr : c.after;
        break;
    case TextShape::SPLIT:
    case TextShape::DROPLAST:
        if (p.line == c.at.line)
            p.line = nullptr;
        break;
    case TextShape::JOIN:
        if (p.line == c.at.line)
            p.line = c.after;
        else if (p.line == c.joined)
            p.line = nullptr;
        break;
    case TextShape::RESET:
    case TextShape::FREED:
        p.line = nullptr;
        break;
    default:
        break;
    }
}

}  // namespace

unsigned long textstamp = 0;

void rowsfollow(const TextChange& c) {
    ++textstamp;
    Buffer* bp = c.buffer;
    long added = linesadded(c);
    bool numbered = false;  // a window on the buffer knows its top number
    for (const Window* wp = wheadp; wp != nullptr; wp = wp->next)
        numbered |= wp->buffer == bp && wp->top_number != 0;
    long at = numbered && added != 0 ? changenumber(c, added) : 0;
    for (Window* wp = wheadp; wp != nullptr; wp = wp->next) {
        if (wp->buffer != bp)
            continue;
        keepplace(c, wp->left_place);
        keepplace(c, wp->dot_place);
        if (c.shape == TextShape::RESET || c.shape == TextShape::FREED) {
            wp->top_number = 0;
            wp->top_offset = 0;
        } else if (wp->top_number != 0) {
            wp->top_number += topshift(c, wp, at, added);
        }
    }
    if (c.shape == TextShape::RESET)
        bp->line_count = -1;  // what comes in next is read in bulk
    else if (bp->line_count >= 0)
        bp->line_count += added;
}
