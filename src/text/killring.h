// The kill ring: the kills before the one in the kill buffer, kept so that
// a yank can be turned into an earlier kill; the yank command, and the
// yank-pop command that does the turning.
#pragma once

#include <string>

constexpr int KILL_RING_MAX = 30;  // kills kept, the kill buffer's own counted

// The kill buffer is about to be emptied for a new kill: its text becomes
// the newest of the kept kills, and the oldest beyond the bound is let go.
void killkeep();
// The kills held: the kill buffer's own and the kept ones before it.
int killcount();
// The text of the kill `back` kills before the one in the kill buffer
// (0: the kill buffer's own; empty beyond the oldest).
std::string killtext(int back);

// "yank": the kill buffer's text at dot, n times.
int yank(int f, int n);
// "yank-pop": right after a yank (or a yank-pop), the text it put in is
// replaced by the kill n kills before the one it showed (after, when n is
// negative), going round from the oldest to the newest; the yank and every
// yank-pop after it are one step for undo.
int yankpop(int f, int n);
