#include "edit/basic.h"

#include <algorithm>
#include <string>
#include <utility>

#include "input/input.h"
#include "input/main.h"
#include "macro/eval.h"
#include "screen/display.h"
#include "text/column.h"
#include "text/line.h"
#include "text/rows.h"

// The column that vertical motions aim for; linemotion sets it and getgoal reads it.
int curgoal = 0;

int gotobol(int, int) {
    curwp->dot_offset = 0;
    return STATUS_TRUE;
}

int gotoeol(int, int) {
    curwp->dot_offset = curwp->dot_line->used;
    return STATUS_TRUE;
}

int backchar(int f, int n) {
    if (n < 0)
        return forwchar(f, negcount(n));
    while (n-- > 0) {
        if (curwp->dot_offset > 0) {
            curwp->dot_offset = static_cast<int>(prevcluster(ltext(curwp->dot_line), curwp->dot_offset));
            continue;
        }
        Line* prev = curwp->dot_line->prev;
        if (prev == curbp->header)
            return STATUS_FALSE;
        curwp->dot_line = prev;
        curwp->dot_offset = prev->used;
        curwp->flags |= WIN_MOVE;
    }
    return STATUS_TRUE;
}

int forwchar(int f, int n) {
    if (n < 0)
        return backchar(f, negcount(n));
    while (n-- > 0) {
        Line* lp = curwp->dot_line;
        if (curwp->dot_offset < lp->used) {
            curwp->dot_offset = static_cast<int>(nextcluster(ltext(lp), curwp->dot_offset));
            continue;
        }
        if (lp == curbp->header)
            return STATUS_FALSE;
        curwp->dot_line = lp->next;
        curwp->dot_offset = 0;
        curwp->flags |= WIN_MOVE;
    }
    return STATUS_TRUE;
}

// Starts or continues a run of vertical motions: the first of a run sets
// the goal column from dot: its column in its line, or with soft wrap in
// its screen row.
static void linemotion() {
    if ((lastflag & CMD_LINE_MOTION) == 0) {
        curgoal = getccol(false);
        if (softwraps(curwp))
            curgoal -= rowholding(curwp, curwp->dot_line, curwp->dot_offset).col;
    }
    thisflag |= CMD_LINE_MOTION;
}

// Puts dot on a row at the goal column, counted from the row's start.
static void togoal(const RowSpan& r) {
    curwp->dot_line = r.line;
    curwp->dot_offset = softwraps(curwp) ? rowoffset(r, r.col + curgoal) : getgoal(r.line);
    curwp->flags |= WIN_MOVE;
}

// Moves dot n rows down (up for a negative n) at the goal column: lines,
// or with soft wrap and not `bylines` screen rows. False, moving nothing,
// when dot is at the end of the buffer going down (or with n 0), or on
// its first row going up.
static int verticalmotion(long n, bool bylines) {
    RowSpan r = bylines ? firstrow(curwp, curwp->dot_line) : rowholding(curwp, curwp->dot_line, curwp->dot_offset);
    RowSpan probe = r;
    if (n >= 0 ? curwp->dot_line == curbp->header : !prevrow(curwp, &probe))
        return STATUS_FALSE;
    linemotion();
    if (bylines) {
        Line* lp = r.line;
        for (; n > 0 && lp != curbp->header; --n)
            lp = lp->next;
        for (; n < 0 && lp->prev != curbp->header; ++n)
            lp = lp->prev;
        r = firstrow(curwp, lp);
    } else {
        steprows(curwp, &r, n);
    }
    togoal(r);
    return STATUS_TRUE;
}

// A vertical motion moves by screen rows: lines, or with soft wrap the
// rows of them.
static int rowmotion(long n) { return verticalmotion(n, !softwraps(curwp)); }

int forwline(int f, int n) {
    if (n < 0)
        return backline(f, negcount(n));
    return rowmotion(n);
}

