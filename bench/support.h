// Shared set-up for the benchmarks: an editor on a scripted terminal, and
// comparisons between the medians of two benchmarks.
#pragma once

#include <chrono>
#include <initializer_list>
#include <string>

// Starts the editor once per process on a 24x80 scripted terminal.
void benchstart();
// Empties the current buffer and fills it with n lines of text.
void benchfill(long n);
// Puts dot at the start of line n (1-based) and reframes the window there.
void benchgoto(long n);
// A file of benchtext(lines), in a temporary directory; made once and
// removed at the end.
const std::string& bigfile(long lines);

// The generated benchmark text: n lines of 20 to 50 bytes of text each
// (36 bytes a line with its newline, on average).
std::string benchtext(long n);
// Runs a command (program and arguments) to its end, reading its output and
// discarding it (output to /dev/null would let grep stop at the first match).
void runcommand(std::initializer_list<const char*> argv);
// Seconds since a point in time.
double seconds(std::chrono::steady_clock::time_point since);

// Declares that the median time of `slow` must be within `factor` times the
// median of `fast` (names are the function and its arguments, as in
// "BM_Name/1000"); checked after all benchmarks ran.
struct RatioCheck {
    const char* fast;
    const char* slow;
    double factor;
};
int registerratio(RatioCheck check);

// Records a bound that a benchmark itself found missed; the run then fails.
void benchfailure(const std::string& what);
