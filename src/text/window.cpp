#include "text/window.h"

#include <algorithm>
#include <new>

#include "core.h"
#include "text/hooks.h"
#include "text/buffer.h"
#include "text/rows.h"

Window* swindow = nullptr;

// Puts the window's dot at the start of its middle row.
static void dotmiddle(Window* wp) {
    RowSpan r = toprow(wp);
    steprows(wp, &r, wp->rows / 2);
    wp->dot_line = r.line;
    wp->dot_offset = r.start;
}

static Window* windowabove(const Window* wp) {
    for (Window* up = wheadp; up != nullptr; up = up->next)
        if (up->next == wp)
            return up;
    return nullptr;
}

void setcurrent(Window* wp) {
    curwp = wp;
    curbp = wp->buffer;
    texthooks.modelines();
}

// Releases a window already taken out of the list.
static void freewindow(Window* wp) {
    detach(wp);
    if (swindow == wp)
        swindow = nullptr;
    delete wp;
}

int refresh(int f, int) {
    if (f) {
        curwp->force_row = 0;
        curwp->flags |= WIN_FORCE;
    } else {
        texthooks.repaint();
    }
    return STATUS_TRUE;
}

int reposition(int f, int n) {
    curwp->force_row = f ? n : 0;
    curwp->flags |= WIN_FORCE;
    return STATUS_TRUE;
}

int nextwind(int f, int n) {
    Window* wp = curwp->next != nullptr ? curwp->next : wheadp;
    if (f) {
        int k = 0;
        for (const Window* up = wheadp; up != nullptr; up = up->next)
            ++k;
        if (n < 0)
            n = k + n + 1;
        if (n < 1 || n > k) {
            textmessage("Window number out of range");
            return STATUS_FALSE;
        }
        for (wp = wheadp; --n > 0;)
            wp = wp->next;
    }
    setcurrent(wp);
    return STATUS_TRUE;
}

int prevwind(int f, int n) {
    if (f)
        return nextwind(f, -n);
    Window* wp = windowabove(curwp);
    if (wp == nullptr)
        for (wp = wheadp; wp->next != nullptr;)
            wp = wp->next;
    setcurrent(wp);
    return STATUS_TRUE;
}

int mvdnwind(int f, int n) { return mvupwind(f, -n); }

int mvupwind(int, int n) {
    movetop(curwp, -static_cast<long>(n));
    if (dotrow(curwp) >= 0)
        return STATUS_TRUE;
    dotmiddle(curwp);
    return STATUS_TRUE;
}

int onlywind(int, int) {
    while (wheadp != curwp) {
        Window* wp = wheadp;
        wheadp = wp->next;
        freewindow(wp);
    }
    while (curwp->next != nullptr) {
        Window* wp = curwp->next;
        curwp->next = wp->next;
        freewindow(wp);
    }
    movetop(curwp, -curwp->top_row);
    curwp->top_row = 0;
    curwp->rows = texthooks.screenrows() - 1;
    curwp->flags |= WIN_MODE | WIN_HARD;
    return STATUS_TRUE;
}

Window* dropwindow(Window* gone) {
    Window* taker = nullptr;
    for (Window* wp = wheadp; wp != nullptr && taker == nullptr; wp = wp->next) {
        bool below = gone->top_row == 0 && wp->top_row == gone->rows + 1;
        bool above = gone->top_row != 0 && wp->top_row + wp->rows == gone->top_row - 1;
        if (below || above)
            taker = wp;
    }
    if (taker == nullptr)
        return nullptr;
    if (gone->top_row == 0)
        taker->top_row = 0;
    taker->rows += gone->rows + 1;
    if (gone == wheadp)
        wheadp = gone->next;
    else
        windowabove(gone)->next = gone->next;
    freewindow(gone);
    taker->flags |= WIN_HARD;
    return taker;
}

int delwind(int, int) {
    if (wheadp->next == nullptr) {
        textmessage("Can not delete this window");
        return STATUS_FALSE;
    }
    Window* taker = dropwindow(curwp);
    if (taker == nullptr)
        return STATUS_FALSE;
    setcurrent(taker);
    return STATUS_TRUE;
}

int splitwind(int f, int n) {
    if (curwp->rows < SPLIT_ROWS_MIN) {
        textmessage("Cannot split a %d line window", curwp->rows);
        return STATUS_FALSE;
    }
    Window* wp = new (std::nothrow) Window;
    if (wp == nullptr) {
        textmessage("Cannot allocate WINDOW block");
        return STATUS_FALSE;
    }
    wp->buffer = curbp;
    ++curbp->window_count;
    wp->dot_line = curwp->dot_line;
    wp->dot_offset = curwp->dot_offset;
    wp->mark_line = curwp->mark_line;
    wp->mark_offset = curwp->mark_offset;
    int upper = (curwp->rows - 1) / 2;
    int lower = curwp->rows - 1 - upper;
    int d = dotrow(curwp);
    if (d < 0)
        d = curwp->rows;  // a dot outside the window counts as below it
    if (f ? n == 1 : d <= upper) {
        if (d == upper)
            movetop(curwp, 1);
        curwp->rows = upper;
        wp->top_row = curwp->top_row + upper + 1;
        wp->rows = lower;
        wp->next = curwp->next;
        curwp->next = wp;
    } else {
        wp->top_row = curwp->top_row;
        wp->rows = upper;
        curwp->top_row += upper + 1;
        curwp->rows = lower;
        movetop(curwp, upper + 1);
        wp->next = curwp;
        if (curwp == wheadp)
            wheadp = wp;
        else
            windowabove(curwp)->next = wp;
    }
    wp->top_line = curwp->top_line;
    wp->top_offset = curwp->top_offset;
    wp->top_number = curwp->top_number;
    curwp->flags |= WIN_MODE | WIN_HARD;
    wp->flags = WIN_MODE | WIN_HARD;
    return STATUS_TRUE;
}

