// Terminal description through the termcap interface, and the operation
// table that the rest of the editor uses.
#include "screen/tcap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <curses.h>
#include <sys/ioctl.h>
#include <termcap.h>
#include <unistd.h>

#include "core.h"
#include "screen/display.h"

TerminalDriver term = {
    .open = tcapopen,
    .close = ttclose,
    .kopen = tcapkopen,
    .kclose = [] {},  // the keyboard needs nothing undone
    .getchar = ttgetc,
    .putchar = ttputc,
    .flush = ttflush,
    .move = tcapmove,
    .eeol = tcapeeol,
    .eeop = tcapeeop,
    .beep = tcapbeep,
    .rev = tcaprev,
    .rez = tcapcres,
};

int eolexist = 1;
int revexist = 0;
int ttrow = CURSOR_UNKNOWN, ttcol = CURSOR_UNKNOWN;
std::string sres;

constexpr size_t TCAPSLEN = 315;
static char tcapbuf[TCAPSLEN];  // the capability strings
static size_t tcapused = 0;
static char* CL;
static char* CM;
static char* CE;
static char* SO;
static char* SE;

// A start-up failure: the terminal is still in its normal modes.
[[noreturn]] static void openfail(const char* msg, const char* arg = nullptr) {
    std::printf(msg, arg);
    std::printf("\n");
    std::fflush(stdout);
    std::exit(1);
}

// Copies capability `id` into tcapbuf; null when the terminal lacks it.
// Returns false when the area is full.
static bool fetchcap(const char* id, char** out) {
    char* s = tgetstr(id, nullptr);
    *out = nullptr;
    if (s == nullptr || s == reinterpret_cast<char*>(-1))
        return true;
    size_t len = std::strlen(s) + 1;
    if (tcapused + len >= TCAPSLEN)
        return false;
    std::memcpy(tcapbuf + tcapused, s, len);
    *out = tcapbuf + tcapused;
    tcapused += len;
    return true;
}

// The screen size is the window's, from the terminal itself; the
// description's "li" and "co" serve when the terminal reports none.
void tcapopen() {
    const char* tv = std::getenv("TERM");
    if (tv == nullptr)
        openfail("Environment variable TERM not defined!");
    use_env(false);
    char entry[1024];
    if (tgetent(entry, tv) != 1)
        openfail("Unknown terminal type %s!", tv);
    winsize ws{};
    bool sized = ioctl(1, TIOCGWINSZ, &ws) == 0;
    term.rows = (sized && ws.ws_row > 0 ? ws.ws_row : tgetnum("li")) - 1;
    if (term.rows <= 0)
        openfail("termcap entry incomplete (lines)");
    term.max_rows = term.rows;
    term.cols = sized && ws.ws_col > 0 ? ws.ws_col : tgetnum("co");
    if (term.cols < 0)
        openfail("Termcap entry incomplete (columns)");
    term.max_cols = term.cols;
    tcapused = 0;
    char* pc = nullptr;
    char* up = nullptr;
    bool fits = fetchcap("pc", &pc) && fetchcap("cl", &CL) && fetchcap("cm", &CM) && fetchcap("ce", &CE) &&
                fetchcap("up", &up) && fetchcap("se", &SE) && fetchcap("so", &SO);
    if (!fits)
        openfail("Terminal description too big!\n");
    PC = pc != nullptr ? pc[0] : 0;
    UP = up;
    revexist = SO != nullptr;
    if (CL == nullptr || CM == nullptr || UP == nullptr)
        openfail("Incomplete termcap entry\n");
    eolexist = CE != nullptr;
    ttopen();
}

void tcapkopen() { sres = "NORMAL"; }

static int putpadc(int c) {
    ttputc(c);
    return c;
}

void putpad(const char* str) { tputs(str, 1, putpadc); }

void tcapmove(int row, int col) { putpad(tgoto(CM, col, row)); }

void tcapeeol() { putpad(CE); }

void tcapeeop() { putpad(CL); }

void tcapbeep() { ttputc(ctrlchar('G')); }

void tcaprev(int on) {
    const char* s = on ? SO : SE;
    if (s != nullptr)
        putpad(s);
}

int tcapcres(const char*) { return 1; }
