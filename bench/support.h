// Shared set-up for the benchmarks: an editor on a scripted terminal, and
// comparisons between the medians of two benchmarks.
#pragma once

#include <string>

// Starts the editor once per process on a 24x80 scripted terminal.
void benchstart();
// Empties the current buffer and fills it with n lines of text.
void benchfill(long n);
// Puts dot at the start of line n (1-based) and reframes the window there.
void benchgoto(long n);
// A generated text file of the given number of lines, "<number>: " and
// then text, 20 to 50 bytes each (36 bytes a line with its newline, on
// average), in a temporary directory; made once and removed at the end.
const std::string& bigfile(long lines);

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
