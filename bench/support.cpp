/*
 * Gives the benchmarks their editor state, input text, timing help and reports. In-process
 * benchmarks call benchstart() first, then fill or read the current buffer and move dot, all
 * through the shared curbp and curwp. Text comes from benchlines(), whose lines depend on their
 * index alone, so bigfile() can have makefile() write a large file piece by piece. Editor instead
 * runs the real binary on a pseudo-terminal: waitfor() and send() alternate, and quit() comes
 * last. Missed bounds and a full disk go to benchfailure().
 */
#include "support.h"

#include <algorithm>
#include <climits>
#include <clocale>
#include <cstdio>
#include <fstream>
#include <map>
#include <poll.h>
#include <pty.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "input/main.h"
#include "screen/display.h"
#include "search/search.h"
#include "support/files.h"
#include "support/scripted.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/utf8.h"

void benchstart(bool utf8) {
    static bool started = false;
    if (!started) {
        started = true;
        install_scripted(24, 80);
        vtinit();
        edinit("main");
        update(true);
    }
    // Outside the one-time part, because callers switch locale between rounds. The locale is set
    // before charinit() runs.
    std::setlocale(LC_CTYPE, utf8 ? "C.UTF-8" : "C");
    charinit();
    sgarbf = true;
}

void benchfill(long n, std::string_view line) {
    bempty(curbp);
    Line* header = curbp->header;
    // The mark may still point at a line of the text just emptied.
    curwp->mark_line = nullptr;
    for (long i = 0; i < n; ++i)
        lappend(header, line);
    benchgoto(1);
}

constexpr long WRITE_LINES = 1000000;  // lines generated and written at a time
constexpr double DISK_MARGIN = 2.0;    // free space wanted, in sizes of a file to write

const std::string& scratchdir() {
    static const std::string dir = tempdir();
    return dir;
}

// Whether the scratch directory's file system has room for a file of
// `bytes` with a margin; a missing room fails the run.
static bool diskroom(long bytes) {
    struct statvfs fs;
    if (statvfs(scratchdir().c_str(), &fs) != 0) {
        benchfailure("cannot tell the free disk space for the benchmark files");
        return false;
    }
    // Computed in double, so a large file system cannot overflow the product. A file of 37,000,000
    // bytes needs 74 MB free.
    double free = static_cast<double>(fs.f_bavail) * static_cast<double>(fs.f_frsize);
    if (free >= DISK_MARGIN * static_cast<double>(bytes))
        return true;
    char what[128];
    std::snprintf(what, sizeof what, "%.0f MB free on disk, %.0f MB wanted for a benchmark file", free / 1e6,
                  DISK_MARGIN * static_cast<double>(bytes) / 1e6);
    benchfailure(what);
    return false;
}

