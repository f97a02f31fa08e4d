// The window commands, the commands that change the screen's size, and
// wpopup, which finds a window to show something in.
#pragma once

#include "text/line.h"

extern Window* swindow;  // the window remembered by save-window

constexpr int SPLIT_ROWS_MIN = 3;    // text rows a window needs to be split
Window* wpopup();
// Makes a window current; every mode line shows which one it is.
void setcurrent(Window* wp);
// Takes a window out of the list, its rows going to the window next to it
// (the one below the top window, else the one above); returns that
// window, or null when there is none (the window stays then).
Window* dropwindow(Window* wp);

// Lays the window list out for a screen of n rows, as change-screen-size
// does: the windows that would keep no text row go (the top window becomes
// current when the current one is among them), and the last one left ends
// on the new mode-line row.
void dropwindowsbelow(int n);
// The same, except that the current window stays: when it would not fit,
// it takes the place of the last window that does.
void fitwindowlist(int n);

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
int scrnextdw(int f, int n);
int scrnextup(int f, int n);
