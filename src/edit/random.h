// Insertion and deletion commands, C-mode helps, modes, the position
// report and fences.
#pragma once

extern int fillcol;  // fill column of word wrap
extern int tabsize;  // soft tab size; 0 for hard tabs

void kbegin();
bool pastfill();

int twiddle(int f, int n);
int quote(int f, int n);
int tab(int f, int n);
int openline(int f, int n);
int newline(int f, int n);
int indent(int f, int n);
int deblank(int f, int n);
int forwdel(int f, int n);
int backdel(int f, int n);
int killtext(int f, int n);
int istring(int f, int n);
int cinsert();
int insbrace(int n, int c);
int inspound();

int setfillcol(int f, int n);
int showcpos(int f, int n);
int setmode(int f, int n);
int delmode(int f, int n);
int setgmode(int f, int n);
int delgmode(int f, int n);
int adjustmode(bool kind, bool global);
int clrmes(int f, int n);
int writemsg(int f, int n);
int getfence(int f, int n);
int fmatch(int ch);
