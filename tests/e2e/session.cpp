#include "e2e/session.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

SessionOptions filesession(const std::string& term, const std::string& text, bool utf8, const std::string& name) {
    SessionOptions o;
    o.term = term;
    o.utf8 = utf8;
    o.cwd = tempdir();
    writefile(o.cwd + "/" + name, text);
    o.args = {name};
    return o;
}

SessionOptions underjobcontrol(SessionOptions o) {
    o.program = "/bin/sh";
    o.args = {"-c", "set -m; " VEDRA_BINARY " f; read go; fg"};
    return o;
}

int childof(int pid) {
    std::string children = readfile("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    return children.empty() ? -1 : std::atoi(children.c_str());
}

char stateof(int pid) {
    std::string text = readfile("/proc/" + std::to_string(pid) + "/stat");
    size_t paren = text.rfind(')');
    return paren == std::string::npos || paren + 2 >= text.size() ? '?' : text[paren + 2];
}

std::string termtestname(std::string term) {
    for (char& c : term)
        if (c == '-')
            c = '_';
    return term;
}

// Returns an empty string when tic fails, which callers must check, since an empty terminfo option
// means the system's own entries.
std::string compile_terminfo(std::string_view source) {
    std::string dir = tempdir();
    writefile(dir + "/entry.src", source);
    std::string cmd = "tic -x -o " + dir + " " + dir + "/entry.src >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0)
        return "";
    return dir;
}

// Points descriptor fd at the file, opened with the given flags.
static void redirect(int fd, const char* path, int flags) {
    int file = open(path, flags, 0600);
    dup2(file, fd);
    close(file);
}

Session::Session(SessionOptions opts) : rows_(opts.rows), cols_(opts.cols), utf8_(opts.utf8) {
    cwd_ = opts.cwd.empty() ? tempdir() : opts.cwd;
    home_ = opts.home.empty() ? tempdir() : opts.home;
    state_ = opts.state.empty() ? tempdir() : opts.state;
    vt_ = vterm_new(rows_, cols_);
    vterm_set_utf8(vt_, utf8_ ? 1 : 0);
    screen_ = vterm_obtain_screen(vt_);
    if (opts.altscreen)
        vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);

    winsize ws{};
    if (!opts.zero_winsize) {
        ws.ws_row = static_cast<unsigned short>(rows_);
        ws.ws_col = static_cast<unsigned short>(cols_);
    }
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
        if (chdir(cwd_.c_str()) != 0)
            _exit(126);
        clearenv();
        if (!opts.unset_term)
            setenv("TERM", opts.term.c_str(), 1);
        if (opts.stdin_null)
            redirect(0, "/dev/null", O_RDONLY);
        if (!opts.stderr_file.empty())
            redirect(2, opts.stderr_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
        setenv("HOME", home_.c_str(), 1);
        setenv("XDG_STATE_HOME", state_.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (state_ + "/config").c_str(), 1);
        setenv("PATH", "/usr/bin:/bin", 1);
        if (opts.utf8)
            setenv("LANG", "C.UTF-8", 1);
        if (!opts.terminfo.empty())
            setenv("TERMINFO", opts.terminfo.c_str(), 1);
        for (const auto& [k, v] : opts.env)
            setenv(k.c_str(), v.c_str(), 1);
        if (opts.before_exec)
            opts.before_exec();
        const char* program = opts.program.empty() ? VEDRA_BINARY : opts.program.c_str();
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program));
        for (const std::string& a : opts.args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program, argv.data());
        _exit(127);
    }
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

