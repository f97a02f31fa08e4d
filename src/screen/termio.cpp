// Raw terminal modes and buffered byte I/O on standard input and output.
#include <cerrno>
#include <cstdlib>
#include <termios.h>
#include <unistd.h>

#include "screen/tcap.h"

volatile std::sig_atomic_t sigterminate = 0;

static void (*lostterminal)() = nullptr;  // what the main program does when input ends

void setlostterminal(void (*hook)()) { lostterminal = hook; }

void onterminate(int) { sigterminate = 1; }

static termios otermio;  // modes found at open
static termios ntermio;  // raw modes set by open
static bool saved = false;

static unsigned char inbuf[256];
static ssize_t inlen = 0, inpos = 0;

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

// The terminal is gone or the editor was told to end: the main program's
// hook saves and exits; without one, the editor just ends.
static void endinput() {
    if (lostterminal != nullptr)
        lostterminal();
    ttclose();
    std::_Exit(1);
}

// Reads a block of whatever keys are waiting; the terminal's end of input
// or a read error ends the editor rather than feeding it phantom keys, as
// does a hangup or termination signal (which interrupts the read).
int ttgetc() {
    while (inpos >= inlen) {
        ttflush();
        if (sigterminate)
            endinput();
        ssize_t n = read(0, inbuf, sizeof inbuf);
        if (n > 0) {
            inlen = n;
            inpos = 0;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            endinput();
        }
    }
    return inbuf[inpos++] & 0x7F;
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

int typahead() { return 0; }
