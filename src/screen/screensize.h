// The screen's size: the commands that change it within the terminal's,
// and following the terminal when it is resized.
#pragma once

constexpr int SCREEN_ROWS_MIN = 3;   // the fewest screen rows change-screen-size takes
constexpr int SCREEN_COLS_MIN = 10;  // the fewest columns change-screen-width takes

constexpr int TERM_LINES_MIN = 2;    // the smallest terminal the screen is laid out for:
constexpr int TERM_COLS_MIN = 1;     // a smaller one is taken as this size

int newsize(int f, int n);
int newwidth(int f, int n);
// Fits the windows to a screen of n rows, as change-screen-size does (the
// windows that would keep no text row go, the last one left ends on the
// new mode-line row), except that the current window stays: when it would
// not fit, it takes the place of the last window that does.
void fitwindows(int n);
// Follows the terminal's size: when it differs from the screen's, makes
// the screen images for it, fits the windows and sets the width, and
// returns true; the next update repaints everything. Any size is taken;
// change-screen-size and change-screen-width then stay within it.
bool followsize();
