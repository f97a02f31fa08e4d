// Opening and saving a 1,000,000-line, 36 MB file with the editor itself,
// side by side with wc -l and cp on the same file, and the editor's peak
// memory while it holds the file.
#include <benchmark/benchmark.h>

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
constexpr double PEAK_LIMIT = 1.8;  // peak memory, in file sizes

using Clock = std::chrono::steady_clock;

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

// The editor on a file, in a pseudo-terminal.
class Editor {
public:
    explicit Editor(const std::string& file) {
        winsize ws{};
        ws.ws_row = 24;
        ws.ws_col = 80;
        pid_ = forkpty(&master_, nullptr, nullptr, &ws);
        if (pid_ == 0) {
            setenv("TERM", "xterm", 1);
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

void BM_WcLines(benchmark::State& state) {
    const std::string& file = bigfile(state.range(0));
    for (auto _ : state) {
        auto start = Clock::now();
        runcommand({"wc", "-l", file.c_str()});
        state.SetIterationTime(seconds(start));
    }
}

void BM_OpenFirstScreen(benchmark::State& state) {
    const std::string& file = bigfile(state.range(0));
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
    if (ratio > PEAK_LIMIT) {
        char what[96];
        std::snprintf(what, sizeof what, "peak memory %.2f times the file size (limit %.1f)", ratio, PEAK_LIMIT);
        benchfailure(what);
    }
}

void BM_Cp(benchmark::State& state) {
    const std::string& file = bigfile(state.range(0));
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

BENCHMARK(BM_WcLines)->Arg(LINES)->UseManualTime()->Iterations(3)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenFirstScreen)->Arg(LINES)->UseManualTime()->Iterations(3)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Cp)->Arg(LINES)->UseManualTime()->Iterations(3)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveAfterEdit)->Arg(LINES)->UseManualTime()->Iterations(3)->Repetitions(5)->ReportAggregatesOnly(true);

static int open_ratio = registerratio({"BM_WcLines/1000000", "BM_OpenFirstScreen/1000000", 8.0});
static int save_ratio = registerratio({"BM_Cp/1000000", "BM_SaveAfterEdit/1000000", 8.0});
