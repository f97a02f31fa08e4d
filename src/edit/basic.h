// Cursor movement and the position functions used by the editing commands.
#pragma once

#include <climits>

struct Line;

extern int curgoal;  // goal column of a run of vertical motions

int gotobol(int f, int n);
int gotoeol(int f, int n);
int forwchar(int f, int n);
int backchar(int f, int n);
int forwline(int f, int n);
int backline(int f, int n);
int forwpage(int f, int n);
int backpage(int f, int n);
int gotobob(int f, int n);
int gotoeob(int f, int n);
int gotoline(int f, int n);
int setmark(int f, int n);
int swapmark(int f, int n);

int getccol(int bflg);
int getgoal(const Line* lp);
int getcline();
int setccol(int pos);
int dotchar();

// The count of the reverse command: -n, with the most negative count taken
// as the most positive one, so that negating never overflows.
inline int negcount(int n) { return n == INT_MIN ? INT_MAX : -n; }

// A space or a tab.
inline bool iswhite(int c) { return c == ' ' || c == '\t'; }
