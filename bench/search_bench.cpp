// Searching the 1,000,000-line file, read by the editor's own reader, from
// its top to a needle on its last line, side by side with grep on the same
// file and pattern (grep timed as a process, its start included). In a
// UTF-8 locale the same searches cost at most 1.2 times what they cost in
// the C locale, and a non-ASCII needle in a file of non-ASCII text at most
// 1.5 times.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "core.h"
#include "file/file.h"
#include "search/isearch.h"
#include "search/search.h"
#include "support.h"
#include "support/files.h"
#include "support/scripted.h"
#include "text/line.h"

namespace {

constexpr long LINES = 1000000;
const char NEEDLE[] = "NEEDLE_FOUND_END";    // on the last line, and nowhere else
const char FOLDED[] = "needle_found_end";    // the needle in the other case
const char MAGIC[] = "NEEDLE_[A-Z_]*END";    // matches the needle
const char WORD[] = "lazy";                  // on about one line in eight
const char NEEDLE_LINE_START[] = "last: ";   // what comes before the needle in its line
// The needle of the file of non-ASCII text ("NEEDLE_FOUND_END" in Cyrillic
// capitals), and a magic pattern that matches it.
const char WIDE_NEEDLE[] = "\xd0\x98\xd0\x93\xd0\x9e\xd0\x9b\xd0\x9a\xd0\x90_"
                           "\xd0\x9d\xd0\x90\xd0\x99\xd0\x94\xd0\x95\xd0\x9d\xd0\x90_"
                           "\xd0\x9a\xd0\x9e\xd0\x9d\xd0\x95\xd0\xa6";
const char WIDE_MAGIC[] = "\xd0\x98\xd0\x93\xd0\x9e\xd0\x9b\xd0\x9a\xd0\x90_[\xd0\x90-\xd0\xaf_]*\xd0\xa6";

// The benchmark file: LINES - 1 generated lines, then the needle's line.
// The wide one has lines of non-ASCII text and the wide needle.
const std::string& needlefile(bool wide = false) {
    static std::string paths[2];
    std::string& path = paths[wide];
    if (path.empty()) {
        path = tempdir() + (wide ? "/wideneedle.txt" : "/needle.txt");
        writefile(path, benchtext(LINES - 1, wide) + NEEDLE_LINE_START + (wide ? WIDE_NEEDLE : NEEDLE) + " here\n");
    }
    return path;
}

// Reads the file into the current buffer once per benchmark.
void loadfile(bool wide = false) {
    benchstart();
    curbp->flags &= ~BUF_CHANGED;
    readin(needlefile(wide));
}

void typekeys(const std::string& keys) {
    for (char c : keys)
        scripted.keys.push_back(static_cast<unsigned char>(c));
}

// Whether dot is on the needle's line at the offset given.
bool onneedle(size_t off) {
    return curwp->dot_line == curbp->header->prev && static_cast<size_t>(curwp->dot_offset) == off;
}

// Whether dot is just past the needle, where a forward search leaves it.
bool pastneedle(bool wide = false) {
    return onneedle(sizeof NEEDLE_LINE_START - 1 + (wide ? sizeof WIDE_NEEDLE : sizeof NEEDLE) - 1);
}

// Fails the run (not only this benchmark) when a search went wrong.
void wrongresult(benchmark::State& state, const char* what) {
    benchfailure(what);
    state.SkipWithError(what);
}

void grepbench(benchmark::State& state, std::initializer_list<const char*> args) {
    needlefile();
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        runcommand(args);
        state.SetIterationTime(seconds(start));
    }
}

void BM_GrepFold(benchmark::State& state) { grepbench(state, {"grep", "-c", "-i", "-F", FOLDED, needlefile().c_str()}); }
void BM_GrepExact(benchmark::State& state) { grepbench(state, {"grep", "-c", "-F", NEEDLE, needlefile().c_str()}); }
void BM_GrepMagic(benchmark::State& state) { grepbench(state, {"grep", "-c", "-i", MAGIC, needlefile().c_str()}); }
void BM_GrepWord(benchmark::State& state) { grepbench(state, {"grep", "-c", "-F", WORD, needlefile().c_str()}); }

// A forward search from the top that must end on the needle's line.
void searchbench(benchmark::State& state, const char* p, int modes) {
    loadfile();
    setpattern(p, modes);
    for (auto _ : state) {
        gotop();
        if (forwhunt(false, 1) != STATUS_TRUE || !pastneedle()) {
            wrongresult(state, "the search did not end on the needle");
            break;
        }
    }
}

void BM_SearchFold(benchmark::State& state) { searchbench(state, FOLDED, 0); }
void BM_SearchExact(benchmark::State& state) { searchbench(state, NEEDLE, MODE_EXACT); }
void BM_SearchMagic(benchmark::State& state) { searchbench(state, MAGIC, MODE_MAGIC); }

// A reverse search for the needle from the start of its line, through the
// whole buffer, where it is not found.
void BM_SearchBackFold(benchmark::State& state) {
    loadfile();
    setpattern(FOLDED, 0);
    for (auto _ : state) {
        curwp->dot_line = curbp->header->prev;
        curwp->dot_offset = 0;
        if (backhunt(false, 1) != STATUS_FALSE || !onneedle(0)) {
            wrongresult(state, "the reverse search found a needle before the last line");
            break;
        }
    }
}

