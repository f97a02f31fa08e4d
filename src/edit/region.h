// The region between dot and mark, and the commands that act on it.
#pragma once

struct Line;

// The text between dot and mark, whichever comes first.
struct Region {
    Line* line;  // the line where the region starts
    int offset;  // the byte offset in that line where it starts
    long size;   // bytes in the region, each line break counting one
};

int getregion(Region* rp);

int killregion(int f, int n);
int copyregion(int f, int n);
int lowerregion(int f, int n);
int upperregion(int f, int n);
