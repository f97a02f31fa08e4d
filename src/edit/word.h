// Words: motion, case, deletion, and the wrap of the last word at the fill
// column.
#pragma once

#include "text/utf8.h"

// A word character: a letter, a digit, '$' or '_'.
inline bool wordchar(TextChar ch) { return isalnumchar(ch) || ch.code == '$' || ch.code == '_'; }
bool inword();

int forwword(int f, int n);
int backword(int f, int n);
int upperword(int f, int n);
int lowerword(int f, int n);
int capword(int f, int n);
int delfword(int f, int n);
int delbword(int f, int n);
int wrapword(int f, int n);
