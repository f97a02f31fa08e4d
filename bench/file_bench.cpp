// Opening and saving a 1,000,000-line, 36 MB file with the editor itself,
// side by side with wc -l and cp on the same file; opening a 10,000,000-line
// copy and a file of one 50 MB line; and the editor's peak memory while it
// holds each file. Opening costs at most 1.2 times as much in a UTF-8 locale
// as in the C locale, and a file whose every line holds non-ASCII text at
// most 1.5 times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support.h"

namespace {

constexpr long LINES = 1000000;
constexpr long MANY_LINES = 10000000;
constexpr long LONG_LINE = 50000000;   // bytes in the one line of the long-line file
constexpr long LONG_PIECE = 1000000;   // bytes of the long line generated and written at a time
static_assert(LONG_LINE % LONG_PIECE == 0);
// Peak memory, in file sizes: for the 10,000,000-line file, for the
// 1,000,000-line file (beside which the program's own 4 MB weigh more) and
// for one long line.
constexpr double PEAK_LIMIT = 1.5;
constexpr double SMALL_PEAK_LIMIT = 1.6;
constexpr double LONG_PEAK_LIMIT = 1.1;

using Clock = std::chrono::steady_clock;

// A file of one line of LONG_LINE bytes and its newline, made like bigfile:
// the generated text with spaces for its newlines.
const std::string& longlinefile() {
    static std::string path;
    static bool tried = false;
    if (!tried) {
        tried = true;
        std::string block = benchtext(LONG_PIECE / 30).substr(0, LONG_PIECE);
        std::replace(block.begin(), block.end(), '\n', ' ');
        auto piece = [&block](long i) { return (i + 1) * LONG_PIECE < LONG_LINE ? block : block + "\n"; };
        std::string name = scratchdir() + "/long";
        if (makefile(name, LONG_LINE + 1, LONG_LINE / LONG_PIECE, piece))
            path = name;
    }
    return path;
}

long filesize(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

// The editor binary, built beside the benchmark's own directory.
std::string editorpath() {
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string self(exe, n > 0 ? static_cast<size_t>(n) : 0);
    std::string dir = self.substr(0, self.rfind('/'));
    return dir.substr(0, dir.rfind('/')) + "/vedra";
}

// The editor on a file, in a pseudo-terminal, in the C locale or C.UTF-8.
class Editor {
public:
    explicit Editor(const std::string& file, bool utf8 = false) {
        winsize ws{};
        ws.ws_row = 24;
        ws.ws_col = 80;
        pid_ = forkpty(&master_, nullptr, nullptr, &ws);
        if (pid_ == 0) {
            setenv("TERM", "xterm", 1);
            unsetenv("LC_ALL");
            unsetenv("LC_CTYPE");
            setenv("LANG", utf8 ? "C.UTF-8" : "C", 1);
            std::string prog = editorpath();
            execl(prog.c_str(), prog.c_str(), file.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    // Reads the screen output until it holds `text`; false on time-out.
    bool waitfor(const std::string& text) {
        auto deadline = Clock::now() + std::chrono::seconds(30);
        while (out_.find(text) == std::string::npos) {
            pollfd pfd{master_, POLLIN, 0};
            if (Clock::now() > deadline)
                return false;
            if (poll(&pfd, 1, 100) <= 0)
                continue;
            char buf[65536];
            ssize_t n = read(master_, buf, sizeof buf);
            if (n <= 0)
                return false;
            out_.append(buf, static_cast<size_t>(n));
        }
        out_.clear();
        return true;
    }
    void send(const std::string& keys) { (void)!write(master_, keys.data(), keys.size()); }
    // The editor's peak resident memory so far, in bytes (the high-water
    // mark of its own address space, which starts at its exec).
    long peak() const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string key;
        long kb = 0;
        while (status >> key && key != "VmHWM:")
            status.ignore(256, '\n');
        status >> kb;
        return kb * 1024;
    }
    void quit() {
        send("\x18\x03");
        waitpid(pid_, nullptr, 0);
        close(master_);
    }

private:
    pid_t pid_ = -1;
    int master_ = -1;
    std::string out_;
};

// The file a benchmark works on; false, and the benchmark skipped, when it
// could not be made (the run has failed already).
bool havefile(benchmark::State& state, const std::string& file) {
    if (file.empty())
        state.SkipWithError("no benchmark file");
    return !file.empty();
}

void BM_WcLines(benchmark::State& state) {
    const std::string& file = bigfile(state.range(0));
    if (!havefile(state, file))
        return;
    for (auto _ : state) {
        auto start = Clock::now();
        runcommand({"wc", "-l", file.c_str()});
        state.SetIterationTime(seconds(start));
    }
}

// Times the editor from its start to its first screen on a file, and fails
// the run when its peak memory passes `limit` times the file's size.
void openfile(benchmark::State& state, const std::string& file, double limit) {
    if (!havefile(state, file))
        return;
    long peak = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        Editor ed(file);
        if (!ed.waitfor("File: " + file)) {
            state.SkipWithError("the first screen never came");
            break;
        }
        state.SetIterationTime(seconds(start));
        peak = std::max(peak, ed.peak());
        ed.quit();
    }
    double ratio = static_cast<double>(peak) / static_cast<double>(filesize(file));
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["file_MB"] = static_cast<double>(filesize(file)) / 1e6;
    state.counters["peak_ratio"] = ratio;
    if (ratio > limit) {
        char what[256];
        std::snprintf(what, sizeof what, "peak memory %.2f times the size of %s (limit %.1f)", ratio, file.c_str(),
                      limit);
        benchfailure(what);
    }
}

void BM_OpenFirstScreen(benchmark::State& state) {
    openfile(state, bigfile(state.range(0)), state.range(0) < MANY_LINES ? SMALL_PEAK_LIMIT : PEAK_LIMIT);
}
void BM_OpenLongLine(benchmark::State& state) { openfile(state, longlinefile(), LONG_PEAK_LIMIT); }

// Opening in the C locale and C.UTF-8 by turns, a file of ASCII text or,
// with an argument of 1, one whose every line holds non-ASCII text.
void BM_Utf8OpenFirstScreen(benchmark::State& state) {
    bool wide = state.range(0) != 0;
    const std::string& file = bigfile(LINES, wide);
    localebound(state, wide ? "opening a file of non-ASCII text" : "opening a file", wide ? 1.5 : 1.2, [&](bool utf8) {
        auto start = Clock::now();
        Editor ed(file, utf8);
        bool shown = ed.waitfor("File: " + file);
        double took = seconds(start);
        ed.quit();
        if (!shown)
            state.SkipWithError("the first screen never came");
        return took;
    });
}

void BM_Cp(benchmark::State& state) {
    const std::string& file = bigfile(state.range(0));
    if (!havefile(state, file))
        return;
    std::string copy = file + ".copy";
    for (auto _ : state) {
        auto start = Clock::now();
        runcommand({"cp", file.c_str(), copy.c_str()});
        state.SetIterationTime(seconds(start));
    }
    unlink(copy.c_str());
}

void BM_SaveAfterEdit(benchmark::State& state) {
    const std::string& file = bigfile(state.range(0));
    if (!havefile(state, file))
        return;
    std::string wrote = "[Wrote " + std::to_string(state.range(0)) + " lines]";
    for (auto _ : state) {
        state.PauseTiming();
        Editor ed(file);
        bool shown = ed.waitfor("File: " + file);
        state.ResumeTiming();
        auto start = Clock::now();
        ed.send("x\x18\x13");
        if (!shown || !ed.waitfor(wrote)) {
            state.SkipWithError("the save never finished");
            break;
        }
        state.SetIterationTime(seconds(start));
        ed.quit();
    }
}

}  // namespace

BENCHMARK(BM_WcLines)->Arg(LINES)->Arg(MANY_LINES)->UseManualTime()->Iterations(3)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenFirstScreen)->Arg(LINES)->Arg(MANY_LINES)->UseManualTime()->Iterations(3)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenLongLine)->UseManualTime()->Iterations(3)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Utf8OpenFirstScreen)->Arg(0)->Arg(1)->UseManualTime()->Iterations(20);
BENCHMARK(BM_Cp)->Arg(LINES)->UseManualTime()->Iterations(3)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveAfterEdit)->Arg(LINES)->UseManualTime()->Iterations(3)->Repetitions(5)->ReportAggregatesOnly(true);

static int open_ratio = registerratio({"BM_WcLines/1000000", "BM_OpenFirstScreen/1000000", 8.0});
static int open_many_ratio = registerratio({"BM_WcLines/10000000", "BM_OpenFirstScreen/10000000", 8.0});
static int save_ratio = registerratio({"BM_Cp/1000000", "BM_SaveAfterEdit/1000000", 8.0});