// Only one piece is held in memory at a time. `bytes` serves the room check alone; the length
// written is whatever the pieces add up to.
bool makefile(const std::string& path, long bytes, long pieces, const std::function<std::string(long)>& piece) {
    if (!diskroom(bytes))
        return false;
    std::ofstream out(path, std::ios::binary);
    for (long i = 0; i < pieces; ++i) {
        std::string text = piece(i);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    return static_cast<bool>(out);
}

const std::string& bigfile(long lines, bool wide) {
    static std::map<std::pair<long, bool>, std::string> paths;
    // An entry is made on the first request, even if writing then fails: the path stays empty and
    // later calls return it without trying again. References into a std::map survive later
    // insertions, so callers may keep the result.
    auto [it, fresh] = paths.try_emplace({lines, wide});
    if (fresh) {
        // A short name: the mode line shows it.
        std::string path = scratchdir() + "/" + std::to_string(lines / 1000) + (wide ? "kw" : "k");
        // Rounded up: 2,500,000 lines make 3 pieces, the last of 500,000 lines.
        long pieces = (lines + WRITE_LINES - 1) / WRITE_LINES;
        auto piece = [lines, wide](long i) {
            return benchlines(i * WRITE_LINES, std::min(WRITE_LINES, lines - i * WRITE_LINES), wide);
        };
        if (makefile(path, lines * 37, pieces, piece))
            it->second = path;
    }
    return it->second;
}

void benchgoto(long n) {
    Line* lp = curbp->header->next;
    // The line list is a ring closed by the header, so an n past the end stops there instead of
    // wrapping round to the top.
    for (long i = 1; i < n && lp != curbp->header; ++i)
        lp = lp->next;
    curwp->dot_line = lp;
    curwp->dot_offset = 0;
    curwp->flags |= WIN_FORCE | WIN_HARD;
    update(true);
}

std::string benchtext(long n, bool wide) { return benchlines(0, n, wide); }

std::string benchlines(long first, long n, bool wide) {
    std::string text;
    const std::string pattern =
        wide ? "\xd0\xa1\xd1\x8a\xd0\xb5\xd1\x88\xd1\x8c \xd0\xb6\xd0\xb5 \xd0\xb5\xd1\x89\xd1\x91 "
               "\xd1\x8d\xd1\x82\xd0\xb8\xd1\x85 \xd0\xbc\xd1\x8f\xd0\xb3\xd0\xba\xd0\xb8\xd1\x85 "
               "\xd0\xb1\xd1\x83\xd0\xbb\xd0\xbe\xd0\xba. "
             : "The quick brown fox jumps over the lazy dog; pack my box. ";
    for (long i = first; i < first + n; ++i) {
        std::string line = std::to_string(i) + ": " + pattern;
        line.resize(20 + (i * 7919) % 31);
        // Matches a lead byte of a two-byte UTF-8 letter, such as 0xD0. A line ending in a
        // continuation byte holds its last letter whole and is left alone.
        if ((static_cast<unsigned char>(line.back()) & 0xE0) == 0xC0)
            line.back() = '.';  // the first byte of a letter cut in two
        text += line + "\n";
    }
    return text;
}

void pairedreport(benchmark::State& state, const std::string& what, std::vector<double> ratios, double factor,
                  const char* counter) {
    if (ratios.empty()) {
        benchfailure(what + ": no round was measured");
        return;
    }
    // With an even count this is the upper of the two middle values: of 10 ratios, the sixth
    // smallest. nth_element reorders the vector, which is the function's own copy.
    auto middle = ratios.begin() + static_cast<long>(ratios.size() / 2);
    std::nth_element(ratios.begin(), middle, ratios.end());
    double ratio = *middle;
    state.counters[counter] = ratio;
    char line[200];
    std::snprintf(line, sizeof line, "%s = %.2f (limit %.1f)", what.c_str(), ratio, factor);
    if (ratio > factor)
        benchfailure(line);
    else
        std::printf("ok   %s\n", line);
}

void localereport(benchmark::State& state, const std::string& what, std::vector<double> ratios, double factor) {
    pairedreport(state, what + " in C.UTF-8 / in C", std::move(ratios), factor, "utf8_ratio");
}

void runcommand(std::initializer_list<const char*> argv) {
    std::vector<char*> args;
    for (const char* a : argv)
        args.push_back(const_cast<char*>(a));
    args.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0)
        return;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        execvp(args[0], args.data());
        _exit(127);
    }
    // While the parent held a write end, the read loop below would never see end of file.
    close(out[1]);
    char buf[4096];
    while (read(out[0], buf, sizeof buf) > 0) {
    }
    close(out[0]);
    waitpid(pid, nullptr, 0);
}

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void setpattern(const std::string& p, int modes) {
    curbp->modes = modes;
    pat = p;
    tap = rvstrcpy(p);
    // Clears what an earlier magic pattern left. mcstr() runs only for MODE_MAGIC, after the
    // pattern and modes are in place.
    mcpat.assign(1, PatternElement{});
    tapcm.assign(1, PatternElement{});
    if (modes & MODE_MAGIC)
        mcstr();
}

void gotop() {
    curwp->dot_line = curbp->header->next;
    curwp->dot_offset = 0;
}

bool havefile(benchmark::State& state, const std::string& file) {
    if (file.empty())
        state.SkipWithError("no benchmark file");
    return !file.empty();
}

// The editor binary, built beside the benchmark's own directory.
static std::string editorpath() {
    char exe[PATH_MAX];
    // readlink() adds no terminating null, so the string is built from the length returned. Two
    // path components are then dropped: /b/bench/run gives /b/vedra.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string self(exe, n > 0 ? static_cast<size_t>(n) : 0);
    std::string dir = self.substr(0, self.rfind('/'));
    return dir.substr(0, dir.rfind('/')) + "/vedra";
}

Editor::Editor(const std::vector<std::string>& args, bool utf8) {
    static const std::string config = tempdir();
    winsize ws{};
    ws.ws_row = 24;
    ws.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
        setenv("TERM", "xterm", 1);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        // LC_ALL and LC_CTYPE would override the LANG set below.
        unsetenv("LC_ALL");
        unsetenv("LC_CTYPE");
        setenv("LANG", utf8 ? "C.UTF-8" : "C", 1);
        std::string prog = editorpath();
        std::vector<char*> argv{prog.data()};
        std::vector<std::string> copies(args);
        for (std::string& a : copies)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(prog.c_str(), argv.data());
        _exit(127);
    }
}

bool Editor::waitfor(const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (out_.find(text) == std::string::npos) {
        pollfd pfd{master_, POLLIN, 0};
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // The short poll brings a silent editor back to the deadline check every 100 ms.
        if (poll(&pfd, 1, 100) <= 0)
            continue;
        char buf[65536];
        ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0)
            return false;
        out_.append(buf, static_cast<size_t>(n));
    }
    // Also drops anything read after the match, so the next call sees only output that arrives
    // later.
    out_.clear();
    return true;
}

void Editor::send(const std::string& keys) { (void)!write(master_, keys.data(), keys.size()); }

long Editor::peak() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string key;
    long kb = 0;
    // Skips line by line to the wanted key, whose value is in kB. The process must not have been
    // reaped yet, so call this before quit(); if the key is not found the result is 0.
    while (status >> key && key != "VmHWM:")
        status.ignore(256, '\n');
    status >> kb;
    return kb * 1024;
}

void Editor::quit() {
    // Ctrl-X Ctrl-C. The terminal is closed only after the editor has exited, since closing it
    // earlier would hang up on it.
    send("\x18\x03");
    waitpid(pid_, nullptr, 0);
    close(master_);
}
