// Opening and saving a 1,000,000-line, 36 MB file with the editor itself,
// side by side with wc -l and cp on the same file; opening a 10,000,000-line
// copy and a file of one 50 MB line; and the editor's peak memory while it
// holds each file. Opening costs at most 1.2 times as much in a UTF-8 locale
// as in the C locale, and a file whose every line holds non-ASCII text at
// most 1.5 times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "support.h"

namespace {

constexpr long LINES = 1000000;
constexpr long MANY_LINES = 10000000;
constexpr long LONG_LINE = 50000000;   // bytes in the one line of the long-line file
constexpr long LONG_PIECE = 1000000;   // bytes of the long line generated and written at a time
static_assert(LONG_LINE % LONG_PIECE == 0);
// Peak memory, in file sizes: for the 10,000,000-line file, for the
// 1,000,000-line file (beside which the program's own 4 MB weigh more) and
// for one long line.
constexpr double PEAK_LIMIT = 1.5;
constexpr double SMALL_PEAK_LIMIT = 1.6;
constexpr double LONG_PEAK_LIMIT = 1.1;

using Clock = std::chrono::steady_clock;

// A file of one line of LONG_LINE bytes and its newline, made like bigfile:
// the generated text with spaces for its newlines.
const std::string& longlinefile() {
    static std::string path;
    static bool tried = false;
    if (!tried) {
        tried = true;
        std::string block = benchtext(LONG_PIECE / 30).substr(0, LONG_PIECE);
        std::replace(block.begin(), block.end(), '\n', ' ');
        auto piece = [&block](long i) { return (i + 1) * LONG_PIECE < LONG_LINE ? block : block + "\n"; };
        std::string name = scratchdir() + "/long";
        if (makefile(name, LONG_LINE + 1, LONG_LINE / LONG_PIECE, piece))
            path = name;
    }
    return path;
}

long filesize(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

// Seconds of wc -l on a file.
double wclines(const std::string& file) {
    auto start = Clock::now();
    runcommand({"wc", "-l", file.c_str()});
    return seconds(start);
}

// Times the editor from its start to its first screen on a file, and fails
// the run when its peak memory passes `limit` times the file's size. Named
// `what`, each opening is paired with wc -l of the file just before it, and
// the median of their ratios may be at most `wcfactor`.
void openfile(benchmark::State& state, const std::string& file, double limit, const std::string& what = "",
              double wcfactor = 0) {
    if (!havefile(state, file))
        return;
    long peak = 0;
    std::vector<double> ratios;
    for (auto _ : state) {
        double floor = what.empty() ? 0 : wclines(file);
        auto start = Clock::now();
        Editor ed(file);
        if (!ed.waitfor("File: " + file)) {
            state.SkipWithError("the first screen never came");
            break;
        }
        double took = seconds(start);
        state.SetIterationTime(took);
        if (!what.empty())
            ratios.push_back(took / floor);
        peak = std::max(peak, ed.peak());
        ed.quit();
    }
    if (!what.empty())
        pairedreport(state, what, ratios, wcfactor, "wc_ratio");
    double ratio = static_cast<double>(peak) / static_cast<double>(filesize(file));
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["file_MB"] = static_cast<double>(filesize(file)) / 1e6;
    state.counters["peak_ratio"] = ratio;
    if (ratio > limit) {
        char what[256];
        std::snprintf(what, sizeof what, "peak memory %.2f times the size of %s (limit %.1f)", ratio, file.c_str(),
                      limit);
        benchfailure(what);
    }
}

void BM_OpenFirstScreen(benchmark::State& state) {
    long lines = state.range(0);
    openfile(state, bigfile(lines), lines < MANY_LINES ? SMALL_PEAK_LIMIT : PEAK_LIMIT,
             "opening the " + std::to_string(lines) + "-line file / wc -l of it", 8.0);
}
void BM_OpenLongLine(benchmark::State& state) { openfile(state, longlinefile(), LONG_PEAK_LIMIT); }

// Opening in the C locale and C.UTF-8 by turns, a file of ASCII text or,
// with an argument of 1, one whose every line holds non-ASCII text.
void BM_Utf8OpenFirstScreen(benchmark::State& state) {
    bool wide = state.range(0) != 0;
    const std::string& file = bigfile(LINES, wide);
    localebound(state, wide ? "opening a file of non-ASCII text" : "opening a file", wide ? 1.5 : 1.2, [&](bool utf8) {
        auto start = Clock::now();
        Editor ed(file, utf8);
        bool shown = ed.waitfor("File: " + file);
        double took = seconds(start);
        ed.quit();
        if (!shown)
            state.SkipWithError("the first screen never came");
        return took;
    });
}

void BM_Cp(benchmark::State& state) {
    const std::string& file = bigfile(state.range(0));
    if (!havefile(state, file))
        return;
    std::string copy = file + ".copy";
    for (auto _ : state) {
        auto start = Clock::now();
        runcommand({"cp", file.c_str(), copy.c_str()});
        state.SetIterationTime(seconds(start));
    }
    unlink(copy.c_str());
}

void BM_SaveAfterEdit(benchmark::State& state) {
    const std::string& file = bigfile(state.range(0));
    if (!havefile(state, file))
        return;
    std::string wrote = "[Wrote " + std::to_string(state.range(0)) + " lines]";
    for (auto _ : state) {
        state.PauseTiming();
        Editor ed(file);
        bool shown = ed.waitfor("File: " + file);
        state.ResumeTiming();
        auto start = Clock::now();
        ed.send("x\x18\x13");
        if (!shown || !ed.waitfor(wrote)) {
            state.SkipWithError("the save never finished");
            break;
        }
        state.SetIterationTime(seconds(start));
        ed.quit();
    }
}

}  // namespace

BENCHMARK(BM_OpenFirstScreen)->Arg(LINES)->Arg(MANY_LINES)->UseManualTime()->Iterations(15);
BENCHMARK(BM_OpenLongLine)->UseManualTime()->Iterations(3)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Utf8OpenFirstScreen)->Arg(0)->Arg(1)->UseManualTime()->Iterations(20);
BENCHMARK(BM_Cp)->Arg(LINES)->UseManualTime()->Iterations(3)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveAfterEdit)->Arg(LINES)->UseManualTime()->Iterations(3)->Repetitions(5)->ReportAggregatesOnly(true);

static int save_ratio = registerratio({"BM_Cp/1000000", "BM_SaveAfterEdit/1000000", 8.0});
