// What the mouse does in the windows: a click puts dot where it points, a
// drag makes the region, the wheel scrolls.
#pragma once

#include "input/keyseq.h"

struct Line;
struct Window;

// Where a screen cell lies in the windows' layout.
struct ScreenSpot {
    Window* window = nullptr;  // the window the cell belongs to; null for the message line
    bool modeline = false;     // the cell is on that window's mode line
    Line* line = nullptr;      // the line a text row shows: the header line below the buffer's end
    int offset = 0;            // the character shown in the cell: the line's end beyond its last
};

// The spot of the cell at a screen row and column.
ScreenSpot screenspot(int row, int col);

// Acts on a mouse report: a press of the first button puts dot at the
// character under it, in whatever window, which becomes current (a press
// on a mode line makes its window current, one on the message line does
// nothing); moved with the button held and let go, it sets the mark where
// it was pressed and dot where it is, the window scrolling when the
// pointer leaves it; a notch of the wheel scrolls the window under the
// pointer by MOUSE_WHEEL_LINES, its dot staying in it. Everything else is
// ignored. Returns a command's status.
int mouseevent(const MouseReport& m);

constexpr int MOUSE_WHEEL_LINES = 3;
