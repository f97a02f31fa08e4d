// What the display modes cost: a search keystroke at line 900,000 of the
// 1,000,000-line text with line numbers, soft wrap and the search's
// matches shown, and paging through the text with the modes, each against
// the same run with them off, timed in pairs; the bytes a scripted run of
// searches writes with the matches shown against without; and a keystroke
// at the end of a 50 MB line against one in a short line.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "input/main.h"
#include "macro/eval.h"
#include "screen/display.h"
#include "search/search.h"
#include "search/shown.h"
#include "support.h"
#include "support/scripted.h"
#include "text/buffer.h"
#include "text/line.h"

namespace {

constexpr int DISPLAY_MODES = MODE_NUMBER | MODE_SOFTWRAP;

// The generated text of n lines in the current buffer, dot on line 1.
void filltext(long n) {
    static long filled = 0;
    if (filled == n)
        return;
    filled = n;
    bempty(curbp);
    std::string text = benchtext(n);
    for (size_t start = 0; start < text.size();) {
        size_t nl = text.find('\n', start);
        lappend(curbp->header, std::string_view(text).substr(start, nl - start));
        start = nl + 1;
    }
    benchgoto(1);
}

// The display modes on (with the matches shown) or off, dot at the start
// of line n, the screen drawn.
void setmodes(bool on, long n) {
    curbp->modes = on ? DISPLAY_MODES : 0;
    hilite = on;
    benchgoto(n);
}

// A run of keys, each with its redisplay, as the command loop runs them.
double runkeys(int key, int count) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        execute(key, STATUS_FALSE, 1);
        update(false);
    }
    return seconds(start);
}

// A run of hunt-forward (which has no key of its own), each with its
// redisplay, run as the command loop runs a command.
double runhunts(int count) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        thisflag = 0;
        forwhunt(STATUS_FALSE, 1);
        lastflag = thisflag;
        update(false);
    }
    return seconds(start);
}

// Times rounds of the work with the modes on and off back to back, in
// turns the one or the other first.
template <typename Round>
void modesbound(benchmark::State& state, const std::string& what, double factor, Round round) {
    std::vector<double> ratios;
    bool onfirst = false;
    for (auto _ : state) {
        double on = onfirst ? round(true) : 0;
        double off = round(false);
        if (!onfirst)
            on = round(true);
        ratios.push_back(on / off);
        state.SetIterationTime(on + off);
        onfirst = !onfirst;
    }
    setmodes(false, 1);
    pairedreport(state, what, std::move(ratios), factor, "modes_ratio");
}

void BM_SearchKeystrokeWithModes(benchmark::State& state) {
    benchstart();
    filltext(1000000);
    pat = "00: ";  // every hundredth line: each search moves the window
    tap = rvstrcpy(pat);
    modesbound(state, "hunt-forward at line 900000 with number, softwrap and matches / without", 1.2, [](bool on) {
        setmodes(on, 900000);
        return runhunts(20);
    });
}
BENCHMARK(BM_SearchKeystrokeWithModes)->UseManualTime()->Iterations(60);

void BM_PagingWithModes(benchmark::State& state) {
    benchstart();
    filltext(1000000);
    modesbound(state, "paging from line 900000 with number and softwrap / without", 1.2, [](bool on) {
        setmodes(on, 900000);
        return runkeys(KEY_CTRL | 'V', 20);
    });
}
BENCHMARK(BM_PagingWithModes)->UseManualTime()->Iterations(60);

// The bytes are counted, not timed: the same searches, with and without
// the matches shown.
void BM_SearchBytesWithMatches(benchmark::State& state) {
    benchstart();
    filltext(1000000);
    pat = "fox";
    tap = rvstrcpy(pat);
    long with = 0, without = 0;
    for (auto _ : state) {
        for (bool on : {false, true}) {
            curbp->modes = 0;
            hilite = on;
            benchgoto(900000);
            scripted.reset_counts();
            runhunts(60);
            runkeys(KEY_CTRL | 'V', 5);
            (on ? with : without) += scripted.written + 8 * (scripted.moves + scripted.eeols);
        }
    }
    hilite = true;
    pairedreport(state, "bytes written by searches with the matches shown / without", {static_cast<double>(with) / without},
                 1.3, "bytes_ratio");
}
BENCHMARK(BM_SearchBytesWithMatches)->Iterations(3);

// Typing at the end of a line of 50 MB, moving to its end and back a
// character, against the same keys in a line of 40 bytes.
void BM_LongLineKeystroke(benchmark::State& state) {
    benchstart();
    static long filled = 0;
    if (filled != state.range(0)) {
        filled = state.range(0);
        benchfill(1, std::string(static_cast<size_t>(state.range(0)), 'w'));
    }
    benchgoto(1);
    execute(KEY_CTRL | 'E', STATUS_FALSE, 1);
    update(false);
    for (auto _ : state) {
        execute('x', STATUS_FALSE, 1);
        update(false);
        execute(KEY_CTRL | 'B', STATUS_FALSE, 1);
        update(false);
        execute(KEY_CTRL | 'E', STATUS_FALSE, 1);
        update(false);
    }
}
BENCHMARK(BM_LongLineKeystroke)->Arg(40)->Arg(50000000)->Repetitions(5)->ReportAggregatesOnly(true);

int longline_ratio = registerratio({"BM_LongLineKeystroke/40", "BM_LongLineKeystroke/50000000", 2.0});

}  // namespace
