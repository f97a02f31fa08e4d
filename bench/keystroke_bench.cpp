// One typed character plus the redisplay, in a small and a huge buffer, in
// the C locale and in a UTF-8 one, where it costs at most 10% more.
#include <benchmark/benchmark.h>

#include "input/main.h"
#include "screen/display.h"
#include "support.h"
#include "text/line.h"

static void BM_InsertAndUpdate(benchmark::State& state) {
    benchstart(static_cast<BenchText>(state.range(1)));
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
BENCHMARK(BM_InsertAndUpdate)
    ->ArgsProduct({{1000, 1000000}, {ASCII_C, ASCII_UTF8}})
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

static int keystroke_ratio =
    registerratio({"BM_InsertAndUpdate/1000/0", "BM_InsertAndUpdate/1000000/0", 2.0});
static int utf8_small_ratio = registerratio({"BM_InsertAndUpdate/1000/0", "BM_InsertAndUpdate/1000/1", 1.1});
static int utf8_huge_ratio = registerratio({"BM_InsertAndUpdate/1000000/0", "BM_InsertAndUpdate/1000000/1", 1.1});
