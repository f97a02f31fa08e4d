// Motion keys and their redisplay near the start and deep inside a buffer
// of a million lines: next-line, next-page, word and character motion must
// cost the same at line 900,000 as at line 10.
#include <benchmark/benchmark.h>

#include "input/main.h"
#include "screen/display.h"
#include "support.h"

constexpr long BUFFER_LINES = 1000000;

// Fills the buffer once per process, then puts dot at the start of a line.
static void motionstart(long line) {
    static bool filled = false;
    benchstart();
    if (!filled) {
        benchfill(BUFFER_LINES);
        filled = true;
    }
    benchgoto(line);
    lastflag = 0;
}

// Runs a motion key and its way back by turns, each with its redisplay, so
// that dot stays where the benchmark put it.
static void motionpair(benchmark::State& state, int forward, int backward) {
    motionstart(state.range(0));
    bool back = false;
    for (auto _ : state) {
        execute(back ? backward : forward, STATUS_FALSE, 1);
        update(false);
        back = !back;
    }
}

static void BM_NextLine(benchmark::State& state) { motionpair(state, KEY_CTRL | 'N', KEY_CTRL | 'P'); }
static void BM_NextPage(benchmark::State& state) { motionpair(state, KEY_CTRL | 'V', KEY_CTRL | 'Z'); }
static void BM_NextWord(benchmark::State& state) { motionpair(state, KEY_META | 'F', KEY_META | 'B'); }
static void BM_ForwardChar(benchmark::State& state) { motionpair(state, KEY_CTRL | 'F', KEY_CTRL | 'B'); }

BENCHMARK(BM_NextLine)->Arg(10)->Arg(900000)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_NextPage)->Arg(10)->Arg(900000)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_NextWord)->Arg(10)->Arg(900000)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_ForwardChar)->Arg(10)->Arg(900000)->Repetitions(9)->ReportAggregatesOnly(true);

static int nextline_ratio = registerratio({"BM_NextLine/10", "BM_NextLine/900000", 2.0});
static int nextpage_ratio = registerratio({"BM_NextPage/10", "BM_NextPage/900000", 2.0});
static int word_ratio = registerratio({"BM_NextWord/10", "BM_NextWord/900000", 2.0});
static int char_ratio = registerratio({"BM_ForwardChar/10", "BM_ForwardChar/900000", 2.0});
