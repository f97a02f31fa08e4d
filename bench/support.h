// Shared set-up for the benchmarks: an editor on a scripted terminal,
// comparisons between the medians of two benchmarks, and the same work
// timed by turns in the C locale and a UTF-8 one.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Starts the editor once per process on a 24x80 scripted terminal, and
// gives it the character type of the C locale or of C.UTF-8 (the screen is
// then redrawn whole).
void benchstart(bool utf8 = false);

// A line of ASCII text, and one of about as many characters most of whose
// words hold letters beyond ASCII (Cyrillic, accented Latin, ideographs).
constexpr std::string_view ASCII_LINE = "The quick brown fox jumps over it.";
constexpr std::string_view WIDE_LINE = "\xd0\x91\xd1\x8b\xd1\x81\xd1\x82\xd1\x80\xd0\xb0\xd1\x8f "
                                       "\xd0\xbb\xd0\xb8\xd1\x81\xd0\xb0 \xe6\x97\xa5\xe6\x9c\xac pr\xc3\xbc"
                                       "ft caf\xc3\xa9 \xc3\xbc" "ber it.";

// Empties the current buffer and fills it with n lines of text.
void benchfill(long n, std::string_view line = ASCII_LINE);
// Puts dot at the start of line n (1-based) and reframes the window there.
void benchgoto(long n);
// The directory of the benchmarks' files, removed when the benchmarks end.
const std::string& scratchdir();
// Writes a file of `bytes` in `pieces`, piece(i) making each; false, with
// the run failed, when the disk has not twice that room.
bool makefile(const std::string& path, long bytes, long pieces, const std::function<std::string(long)>& piece);
// The generated file of the given number of lines, benchtext(lines, wide),
// in the scratch directory; made once. Empty when it cannot be made.
const std::string& bigfile(long lines, bool wide = false);

// The generated benchmark text: n lines of 20 to 50 bytes of text each
// (36 bytes a line with its newline, on average), ASCII or, when `wide`,
// Cyrillic (two bytes a letter) in every line.
std::string benchtext(long n, bool wide = false);
// Lines first .. first + n - 1 of the same text: benchtext(a + b) is
// benchlines(0, a) + benchlines(a, b).
std::string benchlines(long first, long n, bool wide = false);
// Runs a command (program and arguments) to its end, reading its output and
// discarding it (output to /dev/null would let grep stop at the first match).
void runcommand(std::initializer_list<const char*> argv);
// Seconds since a point in time.
double seconds(std::chrono::steady_clock::time_point since);

// Sets the search pattern as the search prompt would, for the modes given.
void setpattern(const std::string& p, int modes);
// Puts dot at the start of the current buffer.
void gotop();

// The file a benchmark works on; false, and the benchmark skipped, when it
// could not be made (the run has failed already).
bool havefile(benchmark::State& state, const std::string& file);

// The editor built beside the benchmarks, on a 24x80 xterm in a
// pseudo-terminal, in the C locale or C.UTF-8, with the given arguments;
// its own configuration directory is an empty one.
class Editor {
public:
    explicit Editor(const std::string& file, bool utf8 = false) : Editor(std::vector<std::string>{file}, utf8) {}
    explicit Editor(const std::vector<std::string>& args, bool utf8 = false);
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;
    // Reads the screen output until it holds `text`; false on time-out.
    bool waitfor(const std::string& text);
    void send(const std::string& keys);
    // The editor's peak resident memory so far, in bytes (the high-water
    // mark of its own address space, which starts at its exec).
    long peak() const;
    void quit();

private:
    int pid_ = -1;
    int master_ = -1;
    std::string out_;
};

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

// Reports the median of ratios measured in pairs, each round timing the
// work and its floor back to back (so that both see the machine alike), as
// the counter `counter`; fails the run when it is more than `factor`.
void pairedreport(benchmark::State& state, const std::string& what, std::vector<double> ratios, double factor,
                  const char* counter);
// The same for the times of the same work (named by `what`) in a UTF-8
// locale and in the C locale.
void localereport(benchmark::State& state, const std::string& what, std::vector<double> ratios, double factor);

// Bounds what the same work costs in a UTF-8 locale against the C locale,
// measured by turns within one benchmark, so that both meet the machine in
// the same state: each iteration runs round(false) and round(true), in
// turns the one or the other first, each returning the seconds its timed
// part took in that locale (C, or C.UTF-8). The benchmark wants
// UseManualTime.
template <typename Round>
void localebound(benchmark::State& state, const std::string& what, double factor, Round round) {
    std::vector<double> ratios;
    bool utf8first = false;
    for (auto _ : state) {
        double u = utf8first ? round(true) : 0;
        double c = round(false);
        if (!utf8first)
            u = round(true);
        ratios.push_back(u / c);
        state.SetIterationTime(c + u);
        utf8first = !utf8first;
    }
    localereport(state, what, std::move(ratios), factor);
}
