#include "support.h"

#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "input/main.h"
#include "screen/display.h"
#include "support/files.h"
#include "support/scripted.h"
#include "text/line.h"
#include "text/undo.h"

void benchstart() {
    static bool started = false;
    if (started)
        return;
    started = true;
    install_scripted(24, 80);
    vtinit();
    edinit("main");
    update(true);
}

void benchfill(long n) {
    undoforget(curbp);
    Line* header = curbp->header;
    curwp->top_line = curwp->dot_line = header;
    curwp->dot_offset = 0;
    curwp->mark_line = nullptr;
    while (header->next != header)
        lfree(header->next);
    for (long i = 0; i < n; ++i)
        lappend(header, "The quick brown fox jumps over it.");
    benchgoto(1);
}

const std::string& bigfile(long lines) {
    static std::string path;
    if (path.empty()) {
        path = tempdir() + "/big.txt";
        writefile(path, benchtext(lines));
    }
    return path;
}

void benchgoto(long n) {
    Line* lp = curbp->header->next;
    for (long i = 1; i < n && lp != curbp->header; ++i)
        lp = lp->next;
    curwp->dot_line = lp;
    curwp->dot_offset = 0;
    curwp->flags |= WIN_FORCE | WIN_HARD;
    update(true);
}

std::string benchtext(long n) {
    std::string text;
    const std::string pattern = "The quick brown fox jumps over the lazy dog; pack my box. ";
    for (long i = 0; i < n; ++i) {
        std::string line = std::to_string(i) + ": " + pattern;
        line.resize(20 + (i * 7919) % 31);
        text += line + "\n";
    }
    return text;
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
