// What the undo history costs: a replace-all of 100,000 matches in the
// 1,000,000-line benchmark file with the history recording and recording
// nothing, the undo of that replace-all, and the bytes its history holds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "core.h"
#include "edit/basic.h"
#include "file/file.h"
#include "macro/exec.h"
#include "support.h"
#include "support/scripted.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/undo.h"

namespace {

constexpr long LINES = 1000000;
constexpr long MATCHES = LINES / 10;  // the lines whose number ends in 0 hold "0: "
constexpr long PATTERN_BYTES = 3;     // "0: " and "0= "
constexpr long COST_PER_MATCH = 16;   // history bytes a match may take besides its text

// Every "0: " becomes "0= " (`forth`) or back, from the top, as one
// command: one step of the history.
int replaceall(bool forth) {
    undostep();
    gotobob(STATUS_FALSE, 1);
    return docmd(forth ? "replace-string \"0: \" \"0= \"" : "replace-string \"0= \" \"0: \"");
}

// There and back: the text is the file's again, and the two patterns,
// which the scanner may find at different speeds, are both searched.
void replaceandback() {
    replaceall(true);
    replaceall(false);
}

// Shows the benchmark file, read once into a buffer of its own, so that
// every benchmark here replaces in the same lines and the others cannot
// change them; in no mode.
void usebigfile() {
    static Buffer* bp = nullptr;
    benchstart();
    if (bp == nullptr) {
        bp = bfind("historybench", true, 0);
        swbuffer(bp);
        readin(bigfile(LINES));
    }
    swbuffer(bp);
    bp->modes = 0;
}

// The message line, trailing blanks removed.
std::string message() {
    std::string row = scripted.cells[scripted.lines - 1];
    return row.erase(row.find_last_not_of(' ') + 1);
}

// One replace-all with a history of its own: the bytes the history holds
// must stay within the bound.
void checkhistorysize(benchmark::State& state) {
    undoforget(curbp);
    replaceall(true);
    long bytes = undobytes(curbp);
    replaceall(false);
    long limit = MATCHES * (COST_PER_MATCH + 2 * PATTERN_BYTES);
    state.counters["history_bytes"] = static_cast<double>(bytes);
    state.counters["history_limit"] = static_cast<double>(limit);
    if (message() != std::to_string(MATCHES) + " substitutions")
        benchfailure("the replace-all made " + message() + ", not " + std::to_string(MATCHES));
    if (bytes > limit) {
        char what[96];
        std::snprintf(what, sizeof what, "replace-all history %ld bytes (limit %ld)", bytes, limit);
        benchfailure(what);
    }
}

// The history off (0) or on (1): each iteration replaces there and back
// with the history off and then on, and the benchmark times its own half,
// so that both see the machine alike. Turning the history off drops it, so
// the recording half starts from an empty history each time.
void BM_HistoryReplaceAll(benchmark::State& state) {
    usebigfile();
    bool on = state.range(0) != 0;
    for (auto _ : state) {
        for (bool recording : {false, true}) {
            undosetsize(recording ? UNDO_SIZE_DEFAULT : 0);
            auto start = std::chrono::steady_clock::now();
            replaceandback();
            if (recording == on)
                state.SetIterationTime(seconds(start));
        }
    }
    undosetsize(UNDO_SIZE_DEFAULT);
    if (on)
        checkhistorysize(state);
}

void BM_HistoryUndoReplaceAll(benchmark::State& state) {
    usebigfile();
    undosetsize(UNDO_SIZE_DEFAULT);
    for (auto _ : state) {
        state.PauseTiming();
        replaceandback();
        state.ResumeTiming();
        if (undo(STATUS_TRUE, 2) != STATUS_TRUE) {
            state.SkipWithError("the undo failed");
            break;
        }
    }
}

}  // namespace

BENCHMARK(BM_HistoryReplaceAll)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HistoryUndoReplaceAll)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

static int recording_ratio = registerratio({"BM_HistoryReplaceAll/0", "BM_HistoryReplaceAll/1", 1.25});
static int undo_ratio = registerratio({"BM_HistoryReplaceAll/1", "BM_HistoryUndoReplaceAll/1", 1.0});
