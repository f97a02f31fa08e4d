// The one open file: opened for reading or for writing, read or written a
// line at a time through large blocks, then closed. Lines carry their
// length, so any byte (NUL included) passes through unchanged; lines read
// come as line records.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

constexpr int FF_OK = 0;          // success
constexpr int FF_NOT_FOUND = 1;   // there is no such file to read
constexpr int FF_EOF = 2;         // end of file: no further line
constexpr int FF_ERROR = 3;       // a failure; see fferr for the reason
constexpr int FF_FUNNY_LINE = 5;  // the last line had no newline; it is returned

extern int fferr;  // the system's error number of the last failure

const char* ffreason();
int ffropen(const std::string& fname);
// Reads from a descriptor already open, of any kind (a pipe on standard
// input); ffclose closes it.
int ffdopen(int fd);
// Opens a file to save `size` bytes into (the caller writes exactly that
// many, newlines included); a file written in place is first given room
// for them.
int ffwopen(const std::string& fname, long size);
struct Line;
// Reads the next line into a new line without room to grow, not yet
// linked (FF_OK or FF_FUNNY_LINE); a failure says why.
int ffgetline(Line*& line);
int ffputline(std::string_view text);
int ffclose();
// Writes all n bytes to a descriptor, again after an interruption; false
// (errno set, ENOSPC when nothing more goes) when the system refuses. Only
// async-signal-safe calls.
bool writefully(int fd, const char* bytes, size_t n);
