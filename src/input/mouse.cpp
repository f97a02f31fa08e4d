#include "input/mouse.h"

#include <algorithm>

#include "core.h"
#include "input/main.h"
#include "screen/layout.h"
#include "text/column.h"
#include "text/line.h"
#include "text/rows.h"
#include "text/window.h"

namespace {

bool dragged = false;  // the pointer moved since its button went down: the mark is set

// Moves a window's top n rows on (back for a negative n), no further than
// the buffer's first row and its last line's last row; returns the rows
// moved.
long scrollwindow(Window* wp, long n) {
    RowSpan r = toprow(wp);
    long moved = 0, lines = 0;
    for (; n > 0; --n, ++moved) {
        RowSpan next = r;
        if (!nextrow(wp, &next) || next.line == wp->buffer->header)
            break;
        lines += next.line != r.line;
        r = next;
    }
    for (; n < 0; ++n, --moved) {
        RowSpan prev = r;
        if (!prevrow(wp, &prev))
            break;
        lines -= prev.line != r.line;
        r = prev;
    }
    if (moved != 0) {
        settop(wp, r, lines);
        wp->flags |= WIN_HARD;
    }
    return moved;
}

// Puts a window's dot on one of its rows, at the screen column it had on
// its own row.
void dottorow(Window* wp, int row) {
    RowSpan from = rowholding(wp, wp->dot_line, wp->dot_offset);
    int col = linecol(ltext(wp->dot_line), static_cast<size_t>(wp->dot_offset)) - from.col;
    RowSpan to = toprow(wp);
    steprows(wp, &to, row);
    wp->dot_line = to.line;
    wp->dot_offset = to.line == wp->buffer->header ? 0 : rowoffset(to, to.col + col);
    wp->flags |= WIN_MOVE;
}

void setdot(Window* wp, const ScreenPlace& place) {
    wp->dot_line = place.line;
    wp->dot_offset = place.offset;
    wp->flags |= WIN_MOVE;
}

int press(const MouseReport& m) {
    ScreenPlace place;
    if (!screenplace(m.row, m.col, &place) || place.wp == nullptr)
        return STATUS_TRUE;
    if (place.wp != curwp)
        setcurrent(place.wp);
    if (place.modeline)
        return STATUS_TRUE;
    setdot(curwp, place);
    dragged = false;
    thisflag |= CMD_MOUSE;
    return STATUS_TRUE;
}

// The pointer, its button held, is at a cell: dot goes there within the
// window the press was in (a pointer beyond its rows counts as on its
// first or last); a move beyond them scrolls it a row that way. The first
// move sets the mark where the press put dot.
void dragto(const MouseReport& m, bool scrolls) {
    int row = m.row - curwp->top_row;
    if (scrolls && (row < 0 || row >= curwp->rows))
        scrollwindow(curwp, row < 0 ? -1 : 1);
    ScreenPlace place;
    if (!screenplace(curwp->top_row + std::clamp(row, 0, curwp->rows - 1), std::max(m.col, 0), &place))
        return;
    if (place.line == curwp->dot_line && place.offset == curwp->dot_offset)
        return;
    if (!dragged) {
        curwp->mark_line = curwp->dot_line;
        curwp->mark_offset = curwp->dot_offset;
        dragged = true;
    }
    setdot(curwp, place);
}

// A notch of the wheel: the window moves over its text and keeps its dot
// on a row it shows.
int wheel(const MouseReport& m, int rows) {
    ScreenPlace place;
    if (!screenplace(m.row, m.col, &place) || place.wp == nullptr)
        return STATUS_TRUE;
    Window* wp = place.wp;
    int before = dotrow(wp);
    long moved = scrollwindow(wp, rows);
    if (moved == 0 || before < 0)
        return STATUS_TRUE;
    long row = before - moved;
    if (row < 0 || row >= wp->rows)
        dottorow(wp, static_cast<int>(std::clamp(row, 0L, static_cast<long>(wp->rows - 1))));
    return STATUS_TRUE;
}

}  // namespace

int mouseevent(const MouseReport& m) {
    bool held = (lastflag & CMD_MOUSE) != 0;
    switch (m.action) {
    case MOUSE_PRESS:
        return m.button == 1 ? press(m) : STATUS_TRUE;
    case MOUSE_DRAG:
        if (held && m.button == 1) {
            dragto(m, true);
            thisflag |= CMD_MOUSE;
        }
        return STATUS_TRUE;
    case MOUSE_RELEASE:
        if (held && m.button == 1)
            dragto(m, false);
        return STATUS_TRUE;
    case MOUSE_WHEEL_UP:
        return wheel(m, -MOUSE_WHEEL_ROWS);
    case MOUSE_WHEEL_DOWN:
        return wheel(m, MOUSE_WHEEL_ROWS);
    default:
        return STATUS_TRUE;
    }
}
