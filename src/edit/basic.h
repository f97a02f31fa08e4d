// Cursor movement and the position functions used by the editing commands.
#pragma once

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

// A space or a tab.
inline bool iswhite(int c) { return c == ' ' || c == '\t'; }
