// Raw terminal modes and buffered byte I/O on standard input and output.
#include <cerrno>
#include <cstdlib>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "screen/tcap.h"

static void (*lostterminal)() = nullptr;  // what the main program does when input ends

void setlostterminal(void (*hook)()) { lostterminal = hook; }

static int wakefd = -1;              // readable when the input layer has news to act on
static void (*wakehook)() = nullptr;  // acts on it

void setwakeup(int fd, void (*hook)()) {
    wakefd = fd;
    wakehook = hook;
}

static termios otermio;  // modes found at open
static termios ntermio;  // raw modes set by open
static bool saved = false;

static unsigned char outbuf[16384];
static size_t outlen = 0;

void ttopen() {
    if (tcgetattr(0, &otermio) == 0) {
        saved = true;
        ntermio = otermio;
        ntermio.c_iflag = 0;
        ntermio.c_oflag = 0;
        ntermio.c_lflag = 0;
        for (cc_t& cc : ntermio.c_cc)
            cc = 0;
        ntermio.c_cc[VMIN] = 1;
        ntermio.c_cc[VTIME] = 0;
        tcsetattr(0, TCSADRAIN, &ntermio);
    }
    ttrow = ttcol = CURSOR_UNKNOWN;
}

void ttclose() {
    ttflush();
    if (saved)
        tcsetattr(0, TCSADRAIN, &otermio);
}

void ttcrashmodes() {
    if (saved)
        tcsetattr(0, TCSANOW, &otermio);
}

// The terminal is gone: the main program's hook saves and exits; without
// one, the editor just ends.
static void endinput() {
    if (lostterminal != nullptr)
        lostterminal();
    ttclose();
    std::_Exit(1);
}

// Waits for the terminal's input and reads a block of whatever keys wait,
// all 8 bits of each. The terminal's end of input or a read error ends the
// editor rather than feeding it phantom keys. Before each wait the input
// layer acts on what arrived (signals); its wake-up descriptor ends a wait
// that began just before a signal came.
int ttgetblock(unsigned char* buf, int max) {
    for (;;) {
        ttflush();
        if (wakehook != nullptr)
            wakehook();
        pollfd fds[2] = {{0, POLLIN, 0}, {wakefd, POLLIN, 0}};
        if (poll(fds, wakefd >= 0 ? 2 : 1, -1) < 0) {
            if (errno == EINTR)
                continue;
            endinput();
        }
        if (fds[0].revents == 0)
            continue;
        ssize_t n = read(0, buf, static_cast<size_t>(max));
        if (n > 0)
            return static_cast<int>(n);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        endinput();
    }
}

bool ttready(int ms) {
    pollfd fd{0, POLLIN, 0};
    return poll(&fd, 1, ms) > 0;
}

// The input layer acts on its news when the wait ends for it.
bool ttwait(int ms) {
    pollfd fds[2] = {{0, POLLIN, 0}, {wakefd, POLLIN, 0}};
    return poll(fds, wakefd >= 0 ? 2 : 1, ms) > 0 && fds[0].revents != 0;
}

bool ttsize(int* lines, int* cols) {
    winsize ws{};
    if (ioctl(1, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0)
        return false;
    *lines = ws.ws_row;
    *cols = ws.ws_col;
    return true;
}

void ttputc(int c) {
    if (outlen == sizeof outbuf)
        ttflush();
    outbuf[outlen++] = static_cast<unsigned char>(c);
}

void ttflush() {
    size_t done = 0;
    while (done < outlen) {
        ssize_t n = write(1, outbuf + done, outlen - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    outlen = 0;
}

int typahead() { return term.ready(0); }
