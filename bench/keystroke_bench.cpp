// One typed character plus the redisplay, in a small and a huge buffer.
#include <benchmark/benchmark.h>

#include "input/main.h"
#include "screen/display.h"
#include "support.h"
#include "text/line.h"

static void BM_InsertAndUpdate(benchmark::State& state) {
    benchstart();
    benchfill(state.range(0));
    benchgoto(state.range(0) / 2);
    int typed = 0;
    for (auto _ : state) {
        execute('x', STATUS_FALSE, 1);
        update(false);
        if (++typed == 40) {
            state.PauseTiming();
            curwp->dot_offset = 0;
            ldelete(typed, false);
            update(false);
            typed = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_InsertAndUpdate)->Arg(1000)->Arg(1000000)->Repetitions(5)->ReportAggregatesOnly(true);

static int keystroke_ratio =
    registerratio({"BM_InsertAndUpdate/1000", "BM_InsertAndUpdate/1000000", 2.0});
