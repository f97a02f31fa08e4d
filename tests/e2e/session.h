// End-to-end harness: the vedra binary in a pseudo-terminal, its output
// interpreted by libvterm, inspected as a person sees the screen.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/files.h"

struct VTerm;
struct VTermScreen;

struct SessionOptions {
    int rows = 24;
    int cols = 80;
    std::string term = "xterm";
    std::string terminfo;                      // TERMINFO directory; empty for the system's
    std::string program;                       // the program run; empty for the editor built here
    std::vector<std::string> args;             // arguments after the program name
    std::map<std::string, std::string> env;    // extra environment
    std::string cwd;                           // working directory; empty for a fresh one
    std::string home;                          // HOME; empty for a fresh empty directory
    std::string state;                         // XDG_STATE_HOME; empty for a fresh empty directory
    bool unset_term = false;                   // start without TERM
    bool stdin_null = false;                   // standard input from /dev/null
    bool zero_winsize = false;                 // the pty reports no size
    std::string stderr_file;                   // standard error to this file (from cwd); empty for the pty
    std::function<void()> before_exec;         // runs in the child just before the editor starts
    bool altscreen = false;                    // the emulator keeps an alternate screen (ti/te)
    bool utf8 = false;                         // LANG=C.UTF-8, and the screen read as UTF-8
};

class Session {
public:
    explicit Session(SessionOptions opts = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void send(std::string_view keys);
    // Reads output until pred() holds or the time limit passes.
    bool wait_for(const std::function<bool()>& pred, int ms = 5000);
    bool wait_row(int r, std::string_view text, int ms = 5000);       // row equals text
    bool wait_contains(int r, std::string_view text, int ms = 5000);  // row contains text
    // Waits for the cursor to leave the message line: keys that came
    // together are drawn once, after the messages they write.
    bool wait_drawn(int ms = 5000);
    // Feeds what the editor wrote meanwhile to the emulator, waiting at
    // most ms for it.
    void poll(int ms = 0) { pump(ms); }
    // Waits for the process to end; returns its exit status, or -1.
    int wait_exit(int ms = 5000);
    // Sends the editor a signal.
    void signal(int sig) const;
    // Closes the pty's master side, so the editor loses its terminal.
    void hangup();
    // Gives the terminal a new size, as a resized window does: the pty's
    // (which sends SIGWINCH) and the emulator's.
    void resize(int rows, int cols);
    int pid() const { return pid_; }

    // A row as text, trailing blanks removed: one byte a column, or with
    // the utf8 option the UTF-8 of each character shown, combining marks
    // with their character.
    std::string row(int r) const;
    bool reverse(int r, int c) const;
    // How a cell looks: its attributes, and its colours as a palette index,
    // 0x1000000 | 0xRRGGBB for a direct colour, or -1 for the default.
    struct Look {
        bool bold, underline, reverse;
        int fg, bg;
    };
    Look look(int r, int c) const;
    std::pair<int, int> cursor() const;  // row, column
    std::string screen() const;          // every row, for failure messages
    long bytes() const { return static_cast<long>(output_.size()); }  // bytes written so far
    // What the editor wrote from byte `from` on.
    std::string output(long from = 0) const { return output_.substr(static_cast<size_t>(from)); }
    // Whether the terminal is in its normal (echoing, line-editing) modes.
    bool cooked() const;
    const std::string& cwd() const { return cwd_; }
    const std::string& home() const { return home_; }
    const std::string& state() const { return state_; }
    int rows() const { return rows_; }

private:
    bool pump(int ms);
    int rows_, cols_;
    bool utf8_;
    int master_ = -1;
    int pid_ = -1;
    int status_ = -1;
    std::string output_;
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    std::string cwd_, home_, state_;
};

// Options for a session of the editor on the file `name` ("f" unless
// given), holding `text`, in a fresh directory, on a terminal of type
// `term`, in C.UTF-8 with `utf8`.
SessionOptions filesession(const std::string& term, const std::string& text, bool utf8 = false,
                           const std::string& name = "f");
// The same session's editor run by a job-control shell, which waits for a
// line once the editor stops and then brings it back (fg).
SessionOptions underjobcontrol(SessionOptions o);

// Processes of a session, from /proc: the first child of a process (the
// editor a session's job-control shell runs), -1 for none; a process's
// state letter (R, S, T for stopped, ...), '?' when it is gone.
int childof(int pid);
char stateof(int pid);

// A terminal type as part of a test's name, where '-' may not stand.
std::string termtestname(std::string term);

// Compiles a terminfo source with tic into a fresh directory; returns it.
std::string compile_terminfo(std::string_view source);
