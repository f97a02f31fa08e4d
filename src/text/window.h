// The window commands, the commands that change the screen's size, and
// wpopup, which finds a window to show something in.
#pragma once

#include "text/line.h"

extern Window* swindow;  // the window remembered by save-window

constexpr int SPLIT_ROWS_MIN = 3;    // text rows a window needs to be split
constexpr int SCREEN_ROWS_MIN = 3;   // the fewest screen rows change-screen-size takes
constexpr int SCREEN_COLS_MIN = 10;  // the fewest columns change-screen-width takes

constexpr int TERM_LINES_MIN = 2;    // the smallest terminal the screen is laid out for:
constexpr int TERM_COLS_MIN = 1;     // a smaller one is taken as this size

Window* wpopup();
// Makes a window current; every mode line shows which one it is.
void setcurrent(Window* wp);
// Takes a window out of the list, its rows going to the window next to it
// (the one below the top window, else the one above); returns that
// window, or null when there is none (the window stays then).
Window* dropwindow(Window* wp);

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

int refresh(int f, int n);
int reposition(int f, int n);
int nextwind(int f, int n);
int prevwind(int f, int n);
int mvdnwind(int f, int n);
int mvupwind(int f, int n);
int onlywind(int f, int n);
int delwind(int f, int n);
int splitwind(int f, int n);
int enlargewind(int f, int n);
int shrinkwind(int f, int n);
int resize(int f, int n);
int savewnd(int f, int n);
int restwnd(int f, int n);
int newsize(int f, int n);
int newwidth(int f, int n);
int scrnextdw(int f, int n);
int scrnextup(int f, int n);
