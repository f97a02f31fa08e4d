// Motion keys and their redisplay near the start and deep inside a buffer
// of a million lines: next-line, next-page, word and character motion must
// cost the same at line 900,000 as at line 10; in a UTF-8 locale at most
// 1.2 times what they cost in the C locale, and on lines of non-ASCII text
// at most 1.5 times.
#include <benchmark/benchmark.h>

#include "input/main.h"
#include "screen/display.h"
#include "support.h"
#include "text/buffer.h"

constexpr long BUFFER_LINES = 1000000;

// Shows the buffer of the kind's text, filled when first shown, gives the
// editor the kind's locale, then puts dot at the start of a line.
static void motionstart(long line, BenchText kind) {
    benchstart(kind);
    std::string_view text = benchline(kind);
    Buffer* bp = bfind(text == ASCII_LINE ? "ascii" : "wide", true, 0);
    swbuffer(bp);
    if (bp->header->next == bp->header)
        benchfill(BUFFER_LINES, text);
    benchgoto(line);
    lastflag = 0;
}

// Runs a motion key and its way back by turns, each with its redisplay, so
// that dot stays where the benchmark put it; then the other benchmarks'
// buffer is current again.
static void motionpair(benchmark::State& state, int forward, int backward) {
    motionstart(state.range(0), static_cast<BenchText>(state.range(1)));
    bool back = false;
    for (auto _ : state) {
        execute(back ? backward : forward, STATUS_FALSE, 1);
        update(false);
        back = !back;
    }
    swbuffer(bfind("main", false, 0));
}

static void BM_NextLine(benchmark::State& state) { motionpair(state, KEY_CTRL | 'N', KEY_CTRL | 'P'); }
static void BM_NextPage(benchmark::State& state) { motionpair(state, KEY_CTRL | 'V', KEY_CTRL | 'Z'); }
static void BM_NextWord(benchmark::State& state) { motionpair(state, KEY_META | 'F', KEY_META | 'B'); }
static void BM_ForwardChar(benchmark::State& state) { motionpair(state, KEY_CTRL | 'F', KEY_CTRL | 'B'); }

// The lines and kinds of text.
static void motionargs(benchmark::internal::Benchmark* b) {
    for (BenchText kind : {ASCII_C, ASCII_UTF8, WIDE_C, WIDE_UTF8})
        for (long line : {10L, 900000L})
            b->Args({line, kind});
    b->Repetitions(9)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_NextLine)->Apply(motionargs);
BENCHMARK(BM_NextPage)->Apply(motionargs);
BENCHMARK(BM_NextWord)->Apply(motionargs);
BENCHMARK(BM_ForwardChar)->Apply(motionargs);

static int nextline_ratio = registerratio({"BM_NextLine/10/0", "BM_NextLine/900000/0", 2.0});
static int nextpage_ratio = registerratio({"BM_NextPage/10/0", "BM_NextPage/900000/0", 2.0});
static int word_ratio = registerratio({"BM_NextWord/10/0", "BM_NextWord/900000/0", 2.0});
static int char_ratio = registerratio({"BM_ForwardChar/10/0", "BM_ForwardChar/900000/0", 2.0});

// The same motion in both locales, on ASCII and on non-ASCII text.
static int localeratios = [] {
    for (const char* name : {"BM_NextLine", "BM_NextPage", "BM_NextWord", "BM_ForwardChar"}) {
        for (const char* line : {"/10", "/900000"}) {
            std::string base = std::string(name) + line;
            registerratio({base + "/0", base + "/1", 1.2});
            registerratio({base + "/2", base + "/3", 1.5});
        }
    }
    return 0;
}();
