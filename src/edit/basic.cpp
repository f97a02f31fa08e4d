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
// the goal column from dot.
static void linemotion() {
    if ((lastflag & CMD_LINE_MOTION) == 0)
        curgoal = getccol(false);
    thisflag |= CMD_LINE_MOTION;
}

// Puts dot on a line at the goal column.
static void togoal(Line* lp) {
    curwp->dot_line = lp;
    curwp->dot_offset = getgoal(lp);
    curwp->flags |= WIN_MOVE;
}

int forwline(int f, int n) {
    if (n < 0)
        return backline(f, negcount(n));
    Line* lp = curwp->dot_line;
    if (lp == curbp->header)
        return STATUS_FALSE;
    linemotion();
    while (n-- > 0 && lp != curbp->header)
        lp = lp->next;
    togoal(lp);
    return STATUS_TRUE;
}

int backline(int f, int n) {
    if (n < 0)
        return forwline(f, negcount(n));
    Line* lp = curwp->dot_line;
    if (lp->prev == curbp->header)
        return STATUS_FALSE;
    linemotion();
    while (n-- > 0 && lp->prev != curbp->header)
        lp = lp->prev;
    togoal(lp);
    return STATUS_TRUE;
}

// Lines a page motion moves: the window less two lines of overlap, or
// whole windows when an argument is given.
static long pagelines(int f, int n) {
    if (f)
        return static_cast<long>(n) * curwp->rows;
    long amount = curwp->rows - 2;
    return amount <= 0 ? 1 : amount;
}

// Makes a line both the top line and the dot line.
static void topage(Line* lp) {
    curwp->top_line = lp;
    curwp->dot_line = lp;
    curwp->dot_offset = 0;
    curwp->flags |= WIN_HARD;
}

int forwpage(int f, int n) {
    if (f && n < 0)
        return backpage(f, negcount(n));
    Line* lp = curwp->top_line;
    for (long amount = pagelines(f, n); amount > 0 && lp != curbp->header; --amount)
        lp = lp->next;
    topage(lp);
    return STATUS_TRUE;
}

int backpage(int f, int n) {
    if (f && n < 0)
        return forwpage(f, negcount(n));
    Line* lp = curwp->top_line;
    for (long amount = pagelines(f, n); amount > 0 && lp->prev != curbp->header; --amount)
        lp = lp->prev;
    topage(lp);
    return STATUS_TRUE;
}

int gotobob(int, int) {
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
    return forwline(f, n - 1);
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
    if (bflg)
        end = std::min(end, text.find_first_not_of(" \t"));
    return linecol(text, end);
}

int getgoal(const Line* lp) { return static_cast<int>(colcut(ltext(lp), curgoal)); }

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
    Line* lp = curwp->dot_line;
    return curwp->dot_offset < lp->used ? lgetc(lp, curwp->dot_offset) : -1;
}
