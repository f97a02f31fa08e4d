// What the mouse does in the windows: a click puts dot where it points, a
// drag makes the region, the wheel scrolls. Where a screen cell lies in
// the windows is the layout's to say (screen/layout: screenplace).
#pragma once

#include "input/keyseq.h"

// Acts on a mouse report: a press of the first button puts dot at the
// character under it, in whatever window, which becomes current (a press
// on a mode line makes its window current, one on the message line does
// nothing); moved with the button held and let go, it sets the mark where
// it was pressed and dot where it is, the window scrolling when the
// pointer leaves it; a notch of the wheel scrolls the window under the
// pointer by MOUSE_WHEEL_ROWS, its dot staying in it. Everything else is
// ignored. Returns a command's status.
int mouseevent(const MouseReport& m);

constexpr int MOUSE_WHEEL_ROWS = 3;
