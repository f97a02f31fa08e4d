// Yanking a long piece of text into one line, and redrawing a screen that
// shows a very long line: both must cost in proportion to the text, not to
// its square.
#include <benchmark/benchmark.h>

#include <string>

#include "core.h"
#include "screen/display.h"
#include "support.h"
#include "text/line.h"

static void BM_YankLongLine(benchmark::State& state) {
    benchstart();
    kdelete();
    for (long i = 0; i < state.range(0); ++i)
        kinsert('a' + i % 26);
    for (auto _ : state) {
        benchfill(1);
        yank(STATUS_FALSE, 1);
    }
}
BENCHMARK(BM_YankLongLine)->Arg(20000)->Arg(200000)->Repetitions(5)->ReportAggregatesOnly(true);

static void BM_RedrawLongLines(benchmark::State& state) {
    benchstart();
    benchfill(30);
    for (curwp->dot_line = curbp->header->next; curwp->dot_line != curbp->header;
         curwp->dot_line = curwp->dot_line->next) {
        curwp->dot_offset = 0;
        linsert(static_cast<int>(state.range(0)), 'x');  // replaces the dot line
    }
    benchgoto(1);
    for (auto _ : state) {
        curwp->flags |= WIN_HARD;
        update(true);
    }
}
BENCHMARK(BM_RedrawLongLines)->Arg(100)->Arg(1000000)->Repetitions(5)->ReportAggregatesOnly(true);

static int yank_ratio = registerratio({"BM_YankLongLine/20000", "BM_YankLongLine/200000", 20.0});
static int redraw_ratio = registerratio({"BM_RedrawLongLines/100", "BM_RedrawLongLines/1000000", 2.0});

// Yanking a short text many times into one line.
static void BM_RepeatedYank(benchmark::State& state) {
    benchstart();
    kdelete();
    for (char c : std::string("0123456789"))
        kinsert(c);
    for (auto _ : state) {
        benchfill(1);
        yank(STATUS_TRUE, static_cast<int>(state.range(0)));
    }
}
BENCHMARK(BM_RepeatedYank)->Arg(2000)->Arg(20000)->Repetitions(5)->ReportAggregatesOnly(true);

static int repeated_ratio = registerratio({"BM_RepeatedYank/2000", "BM_RepeatedYank/20000", 20.0});