// The needle typed into an incremental search from the top, one key at a
// time, in the folding mode of BM_SearchFold.
void BM_IncrementalFold(benchmark::State& state) {
    loadfile();
    curbp->modes = 0;
    for (auto _ : state) {
        gotop();
        typekeys(std::string(FOLDED) + "\x1b");
        if (fisearch(false, 1) != STATUS_TRUE || !pastneedle()) {
            wrongresult(state, "the incremental search did not end on the needle");
            break;
        }
    }
}

// Replaces every WORD in the file with itself, so the buffer stays the same
// from one run to the next.
void BM_ReplaceAll(benchmark::State& state) {
    loadfile();
    curbp->modes = MODE_EXACT;
    for (auto _ : state) {
        gotop();
        typekeys(std::string(WORD) + "\x1b" + WORD + "\x1b");
        if (sreplace(false, 1) != STATUS_TRUE) {
            wrongresult(state, "the replace failed");
            break;
        }
    }
}

// One line that begins with n letters at each of which a folding candidate
// starts and fails: the scan must cost in proportion to the line, forward
// and back.
void BM_SearchLongLine(benchmark::State& state) {
    benchstart();
    benchfill(1);
    linsert(static_cast<int>(state.range(0)), 'n');
    setpattern("nXn", 0);
    for (auto _ : state) {
        gotop();
        bool forward = forwhunt(false, 1) == STATUS_FALSE;
        curwp->dot_offset = curwp->dot_line->used;
        if (!forward || backhunt(false, 1) != STATUS_FALSE) {
            wrongresult(state, "a match in a line that has none");
            break;
        }
    }
}

// The same forward search from the top in the C locale and C.UTF-8 by
// turns, the pattern compiled in each; it must end just past the needle.
void localesearch(benchmark::State& state, const std::string& what, const char* p, int modes) {
    bool wide = state.range(0) != 0;
    loadfile(wide);
    bool wrong = false;
    localebound(state, what + (wide ? " of non-ASCII text" : ""), wide ? 1.5 : 1.2, [&](bool utf8) {
        benchstart(utf8);
        setpattern(p, modes);
        gotop();
        auto start = std::chrono::steady_clock::now();
        int status = forwhunt(false, 1);
        double took = seconds(start);
        if ((status != STATUS_TRUE || !pastneedle(wide)) && !wrong) {
            wrong = true;
            wrongresult(state, "the search did not end on the needle");
        }
        return took;
    });
    benchstart();
}

// Argument 0: the ASCII file and needle; 1: the file of non-ASCII text and its needle.
void BM_Utf8SearchFold(benchmark::State& state) {
    localesearch(state, "a folding search", state.range(0) ? WIDE_NEEDLE : FOLDED, 0);
}
void BM_Utf8SearchExact(benchmark::State& state) {
    localesearch(state, "an exact search", state.range(0) ? WIDE_NEEDLE : NEEDLE, MODE_EXACT);
}
void BM_Utf8SearchMagic(benchmark::State& state) {
    localesearch(state, "a magic search", state.range(0) ? WIDE_MAGIC : MAGIC, MODE_MAGIC);
}

}  // namespace

#define FLOOR(name) BENCHMARK(name)->Arg(LINES)->UseManualTime()->Iterations(3)->Repetitions(5)->ReportAggregatesOnly(true)
#define SEARCH(name) BENCHMARK(name)->Arg(LINES)->Iterations(3)->Repetitions(5)->ReportAggregatesOnly(true)

FLOOR(BM_GrepFold);
FLOOR(BM_GrepExact);
FLOOR(BM_GrepMagic);
FLOOR(BM_GrepWord);
SEARCH(BM_SearchFold);
SEARCH(BM_SearchExact);
SEARCH(BM_SearchMagic);
SEARCH(BM_SearchBackFold);
SEARCH(BM_IncrementalFold);
SEARCH(BM_ReplaceAll);
BENCHMARK(BM_Utf8SearchFold)->Arg(0)->Arg(1)->UseManualTime()->Iterations(15);
BENCHMARK(BM_Utf8SearchExact)->Arg(0)->Arg(1)->UseManualTime()->Iterations(15);
BENCHMARK(BM_Utf8SearchMagic)->Arg(0)->Arg(1)->UseManualTime()->Iterations(15);
BENCHMARK(BM_SearchLongLine)->Arg(100000)->Arg(1000000)->Repetitions(5)->ReportAggregatesOnly(true);

static int fold_ratio = registerratio({"BM_GrepFold/1000000", "BM_SearchFold/1000000", 2.0});
static int exact_ratio = registerratio({"BM_GrepExact/1000000", "BM_SearchExact/1000000", 2.0});
static int magic_ratio = registerratio({"BM_GrepMagic/1000000", "BM_SearchMagic/1000000", 3.0});
static int back_ratio = registerratio({"BM_GrepFold/1000000", "BM_SearchBackFold/1000000", 2.0});
static int incremental_ratio = registerratio({"BM_SearchFold/1000000", "BM_IncrementalFold/1000000", 1.2});
// Before the block scans the replace took 6.5 to 7.4 times grep: it may not
// get slower.
static int longline_ratio = registerratio({"BM_SearchLongLine/100000", "BM_SearchLongLine/1000000", 20.0});
static int replace_ratio = registerratio({"BM_GrepWord/1000000", "BM_ReplaceAll/1000000", 7.5});
