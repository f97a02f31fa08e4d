// What the undo history costs: a replace-all of 100,000 matches in the
// 1,000,000-line benchmark file with the history recording and recording
// nothing, the undo of that replace-all, and the bytes its history holds.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "core.h"
#include "edit/basic.h"
#include "file/file.h"
#include "macro/exec.h"
#include "support.h"
#include "support/scripted.h"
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

// Reads the benchmark file into the current buffer, in no mode, with a
// history of its own.
void loadbigfile() {
    benchstart();
    curbp->flags &= ~BUF_CHANGED;
    curbp->modes = 0;
    readin(bigfile(LINES));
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

// With the history on (1) or off (0); runs in pairs, so that the text is
// the file's again after each pair.
void BM_HistoryReplaceAll(benchmark::State& state) {
    loadbigfile();
    undosetsize(state.range(0) != 0 ? UNDO_SIZE_DEFAULT : 0);
    bool forth = true;
    for (auto _ : state) {
        replaceall(forth);
        forth = !forth;
    }
    if (!forth)
        replaceall(false);
    if (state.range(0) != 0)
        checkhistorysize(state);
    undosetsize(UNDO_SIZE_DEFAULT);
}

void BM_HistoryUndoReplaceAll(benchmark::State& state) {
    loadbigfile();
    undosetsize(UNDO_SIZE_DEFAULT);
    for (auto _ : state) {
        state.PauseTiming();
        replaceall(true);
        state.ResumeTiming();
        if (undo(STATUS_FALSE, 1) != STATUS_TRUE) {
            state.SkipWithError("the undo failed");
            break;
        }
    }
}

}  // namespace

BENCHMARK(BM_HistoryReplaceAll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HistoryUndoReplaceAll)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

static int recording_ratio = registerratio({"BM_HistoryReplaceAll/0", "BM_HistoryReplaceAll/1", 1.25});
static int undo_ratio = registerratio({"BM_HistoryReplaceAll/1", "BM_HistoryUndoReplaceAll/1", 1.0});