// The window whose rows grow-window and shrink-window trade with the
// current one: the one below, or above for the last window.
static Window* neighbour() { return curwp->next != nullptr ? curwp->next : windowabove(curwp); }

// Moves the edge between the current window and its neighbour by n rows
// (n > 0 grows the current window), keeping the text of both in place.
static int moveedge(int n) {
    Window* adj = neighbour();
    if (adj == curwp->next) {
        movetop(adj, n);
        adj->top_row += n;
    } else {
        movetop(curwp, -n);
        curwp->top_row -= n;
    }
    curwp->rows += n;
    adj->rows -= n;
    curwp->flags |= WIN_MODE | WIN_HARD;
    adj->flags |= WIN_MODE | WIN_HARD;
    return STATUS_TRUE;
}

// Refuses a resize with a single window, or one that leaves the giving
// window without a row.
static bool canresize(const Window* giver, int n) {
    if (wheadp->next == nullptr) {
        textmessage("Only one window");
        return false;
    }
    if (giver->rows <= n) {
        textmessage("Impossible change");
        return false;
    }
    return true;
}

int enlargewind(int f, int n) {
    if (n < 0)
        return shrinkwind(f, -n);
    if (!canresize(neighbour(), n))
        return STATUS_FALSE;
    return moveedge(n);
}

int shrinkwind(int f, int n) {
    if (n < 0)
        return enlargewind(f, -n);
    if (!canresize(curwp, n))
        return STATUS_FALSE;
    return moveedge(-n);
}

int resize(int f, int n) {
    if (!f || n == curwp->rows)
        return STATUS_TRUE;
    return enlargewind(true, safecount(static_cast<long long>(n) - curwp->rows));
}

int savewnd(int, int) {
    swindow = curwp;
    return STATUS_TRUE;
}

int restwnd(int, int) {
    for (Window* wp = wheadp; wp != nullptr; wp = wp->next) {
        if (wp == swindow) {
            setcurrent(wp);
            return STATUS_TRUE;
        }
    }
    textmessage("[No such window exists]");
    return STATUS_FALSE;
}

// Windows that would start below row n - 3 keep no text row on a screen
// of n rows (its last row is the message line, the one above it the last
// mode line): the last window that still fits.
static Window* lastfitting(int n) {
    Window* last = wheadp;
    while (last->next != nullptr && last->next->top_row <= n - 3)
        last = last->next;
    return last;
}

// Deletes every window below `last`; when the current window is among
// them, the top window becomes current.
static void dropbelow(Window* last) {
    while (last->next != nullptr) {
        Window* wp = last->next;
        last->next = wp->next;
        if (wp == curwp)
            curwp = wheadp;
        freewindow(wp);
    }
}

// The last window ends on the mode-line row of a screen of n rows.
static void fitlast(Window* last, int n) {
    setcurrent(curwp);
    last->rows = n - last->top_row - 2;
    last->flags |= WIN_MODE | WIN_HARD;
}

void dropwindowsbelow(int n) {
    Window* last = lastfitting(n);
    dropbelow(last);
    fitlast(last, n);
}

void fitwindowlist(int n) {
    Window* last = lastfitting(n);
    if (curwp->top_row > last->top_row) {
        Window* above = windowabove(last);
        curwp->top_row = last->top_row;
        for (Window* wp = last; wp != curwp;) {
            Window* next = wp->next;
            freewindow(wp);
            wp = next;
        }
        if (above != nullptr)
            above->next = curwp;
        else
            wheadp = curwp;
        last = curwp;
    }
    dropbelow(last);
    fitlast(last, n);
}

Window* wpopup() {
    if (wheadp->next == nullptr && splitwind(false, 0) != STATUS_TRUE)
        return nullptr;
    for (Window* wp = wheadp; wp != nullptr; wp = wp->next)
        if (wp != curwp)
            return wp;
    return nullptr;
}

// Pages the next window (the current one when it is alone) and comes back.
static int scrollnext(bool down, int f, int n) {
    nextwind(false, 1);
    texthooks.page(down, f, n);
    prevwind(false, 1);
    return STATUS_TRUE;
}

int scrnextdw(int f, int n) { return scrollnext(true, f, n); }

int scrnextup(int f, int n) { return scrollnext(false, f, n); }