Session::~Session() {
    // Once the status is collected the pid may belong to another process, so it is not signalled
    // again.
    if (pid_ > 0 && status_ < 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    hangup();
    vterm_free(vt_);
}

// While the terminal takes no more, what the editor wrote is read, so that
// neither side waits on the other; the writing goes on as soon as it can.
void Session::send(std::string_view keys) {
    size_t done = 0;
    while (done < keys.size()) {
        ssize_t n = write(master_, keys.data() + done, keys.size() - done);
        if (n > 0) {
            // A write may take only part of the keys; the loop goes on from there.
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return;
        } else {
            pollfd pfd{master_, POLLIN | POLLOUT, 0};
            if (::poll(&pfd, 1, 1000) > 0 && (pfd.revents & POLLIN))
                pump(0);
        }
    }
}

// Feeds whatever the editor wrote within `ms` to the emulator; false when
// the pty is closed.
bool Session::pump(int ms) {
    // The time limit applies to the first bytes only; whatever is ready after them is read without
    // waiting. A timeout returns true, as the pty is still open.
    pollfd pfd{master_, POLLIN, 0};
    if (::poll(&pfd, 1, ms) <= 0)
        return true;
    char buf[4096];
    for (;;) {
        ssize_t n = read(master_, buf, sizeof buf);
        if (n > 0) {
            output_.append(buf, static_cast<size_t>(n));
            vterm_input_write(vt_, buf, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return true;
        // End of file, or an error such as the EIO Linux gives once the last user of the slave
        // side has closed it.
        return false;
    }
}

bool Session::wait_for(const std::function<bool()>& pred, int ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!pred()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        // Waits in slices of at most 50 ms, so pred() is tested again even without output here, as
        // when it watches another session too. With 30 ms left the slice is 30. After a close
        // pred() gets one last test, because pump() may have fed final output.
        if (!pump(static_cast<int>(std::min<long>(left.count(), 50))))
            return pred();
    }
    return true;
}

bool Session::wait_row(int r, std::string_view text, int ms) {
    return wait_for([&] { return row(r) == text; }, ms);
}

bool Session::wait_contains(int r, std::string_view text, int ms) {
    return wait_for([&] { return row(r).find(text) != std::string::npos; }, ms);
}

bool Session::wait_drawn(int ms) {
    return wait_for([&] { return cursor().first != rows_ - 1; }, ms);
}

int Session::wait_exit(int ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (status_ < 0) {
        int st = 0;
        // WNOHANG lets the loop keep reading: an editor blocked on a full pty would never end.
        pid_t r = waitpid(pid_, &st, WNOHANG);
        if (r == pid_) {
            // Death by a signal is reported as 128 plus its number, so SIGKILL, 9, gives 137.
            status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
            break;
        }
        if (std::chrono::steady_clock::now() > deadline)
            return -1;
        pump(20);
    }
    // Takes in what was written just before the end, so that a parting message can be checked.
    pump(0);
    return status_;
}

void Session::signal(int sig) const { kill(pid_, sig); }

void Session::resize(int rows, int cols) {
    // Output already waiting was meant for the old size and must be interpreted before the
    // emulator changes.
    pump(0);
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ioctl(master_, TIOCSWINSZ, &ws);
    vterm_set_size(vt_, rows, cols);
    rows_ = rows;
    cols_ = cols;
}

void Session::hangup() {
    if (master_ >= 0)
        close(master_);
    // Makes a second call harmless; the destructor calls this again after a test has.
    master_ = -1;
}

// Appends the UTF-8 form of a code point.
static void appendutf8(std::string& s, uint32_t ch) {
    // U+00E9 takes the two-byte form: 0xE9 >> 6 is 3, giving 0xC3, and the low six bits, 0x29,
    // give 0xA9.
    if (ch < 0x80) {
        s += static_cast<char>(ch);
    } else if (ch < 0x800) {
        s += static_cast<char>(0xC0 | ch >> 6);
        s += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        s += static_cast<char>(0xE0 | ch >> 12);
        s += static_cast<char>(0x80 | (ch >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | ch >> 18);
        s += static_cast<char>(0x80 | (ch >> 12 & 0x3F));
        s += static_cast<char>(0x80 | (ch >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

std::string Session::row(int r) const {
    std::string s;
    for (int c = 0; c < cols_;) {
        VTermScreenCell cell;
        vterm_screen_get_cell(screen_, VTermPos{r, c}, &cell);
        uint32_t ch = cell.chars[0];
        if (!utf8_) {
            s += ch == 0 ? ' ' : static_cast<char>(ch);
            ++c;
            continue;
        }
        if (ch == 0)
            s += ' ';
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
            appendutf8(s, cell.chars[i]);
        // A wide character covers two cells, so the second is skipped and not read as a character.
        c += cell.width > 1 ? cell.width : 1;
    }
    // For a row of blanks find_last_not_of gives npos, and adding 1 wraps to 0, so the whole
    // string is erased.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

bool Session::reverse(int r, int c) const {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{r, c}, &cell);
    return cell.attrs.reverse;
}

static int colourof(const VTermColor& c, bool fg) {
    if (fg ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c))
        return -1;
    if (VTERM_COLOR_IS_INDEXED(&c))
        return c.indexed.idx;
    return 0x1000000 | c.rgb.red << 16 | c.rgb.green << 8 | c.rgb.blue;
}

Session::Look Session::look(int r, int c) const {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{r, c}, &cell);
    return {cell.attrs.bold != 0, cell.attrs.underline != 0, cell.attrs.reverse != 0, colourof(cell.fg, true),
            colourof(cell.bg, false)};
}

std::pair<int, int> Session::cursor() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return {pos.row, pos.col};
}

bool Session::cooked() const {
    termios t;
    if (tcgetattr(master_, &t) != 0)
        return false;
    // Both flags must be set; with either one off the terminal is not in its normal modes.
    return (t.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO);
}

std::string Session::screen() const {
    std::string s;
    for (int r = 0; r < rows_; ++r)
        s += row(r) + "\n";
    return s;
}
