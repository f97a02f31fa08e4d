// Words: motion, case, deletion, and the wrap of the last word at the fill
// column.
#pragma once

struct TextChar;

bool wordchar(TextChar ch);
bool inword();

int forwword(int f, int n);
int backword(int f, int n);
int upperword(int f, int n);
int lowerword(int f, int n);
int capword(int f, int n);
int delfword(int f, int n);
int delbword(int f, int n);
int wrapword(int f, int n);
