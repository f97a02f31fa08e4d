// Shared set-up for the benchmarks: an editor on a scripted terminal, and
// comparisons between the medians of two benchmarks.
#pragma once

#include <chrono>
#include <initializer_list>
#include <string>
#include <string_view>

// A line of ASCII text, and one of about the same length in characters in
// which most words hold letters beyond ASCII (Cyrillic, accented Latin,
// CJK ideographs).
constexpr std::string_view ASCII_LINE = "The quick brown fox jumps over it.";
constexpr std::string_view UTF8_LINE = "\xd0\x91\xd1\x8b\xd1\x81\xd1\x82\xd1\x80\xd0\xb0\xd1\x8f "
                                       "\xd0\xbb\xd0\xb8\xd1\x81\xd0\xb0 \xe6\x97\xa5\xe6\x9c\xac pr\xc3\xbc"
                                       "ft caf\xc3\xa9 \xc3\xbc" "ber it.";

// The benchmarks of one kind of text in one locale: the locale's
// character type (C or C.UTF-8) and the line the buffer is filled with.
enum BenchText { ASCII_C, ASCII_UTF8, WIDE_C, WIDE_UTF8 };
std::string_view benchline(BenchText kind);

// Starts the editor once per process on a 24x80 scripted terminal, and
// gives it the locale of a kind of text (the screen is then redrawn).
void benchstart(BenchText kind = ASCII_C);

// Empties the current buffer and fills it with n lines of text.
void benchfill(long n, std::string_view line = ASCII_LINE);
// Puts dot at the start of line n (1-based) and reframes the window there.
void benchgoto(long n);

// The generated benchmark text: n lines of 20 to 50 bytes of text each
// (36 bytes a line with its newline, on average), ASCII or, for the WIDE
// kinds, Cyrillic (two bytes a letter) in every line.
std::string benchtext(long n, BenchText kind = ASCII_C);
// Runs a command (program and arguments) to its end, reading its output and
// discarding it (output to /dev/null would let grep stop at the first match).
void runcommand(std::initializer_list<const char*> argv);
// Seconds since a point in time.
double seconds(std::chrono::steady_clock::time_point since);

// Declares that the median time of `slow` must be within `factor` times the
// median of `fast` (names are the function and its arguments, as in
// "BM_Name/1000"); checked after all benchmarks ran.
struct RatioCheck {
    std::string fast;
    std::string slow;
    double factor;
};
int registerratio(RatioCheck check);

// Records a bound that a benchmark itself found missed; the run then fails.
void benchfailure(const std::string& what);
