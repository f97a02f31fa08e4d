// Motion keys and their redisplay near the start and deep inside a buffer
// of a million lines: next-line, next-page, word and character motion must
// cost the same at line 900,000 as at line 10. In a UTF-8 locale they cost
// at most 1.2 times what they cost in the C locale, and on lines of
// non-ASCII text at most 1.5 times.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "input/main.h"
#include "screen/display.h"
#include "support.h"
#include "text/buffer.h"

constexpr long BUFFER_LINES = 1000000;

// Shows a buffer of a million lines of ASCII text (or of non-ASCII text:
// `wide`), filled when first shown, in the C locale or C.UTF-8, and puts
// dot at the start of a line.
static void motionstart(long line, bool wide, bool utf8) {
    benchstart(utf8);
    Buffer* bp = bfind(wide ? "wide" : "ascii", true, 0);
    swbuffer(bp);
    if (bp->header->next == bp->header)
        benchfill(BUFFER_LINES, wide ? WIDE_LINE : ASCII_LINE);
    benchgoto(line);
    lastflag = 0;
}

// Runs a motion key and its way back by turns, each with its redisplay,
// `steps` keys in all (an even number), so that dot ends where it began.
static void motionsteps(long steps, int forward, int backward) {
    for (long i = 0; i < steps; ++i) {
        execute(i % 2 == 0 ? forward : backward, STATUS_FALSE, 1);
        update(false);
    }
}

// The benchmarks leave the buffer the others work on current.
static void motionend() { swbuffer(bfind("main", false, 0)); }

static void motionpair(benchmark::State& state, int forward, int backward) {
    motionstart(state.range(0), false, false);
    bool back = false;
    for (auto _ : state) {
        execute(back ? backward : forward, STATUS_FALSE, 1);
        update(false);
        back = !back;
    }
    motionend();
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

// The same motions in the C locale and C.UTF-8 by turns, `steps` keys a
// turn, at a line (the first argument) of ASCII text or, with a second
// argument of 1, of non-ASCII text.
static void localepair(benchmark::State& state, const char* name, long steps, int forward, int backward) {
    long line = state.range(0);
    bool wide = state.range(1) != 0;
    std::string what = std::string(name) + " at line " + std::to_string(line) + (wide ? " of non-ASCII text" : "");
    localebound(state, what, wide ? 1.5 : 1.2, [&](bool utf8) {
        motionstart(line, wide, utf8);
        auto start = std::chrono::steady_clock::now();
        motionsteps(steps, forward, backward);
        return seconds(start);
    });
    motionend();
}

static void BM_Utf8NextLine(benchmark::State& s) { localepair(s, "next-line", 2000, KEY_CTRL | 'N', KEY_CTRL | 'P'); }
static void BM_Utf8NextPage(benchmark::State& s) { localepair(s, "next-page", 200, KEY_CTRL | 'V', KEY_CTRL | 'Z'); }
static void BM_Utf8NextWord(benchmark::State& s) { localepair(s, "next-word", 2000, KEY_META | 'F', KEY_META | 'B'); }
static void BM_Utf8ForwardChar(benchmark::State& s) {
    localepair(s, "forward-character", 2000, KEY_CTRL | 'F', KEY_CTRL | 'B');
}

#define LOCALES(name) BENCHMARK(name)->ArgsProduct({{10, 900000}, {0, 1}})->UseManualTime()->Iterations(50)
LOCALES(BM_Utf8NextLine);
LOCALES(BM_Utf8NextPage);
LOCALES(BM_Utf8NextWord);
LOCALES(BM_Utf8ForwardChar);
