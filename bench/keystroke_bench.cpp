// One typed character plus the redisplay, as the command loop runs it, in a
// small and a huge buffer; in the huge one also with the undo history
// recording and recording nothing by turns, recording costing at most 10%
// more. In a UTF-8 locale typing is within 10% of what it costs in the C
// locale.
#include <benchmark/benchmark.h>

#include <chrono>

#include "input/main.h"
#include "screen/display.h"
#include "support.h"
#include "support/scripted.h"
#include "text/line.h"
#include "text/undo.h"

static void BM_InsertAndUpdate(benchmark::State& state) {
    benchstart();
    benchfill(state.range(0));
    benchgoto(state.range(0) / 2);
    undosetsize(state.range(1) != 0 ? UNDO_SIZE_DEFAULT : 0);
    int typed = 0;
    for (auto _ : state) {
        scripted.keys.push_back('x');
        editstep();
        if (++typed == 40) {
            state.PauseTiming();
            curwp->dot_offset = 0;
            ldelete(typed, false);
            update(false);
            typed = 0;
            state.ResumeTiming();
        }
    }
    undosetsize(UNDO_SIZE_DEFAULT);
}
BENCHMARK(BM_InsertAndUpdate)
    ->Args({1000, 1})
    ->Args({1000000, 1})
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

static int keystroke_ratio =
    registerratio({"BM_InsertAndUpdate/1000/1", "BM_InsertAndUpdate/1000000/1", 2.0});

// Seconds of 40 keystrokes in the middle of the huge buffer, each with its
// redisplay, the history bounded by `size`; the typed text is taken out
// again after, with the history off so that nothing is left to record.
static double historyround(long size) {
    constexpr int TYPED = 40;
    undosetsize(size);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < TYPED; ++i) {
        scripted.keys.push_back('x');
        editstep();
    }
    double took = seconds(start);
    undosetsize(0);
    curwp->dot_offset = 0;
    ldelete(TYPED, false);
    update(false);
    return took;
}

// The history recording against recording nothing, in rounds timed back to
// back, which goes first taking turns.
static void BM_HistoryKeystroke(benchmark::State& state) {
    benchstart();
    benchfill(1000000);
    benchgoto(500000);
    std::vector<double> ratios;
    bool onfirst = false;
    for (auto _ : state) {
        double on = 0, off = 0;
        for (bool turn : {onfirst, !onfirst})
            (turn ? on : off) = historyround(turn ? UNDO_SIZE_DEFAULT : 0);
        ratios.push_back(on / off);
        state.SetIterationTime(on + off);
        onfirst = !onfirst;
    }
    undosetsize(UNDO_SIZE_DEFAULT);
    pairedreport(state, "a keystroke with the undo history recording / recording nothing", ratios, 1.1,
                 "history_ratio");
}
BENCHMARK(BM_HistoryKeystroke)->UseManualTime()->Iterations(5000);

// The same 40 keystrokes, each with its redisplay, in the C locale and
// C.UTF-8 by turns; the typed text is taken out again between turns.
static void BM_Utf8InsertAndUpdate(benchmark::State& state) {
    constexpr int TYPED = 40;
    benchstart();
    benchfill(state.range(0));
    benchgoto(state.range(0) / 2);
    std::string what = "typing into " + std::to_string(state.range(0)) + " lines";
    localebound(state, what, 1.1, [](bool utf8) {
        benchstart(utf8);
        update(true);
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < TYPED; ++i) {
            execute('x', STATUS_FALSE, 1);
            update(false);
        }
        double took = seconds(start);
        curwp->dot_offset = 0;
        ldelete(TYPED, false);
        return took;
    });
}
BENCHMARK(BM_Utf8InsertAndUpdate)->Arg(1000)->Arg(1000000)->UseManualTime()->Iterations(2000);
