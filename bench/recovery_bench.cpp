// What recovery data costs in the 1,000,000-line benchmark file: a typed
// character with recovery on against off, the bytes and the time of the
// write that a one-character change makes after a pause (against cp of
// the file), and the time of the copy of the whole text.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "file/file.h"
#include "file/recovery.h"
#include "input/idle.h"
#include "input/main.h"
#include "screen/display.h"
#include "support.h"
#include "support/scripted.h"
#include "text/buffer.h"
#include "text/line.h"

namespace {

constexpr long LINES = 1000000;
constexpr int TYPED = 2000;             // characters typed in a round
constexpr long ONE_CHANGE_BYTES = 300;  // what one character's write may take at most

// The benchmark file read into a buffer of its own and changed, its
// recovery data written.
void usebigfile() {
    static Buffer* bp = nullptr;
    benchstart();
    if (bp == nullptr) {
        bp = bfind("recoverybench", true, 0);
        swbuffer(bp);
        readin(bigfile(LINES));
        benchgoto(LINES / 2);
    }
    swbuffer(bp);
    bp->modes = 0;
}

// The writes that fall due in a pause, all of them; the seconds they took.
double pausewrites() {
    scripted.now += 3000;
    auto start = std::chrono::steady_clock::now();
    idlerun();
    return seconds(start);
}

long recoverysize() {
    struct stat st;
    std::string path = recoverypath(curbp);
    return !path.empty() && stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// The text copied afresh, as after a reset: the seconds the copy took.
double freshcopy() {
    recoveryset(false);
    recoveryset(true);
    return pausewrites();
}

double cpfile() {
    std::string to = scratchdir() + "/copy";
    auto start = std::chrono::steady_clock::now();
    runcommand({"cp", bigfile(LINES).c_str(), to.c_str()});
    return seconds(start);
}

// Seconds of typing TYPED characters, each with its redisplay; the typed
// text is taken out again after.
double typing() {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < TYPED; ++i) {
        scripted.keys.push_back('x');
        editstep();
    }
    double took = seconds(start);
    curwp->dot_offset = 0;
    ldelete(TYPED, false);
    update(false);
    return took;
}

// Recovery off and on by turns, each round timed against the other: the
// journal takes each change.
void BM_RecoveryKeystroke(benchmark::State& state) {
    usebigfile();
    std::vector<double> ratios;
    bool onfirst = false;
    for (auto _ : state) {
        double on = 0, off = 0;
        for (bool turn : {onfirst, !onfirst}) {
            recoveryset(turn);
            if (turn) {
                typing();  // a change, so that the copy is there before the timing
                pausewrites();
            }
            typing();  // the text and the screen in the caches again, as typing finds them
            (turn ? on : off) = typing();
        }
        ratios.push_back(on / off);
        state.SetIterationTime(on + off);
        onfirst = !onfirst;
    }
    recoveryset(true);
    pairedreport(state, "a keystroke with recovery data / without", ratios, 1.1, "recovery_ratio");
}

// One character typed, then the pause: the bytes its write adds to the
// data, and its time against cp of the file.
void BM_RecoveryOneChange(benchmark::State& state) {
    usebigfile();
    recoveryset(true);
    typing();
    pausewrites();
    std::vector<double> ratios;
    long most = 0;
    for (auto _ : state) {
        long before = recoverysize();
        scripted.keys.push_back('y');
        editstep();
        double write = pausewrites();
        long grown = recoverysize() - before;
        if (grown < 0)  // a fresh copy came instead: the journal had outgrown the text
            continue;
        most = std::max(most, grown);
        double floor = cpfile();
        ratios.push_back(write / floor);
        state.SetIterationTime(write);
    }
    state.counters["bytes_written"] = static_cast<double>(most);
    if (most > ONE_CHANGE_BYTES)
        benchfailure("a one-character change wrote " + std::to_string(most) + " bytes of recovery data (limit " +
                     std::to_string(ONE_CHANGE_BYTES) + ")");
    pairedreport(state, "the write of a one-character change / cp of the file", ratios, 0.5, "write_ratio");
}

// The copy of the whole text, made in the pauses, against cp of the file.
void BM_RecoveryCopy(benchmark::State& state) {
    usebigfile();
    std::vector<double> ratios;
    for (auto _ : state) {
        double copy = freshcopy();
        double floor = cpfile();
        ratios.push_back(copy / floor);
        state.SetIterationTime(copy);
    }
    pairedreport(state, "the copy of the text for recovery / cp of the file", ratios, 4.0, "copy_ratio");
}

}  // namespace

BENCHMARK(BM_RecoveryKeystroke)->UseManualTime()->Iterations(31)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecoveryOneChange)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecoveryCopy)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
