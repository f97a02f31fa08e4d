// Cursor movement and the position functions used by the editing commands.
#pragma once

struct Line;

extern int curgoal;  // goal column of a run of vertical motions

int forwchar(int f, int n);
int backchar(int f, int n);
int getccol(int bflg);
int nextcol(int col, int c);
