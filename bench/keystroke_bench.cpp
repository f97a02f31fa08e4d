// One typed character plus the redisplay, as the command loop runs it, in a
// small and a huge buffer; in the huge one also with the undo history
// recording nothing, against which recording may cost 10% more. In a UTF-8
// locale typing is within 10% of what it costs in the C locale.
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
    ->Args({1000000, 0})
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

static int keystroke_ratio =
    registerratio({"BM_InsertAndUpdate/1000/1", "BM_InsertAndUpdate/1000000/1", 2.0});
static int recording_ratio =
    registerratio({"BM_InsertAndUpdate/1000000/0", "BM_InsertAndUpdate/1000000/1", 1.10});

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