int backline(int f, int n) {
    if (n < 0)
        return forwline(f, negcount(n));
    return rowmotion(-static_cast<long>(n));
}

// Rows a page motion moves: the window less two rows of overlap, or whole
// windows when an argument is given.
static long pagerows(int f, int n) {
    if (f)
        return static_cast<long>(n) * curwp->rows;
    long amount = curwp->rows - 2;
    return amount <= 0 ? 1 : amount;
}

// Moves the window's top n rows and puts dot at the start of the new top
// row.
static int page(long n) {
    movetop(curwp, n);
    RowSpan top = toprow(curwp);
    curwp->dot_line = top.line;
    curwp->dot_offset = top.start;
    return STATUS_TRUE;
}

int forwpage(int f, int n) {
    if (f && n < 0)
        return backpage(f, negcount(n));
    return page(pagerows(f, n));
}

int backpage(int f, int n) {
    if (f && n < 0)
        return forwpage(f, negcount(n));
    return page(-pagerows(f, n));
}

int gotobob(int, int) {
    // In an empty buffer the header is its own next line, so dot lands on the header.
    curwp->dot_line = curbp->header->next;
    curwp->dot_offset = 0;
    curwp->flags |= WIN_HARD;
    return STATUS_TRUE;
}

int gotoeob(int, int) {
    curwp->dot_line = curbp->header;
    curwp->dot_offset = 0;
    curwp->flags |= WIN_HARD;
    return STATUS_TRUE;
}

int gotoline(int f, int n) {
    if (!f) {
        std::string reply;
        int s = mlreply("Line to GOTO: ", reply, STRING_SIZE);
        if (s != STATUS_TRUE) {
            mlwrite("[Aborted]");
            return s;
        }
        n = strtoint(reply);
    }
    if (n < 1)
        return STATUS_FALSE;
    curwp->dot_line = curbp->header->next;
    curwp->dot_offset = 0;
    return verticalmotion(n - 1L, true);
}

int setmark(int, int) {
    curwp->mark_line = curwp->dot_line;
    curwp->mark_offset = curwp->dot_offset;
    mlwrite("[Mark set]");
    return STATUS_TRUE;
}

int swapmark(int, int) {
    if (curwp->mark_line == nullptr) {
        mlwrite("No mark in this window");
        return STATUS_FALSE;
    }
    std::swap(curwp->dot_line, curwp->mark_line);
    std::swap(curwp->dot_offset, curwp->mark_offset);
    curwp->flags |= WIN_MOVE;
    return STATUS_TRUE;
}

int getccol(int bflg) {
    std::string_view text = ltext(curwp->dot_line);
    size_t end = curwp->dot_offset;
    if (!bflg)
        return dotcolumn(curwp);
    return linecol(text, std::min(end, text.find_first_not_of(" \t")));
}

int getgoal(const Line* lp) { return static_cast<int>(colcut(ltext(lp), curgoal)); }

// Counts from 1 by walking from the top, so the cost grows with the line number. With dot on the
// header the result is one more than the number of lines.
int getcline() {
    int n = 1;
    for (Line* lp = curbp->header->next; lp != curwp->dot_line && lp != curbp->header; lp = lp->next)
        ++n;
    return n;
}

int setccol(int pos) {
    std::string_view text = ltext(curwp->dot_line);
    int col = 0;
    size_t off = 0;
    for (; off < text.size() && col < pos; off = nextcluster(text, off))
        col = nextcol(text, off, col);
    if (col < pos)
        return STATUS_FALSE;
    curwp->dot_offset = static_cast<int>(off);
    return STATUS_TRUE;
}

// The byte at dot, or -1 at the end of its line (the line break).
int dotchar() {
    // Comparing with used first keeps lgetc within the line's text.
    Line* lp = curwp->dot_line;
    return curwp->dot_offset < lp->used ? lgetc(lp, curwp->dot_offset) : -1;
}
