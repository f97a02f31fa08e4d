// The buffer list, the moves of windows between buffers, and the buffer
// commands.
#pragma once

#include <string>
#include <string_view>
#include "text/line.h"

Buffer* bfind(std::string_view name, bool create, int flags);
Buffer* bmake(std::string_view name, int flags);  // a new empty buffer, not in the list
void badd(Buffer* bp);                            // puts a buffer made by bmake into the list
// A buffer name that no buffer but `self` has, made from `bname` by adding
// "<2>", "<3>", ... when needed.
std::string unusedname(const std::string& bname, const Buffer* self);
void bfree(Buffer* bp);                           // releases a buffer out of the list and its lines
// Empties a buffer without a question or a record in its history: every
// position in it goes to its header, its history is forgotten.
void bempty(Buffer* bp);
int bclear(Buffer* bp);
int swbuffer(Buffer* bp);
void showbuffer(Buffer* bp);
void topwindows(const Buffer* bp);  // every window on bp to its first line, no mark
int zotbuf(Buffer* bp);
bool anycb();
long buffersize(const Buffer* bp);  // bytes a save writes: every line and its newline
void detach(Window* wp);
void attach(Window* wp, Buffer* bp);

int usebuffer(int f, int n);
int nextbuffer(int f, int n);
int killbuffer(int f, int n);
int namebuffer(int f, int n);
int listbuffers(int f, int n);
int unmark(int f, int n);
