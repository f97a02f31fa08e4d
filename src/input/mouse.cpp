#include "input/mouse.h"

#include <algorithm>

#include "core.h"
#include "input/main.h"
#include "screen/display.h"
#include "screen/tcap.h"
#include "text/column.h"
#include "text/line.h"
#include "text/window.h"

namespace {

bool dragged = false;  // the pointer moved since its button went down: the mark is set

// The line `n` rows below the window's top line, no further than the
// header line.
Line* rowline(const Window* wp, int n) {
    Line* lp = wp->top_line;
    for (; n > 0 && lp != wp->buffer->header; --n)
        lp = lp->next;
    return lp;
}

// The spot of a text row of a window (rows outside it count as its first
// or last) at a screen column. The dot line of the current window may show
// scrolled sideways, from column lbound.
ScreenSpot rowspot(Window* wp, int row, int col) {
    ScreenSpot spot;
    spot.window = wp;
    spot.line = rowline(wp, std::clamp(row - wp->top_row, 0, wp->rows - 1));
    if (spot.line == wp->buffer->header)
        return spot;
    int shift = wp == curwp && spot.line == wp->dot_line ? lbound : 0;
    spot.offset = static_cast<int>(colcut(ltext(spot.line), std::max(col, 0) + shift));
    return spot;
}

// Moves a window's top line n lines on (back for a negative n), no further
// than the buffer's first line and its last line; returns the lines moved.
int scrollwindow(Window* wp, int n) {
    const Line* header = wp->buffer->header;
    int moved = 0;
    for (; n > 0 && wp->top_line != header && wp->top_line->next != header; --n, ++moved)
        wp->top_line = wp->top_line->next;
    for (; n < 0 && wp->top_line->prev != header; ++n, --moved)
        wp->top_line = wp->top_line->prev;
    if (moved != 0)
        wp->flags |= WIN_HARD;
    return moved;
}

// The row of the window's dot, counted from its top; -1 when dot is above
// the window or below it.
int dotrow(const Window* wp) {
    const Line* lp = wp->top_line;
    for (int row = 0; row < wp->rows; ++row, lp = lp->next) {
        if (lp == wp->dot_line)
            return row;
        if (lp == wp->buffer->header)
            break;
    }
    return -1;
}

// Puts a window's dot at the same column of the line on one of its rows.
void dottorow(Window* wp, int row) {
    int col = linecol(ltext(wp->dot_line), static_cast<size_t>(wp->dot_offset));
    wp->dot_line = rowline(wp, row);
    wp->dot_offset = static_cast<int>(colcut(ltext(wp->dot_line), col));
    wp->flags |= WIN_MOVE;
}

void setdot(Window* wp, const ScreenSpot& spot) {
    wp->dot_line = spot.line;
    wp->dot_offset = spot.offset;
    wp->flags |= WIN_MOVE;
}

int press(const MouseReport& m) {
    ScreenSpot spot = screenspot(m.row, m.col);
    if (spot.window == nullptr)
        return STATUS_TRUE;
    if (spot.window != curwp)
        setcurrent(spot.window);
    if (spot.modeline)
        return STATUS_TRUE;
    setdot(curwp, spot);
    dragged = false;
    thisflag |= CMD_MOUSE;
    return STATUS_TRUE;
}

// The pointer, its button held, is at a cell: dot goes there within the
// window the press was in; a move beyond its rows scrolls it a line that
// way. The first move sets the mark where the press put dot.
void dragto(const MouseReport& m, bool scrolls) {
    int row = m.row - curwp->top_row;
    if (scrolls && (row < 0 || row >= curwp->rows))
        scrollwindow(curwp, row < 0 ? -1 : 1);
    ScreenSpot spot = rowspot(curwp, m.row, m.col);
    if (spot.line == curwp->dot_line && spot.offset == curwp->dot_offset)
        return;
    if (!dragged) {
        curwp->mark_line = curwp->dot_line;
        curwp->mark_offset = curwp->dot_offset;
        dragged = true;
    }
    setdot(curwp, spot);
}

// A notch of the wheel: the window moves over its text and keeps its dot
// on a row it shows.
int wheel(const MouseReport& m, int lines) {
    ScreenSpot spot = screenspot(m.row, m.col);
    Window* wp = spot.window;
    if (wp == nullptr)
        return STATUS_TRUE;
    int before = dotrow(wp);
    int moved = scrollwindow(wp, lines);
    if (moved == 0 || before < 0)
        return STATUS_TRUE;
    int row = before - moved;
    if (row < 0 || row >= wp->rows)
        dottorow(wp, std::clamp(row, 0, wp->rows - 1));
    return STATUS_TRUE;
}

}  // namespace

ScreenSpot screenspot(int row, int col) {
    for (Window* wp = wheadp; wp != nullptr; wp = wp->next) {
        if (row == wp->top_row + wp->rows) {
            ScreenSpot spot;
            spot.window = wp;
            spot.modeline = true;
            return spot;
        }
        if (row >= wp->top_row && row < wp->top_row + wp->rows)
            return rowspot(wp, row, col);
    }
    return ScreenSpot{};
}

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
        return wheel(m, -MOUSE_WHEEL_LINES);
    case MOUSE_WHEEL_DOWN:
        return wheel(m, MOUSE_WHEEL_LINES);
    default:
        return STATUS_TRUE;
    }
}
