#include "shell/spawn.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "file/diskcheck.h"
#include "file/file.h"
#include "input/input.h"
#include "input/main.h"
#include "input/signals.h"
#include "screen/display.h"
#include "screen/screensize.h"
#include "screen/tcap.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/undo.h"
#include "text/window.h"

constexpr int SHELL_REPLY_MAX = 256;
constexpr unsigned SHELL_PAUSE = 2;  // seconds the screen waits after an interactive shell

// A fresh empty file for a command's input or output, removed when it goes
// out of scope. Unique names keep the user's own files safe.
class TempFile {
public:
    TempFile() {
        const char* dir = std::getenv("TMPDIR");
        path_ = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/vedraXXXXXX";
        int fd = mkstemp(path_.data());
        if (fd < 0)
            path_.clear();
        else
            close(fd);
    }
    ~TempFile() {
        if (!path_.empty())
            unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    bool ok() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    // The path quoted for the shell.
    std::string quoted() const {
        std::string q = "'";
        for (char c : path_)
            q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    }

private:
    std::string path_;
};

static int unrun = 0;  // errno of the last command that could not be run

// Runs a command with the shell, as system() does: interrupt and quit from
// the terminal go to the command alone while the editor waits for it. The
// wait hears a terminating signal at once (waitchild). Returns the wait
// status, or -1 with the reason in `unrun`.
static int runcommand(const std::string& command) {
    struct sigaction ignore {}, oldint, oldquit;
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &oldint);
    sigaction(SIGQUIT, &ignore, &oldquit);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t keys, none;
    sigemptyset(&keys);
    sigaddset(&keys, SIGINT);
    sigaddset(&keys, SIGQUIT);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &keys);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    std::string sh = "sh", c = "-c", text = command;
    char* argv[] = {sh.data(), c.data(), text.data(), nullptr};
    pid_t pid;
    int err = posix_spawn(&pid, "/bin/sh", nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    int status = -1;
    if (err != 0)
        unrun = err;
    else if ((status = waitchild(pid)) == -1)
        unrun = errno;
    sigaction(SIGINT, &oldint, nullptr);
    sigaction(SIGQUIT, &oldquit, nullptr);
    return status;
}

// Hands the terminal to a command and takes it back; returns the command's
// wait status (-1 when it could not be run, with the reason in `unrun`).
// The command's output stays on the terminal's own screen for `pause`
// seconds more, or, with `endkey`, after "[End]" until Return or a space is
// typed. Then the editor's screen comes back, at the terminal's size now,
// repainted at the next update.
static int shellout(const std::string& command, unsigned pause = 0, bool endkey = false) {
    vtgive();
    int status = runcommand(command);
    if (pause > 0)
        sleep(pause);
    vtreopen();
    sgarbf = true;
    if (endkey) {
        mlputs("[End]");
        term.flush();
        for (int c = tgetc(); c != '\r' && c != ' '; c = tgetc()) {
        }
    }
    term.screen(true);
    followsize();
    diskcheckdue();
    return status;
}

// Runs a command whose output the user does not wait for, repainting at
// once so that what follows (questions, messages) appears on a whole screen.
static int runshell(const std::string& command) {
    int status = shellout(command);
    term.flush();
    update(true);
    return status;
}

// Says that a command failed, and how it ended.
static void execfailed(int status) {
    if (status == -1)
        mlwrite("[Execution failed] %s", std::strerror(unrun));
    else if (WIFSIGNALED(status))
        mlwrite("[Execution failed] signal %d", WTERMSIG(status));
    else
        mlwrite("[Execution failed] exit status %d", WEXITSTATUS(status));
}

// Leaves the screen for a command's output: the cursor on a fresh line.
static void leavescreen() {
    term.putchar('\n');
    term.flush();
}

int spawncli(int, int) {
    if (restflag)
        return resterr();
    const char* shell = std::getenv("SHELL");
    shellout(shell != nullptr && *shell != '\0' ? shell : "exec /bin/sh", SHELL_PAUSE);
    return STATUS_TRUE;
}

// Asks for a command's text, after refusing in restricted mode and, for a
// command that changes the buffer, in VIEW mode.
static int readcommand(const char* prompt, bool changes, std::string& line) {
    if (restflag)
        return resterr();
    if (changes && (curbp->modes & MODE_VIEW))
        return rdonly();
    return mlreply(prompt, line, SHELL_REPLY_MAX, REPLY_SHELL);
}

int spawn(int, int) {
    std::string line;
    int s = readcommand("!", false, line);
    if (s != STATUS_TRUE)
        return s;
    leavescreen();
    shellout(line, 0, true);
    return STATUS_TRUE;
}

// Removes the buffer "command" of an earlier pipe-command.
static bool dropcommandbuffer() {
    Buffer* bp = bfind("command", false, 0);
    if (bp == nullptr)
        return true;
    if (bp->window_count > 0)
        onlywind(false, 1);
    return zotbuf(bp) == STATUS_TRUE;
}

int pipecmd(int, int) {
    std::string line;
    int s = readcommand("@", false, line);
    if (s != STATUS_TRUE)
        return s;
    if (!dropcommandbuffer())
        return STATUS_FALSE;
    TempFile out;
    if (!out.ok()) {
        mlwrite("[Cannot make a file for the output]");
        return STATUS_FALSE;
    }
    leavescreen();
    runshell(line + " >" + out.quoted());
    if (splitwind(false, 1) != STATUS_TRUE)
        return STATUS_FALSE;
    Buffer* bp = bfind("command", true, 0);
    if (bp == nullptr) {
        mlwrite("Cannot create buffer");
        return STATUS_FALSE;
    }
    swbuffer(bp);
    if (readin(out.path()) != STATUS_TRUE)
        return STATUS_FALSE;
    bp->file_name.clear();
    bp->modes |= MODE_VIEW;
    upmode();
    return STATUS_TRUE;
}

// A command that fails leaves the text as it was. The buffer keeps its file
// name, what it knows of that file on disk (the output read is no file of
// the buffer's) and the mark of a file not read whole. Nothing is
// discarded, so nothing is asked: the output replaces the text as one step
// of its history, and the buffer is changed unless that gave the same text.
int filter(int, int) {
    std::string line;
    int s = readcommand("#", true, line);
    if (s != STATUS_TRUE)
        return s;
    TempFile in, out;
    std::string oldname = curbp->file_name;
    FileStamp disk = curbp->disk;
    int partial = curbp->flags & BUF_PARTIAL;
    if (!in.ok() || !out.ok() || writeout(in.path()) != STATUS_TRUE) {
        mlwrite("[Cannot write filter file]");
        return STATUS_FALSE;
    }
    leavescreen();
    int status = runshell(line + " <" + in.quoted() + " >" + out.quoted());
    if (status != 0) {
        execfailed(status);
        return STATUS_FALSE;
    }
    int read = undorewrite([&out] {
        curbp->flags &= ~BUF_CHANGED;
        return readin(out.path());
    });
    curbp->flags |= BUF_CHANGED;
    if (read != STATUS_TRUE)
        mlwrite("[Execution failed]");
    curbp->file_name = oldname;
    curbp->disk = disk;
    curbp->flags |= partial;
    upmode();
    return STATUS_TRUE;
}
