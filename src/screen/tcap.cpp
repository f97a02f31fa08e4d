// Terminal description through the termcap interface, and the operation
// table that the rest of the editor uses.
#include "screen/tcap.h"

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <curses.h>
#include <string_view>
#include <termcap.h>
#include <unistd.h>

#include "core.h"
#include "screen/clipboard.h"
#include "screen/display.h"
#include "screen/reports.h"
#include "screen/screensize.h"
#include "screen/tface.h"
#include "text/rows.h"
#include "text/column.h"

TerminalDriver term = {
    .open = tcapopen,
    .close = ttclose,
    .kopen = tcapkopen,
    .kclose = [] {},  // the keyboard needs nothing undone
    .getblock = ttgetblock,
    .putchar = ttputc,
    .flush = ttflush,
    .move = tcapmove,
    .eeol = tcapeeol,
    .eeop = tcapeeop,
    .beep = tcapbeep,
    .rev = tcaprev,
    .face = tcapface,
    .rez = tcapcres,
    .ready = ttready,
    .wait = ttwait,
    .screen = tcapscreen,
    .size = ttsize,
    .reports = tcapreports,
    .clipboard = tcapclipboard,
};

void setcols(int n) {
    term.cols = n;
    rowcols = n;
    term.margin = n / 10;
    term.scroll_size = n - 2 * (n / 10);
}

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

// Capabilities for shorter output, held apart from tcapbuf so that an entry
// rich in them still fits the area of the required strings. Empty when the
// entry lacks one.
struct RowCaps {
    std::string cs;                    // set the scroll region
    std::string sf, sr, sfn, srn;      // scroll the region forward or back one line, n lines
    std::string al, dl, aln, dln;      // insert or delete one line, n lines
    std::string cr, down, up, left, right;  // single steps
    std::string downn, upn, leftn, rightn;  // steps of n
    std::string ch, cv;                // to a column, to a row of the same column
};
static RowCaps caps;

// Entering and leaving the editor's screen: empty strings where the
// terminal lacks the capability.
struct ScreenCaps {
    std::string ti, te;  // enter and exit cursor-addressing mode
};
static ScreenCaps screencaps;
static char leavebytes[256];  // the reports turned off and te as sent, for a crash
static size_t leavelen = 0;
static volatile std::sig_atomic_t screenon = 0;  // the editor's screen is entered

// A start-up failure: the terminal is still in its normal modes. The
// terminal's name goes out in its visible form.
[[noreturn]] static void openfail(const char* msg, const char* arg = nullptr) {
    std::printf(msg, arg != nullptr ? visibletext(arg).c_str() : nullptr);
    std::printf("\n");
    std::fflush(stdout);
    std::exit(1);
}

// Capability `id` as the termcap library holds it; null when the terminal
// lacks it.
static const char* lookcap(const char* id) {
    const char* s = tgetstr(id, nullptr);
    return s == reinterpret_cast<const char*>(-1) ? nullptr : s;
}

// Copies capability `id` into tcapbuf; null when the terminal lacks it.
// Returns false when the area is full.
static bool fetchcap(const char* id, char** out) {
    const char* s = lookcap(id);
    *out = nullptr;
    if (s == nullptr)
        return true;
    size_t len = std::strlen(s) + 1;
    if (tcapused + len >= TCAPSLEN)
        return false;
    std::memcpy(tcapbuf + tcapused, s, len);
    *out = tcapbuf + tcapused;
    tcapused += len;
    return true;
}

std::string optcap(const char* id) {
    const char* s = lookcap(id);
    return s != nullptr ? s : "";
}

// Reads the optional capabilities. An entry that can move rows gets the
// shorter output (scrolled rows, relative cursor steps, video changes only
// when the video changes); any other entry keeps the plain output, byte for
// byte, that it always had.
static void loadrowcaps() {
    caps = RowCaps{optcap("cs"), optcap("sf"), optcap("sr"), optcap("SF"), optcap("SR"),
                   optcap("al"), optcap("dl"), optcap("AL"), optcap("DL"),
                   optcap("cr"), optcap("do"), UP, optcap("le"), optcap("nd"),
                   optcap("DO"), optcap("UP"), optcap("LE"), optcap("RI"),
                   optcap("ch"), optcap("cv")};
    if (caps.left.empty())
        caps.left = optcap("bc");
    bool region = !caps.cs.empty() && (!caps.sf.empty() || !caps.sfn.empty() || !caps.sr.empty() || !caps.srn.empty());
    bool lines = (!caps.al.empty() || !caps.aln.empty()) && (!caps.dl.empty() || !caps.dln.empty());
    bool rows = region || lines;
    term.scroll = rows ? tcapscroll : nullptr;
    term.step = rows ? tcapstep : nullptr;
    term.rev = rows ? tcapsetrev : tcaprev;
}

// The reports the terminal makes, and what leaving its screen sends.
static void loadscreencaps(const char* name) {
    screencaps.ti = optcap("ti");
    screencaps.te = optcap("te");
    loadreports(name);
    loadclipboard(name);
    leavelen = 0;
    auto keep = [](int c) {
        if (leavelen < sizeof leavebytes)
            leavebytes[leavelen++] = static_cast<char>(c);
        return c;
    };
    for (const std::string* s : {&reportsoff(), static_cast<const std::string*>(&screencaps.te)})
        tputs(s->c_str(), 1, +keep);
}

// The screen size is the window's, from the terminal itself (one too small
// for the screen taken as the smallest it can use); the description's "li"
// and "co" serve when the terminal reports none. The description is read
// once: opened again (after a shell command or a stop), the terminal only
// gets its modes set, so that nothing there can end the editor.
void tcapopen() {
    static bool described = false;  // the description was read
    if (described) {
        forgetlook();
        ttopen();
        return;
    }
    described = true;
    const char* tv = std::getenv("TERM");
    if (tv == nullptr)
        openfail("Environment variable TERM not defined!");
    use_env(false);
    char entry[1024];
    if (tgetent(entry, tv) != 1)
        openfail("Unknown terminal type %s!", tv);
    int lines = 0, cols = 0;
    bool sized = ttsize(&lines, &cols);
    if (sized) {
        lines = std::max(lines, TERM_LINES_MIN);
        cols = std::max(cols, TERM_COLS_MIN);
    }
    term.rows = (sized ? lines : tgetnum("li")) - 1;
    if (term.rows <= 0)
        openfail("termcap entry incomplete (lines)");
    term.max_rows = term.rows;
    cols = sized ? cols : tgetnum("co");
    if (cols < 0)
        openfail("Termcap entry incomplete (columns)");
    setcols(cols);
    term.max_cols = term.cols;
    tcapused = 0;
    char* pc = nullptr;
    char* up = nullptr;
    bool complete = fetchcap("pc", &pc) && fetchcap("cl", &CL) && fetchcap("cm", &CM) && fetchcap("ce", &CE) &&
                fetchcap("up", &up) && fetchcap("se", &SE) && fetchcap("so", &SO);
    if (!complete)
        openfail("Terminal description too big!\n");
    PC = pc != nullptr ? pc[0] : 0;
    UP = up;
    revexist = SO != nullptr;
    if (CL == nullptr || CM == nullptr || UP == nullptr)
        openfail("Incomplete termcap entry\n");
    eolexist = CE != nullptr;
    loadfacecaps();
    loadrowcaps();
    loadscreencaps(tv);
    ttopen();
}

// A crash at any moment leaves whatever part of the screen was entered:
// the flag is up before the first byte that enters it goes out, and down
// only after the last byte that leaves it.
void tcapscreen(bool on) {
    if (on) {
        screenon = 1;
        putpad(screencaps.ti.c_str());
        tcapreports(wantedreports());
    } else {
        tcapreports(0);
        putpad(screencaps.te.c_str());
    }
    ttflush();
    screenon = on;
}

void tcapcrashleave() {
    if (screenon && leavelen > 0)
        (void)!write(1, leavebytes, leavelen);
}

void tcapclipboard(const std::string& base64) {
    for (char c : "\x1b]52;c;" + base64 + "\a")
        ttputc(static_cast<unsigned char>(c));
    ttflush();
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

// The mode line's default look is standout, sent as "so" and "se" as it
// always was; a look set for it is sent as any face's.
void tcaprev(int on) {
    const Look& mode = termlook(FACE_MODE);
    Look want = on ? mode : PLAIN_LOOK;
    bool standout = (mode.attrs & ~ATTR_STANDOUT) == 0 && mode.fg == COLOUR_DEFAULT && mode.bg == COLOUR_DEFAULT;
    if (standout && !lookstale() && (!lookknown() || lookshown() == PLAIN_LOOK || lookshown() == mode)) {
        const char* s = on ? SO : SE;
        if (s != nullptr)
            putpad(s);
        setlookshown(want);
    } else {
        sendlook(want);
    }
}

int tcapcres(const char*) { return 1; }

void tcapsetrev(int on) {
    if (!lookknown() || !(lookshown() == (on ? termlook(FACE_MODE) : PLAIN_LOOK)))
        tcaprev(on);
}

static long padcount = 0;

static int countc(int c) {
    ++padcount;
    return c;
}

long padcost(const std::string& s) {
    padcount = 0;
    tputs(s.c_str(), 1, countc);
    return padcount;
}

std::string expand(const std::string& cap, int p1, int p2) { return tgoto(cap.c_str(), p2, p1); }

// tgoto's result lives in a buffer of its own that the next call reuses.
static std::string moveto(int row, int col) { return tgoto(CM, col, row); }

static std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// The cheapest of the strings offered that do the same thing.
struct Cheapest {
    std::string seq;
    long cost = LONG_MAX;
    void offer(std::string s) {
        long c = padcost(s);
        if (c < cost) {
            cost = c;
            seq = std::move(s);
        }
    }
    // A step of n: the single step n times or the parameterised one.
    void offer(const std::string& one, const std::string& many, int n) {
        if (!one.empty())
            offer(repeat(one, n));
        if (!many.empty())
            offer(expand(many, n));
    }
};

// Steps from one row or column to another: forward or back by single or
// parameterised steps, or straight there.
struct Axis {
    const std::string& fwd;
    const std::string& fwdn;
    const std::string& back;
    const std::string& backn;
    const std::string& to;  // absolute
};

static Cheapest axisstep(const Axis& a, int from, int to) {
    Cheapest c;
    if (to == from)
        c.offer("");
    else if (to > from)
        c.offer(a.fwd, a.fwdn, to - from);
    else
        c.offer(a.back, a.backn, from - to);
    if (!a.to.empty())
        c.offer(expand(a.to, to));
    return c;
}

static Cheapest colstep(int fromcol, int col) {
    Axis across{caps.right, caps.rightn, caps.left, caps.leftn, caps.ch};
    Cheapest c = axisstep(across, fromcol, col);
    if (!caps.cr.empty()) {
        Cheapest right = axisstep(across, 0, col);
        if (right.cost != LONG_MAX)
            c.offer(caps.cr + right.seq);
    }
    return c;
}

// A cursor whose column is past the last one may have wrapped already, and
// one never placed is nowhere: only an absolute move is sure to land.
void tcapstep(int fromrow, int fromcol, int row, int col) {
    Cheapest best;
    best.offer(moveto(row, col));
    if (fromrow <= term.max_rows && fromcol < term.cols) {
        Cheapest down = axisstep({caps.down, caps.downn, caps.up, caps.upn, caps.cv}, fromrow, row);
        Cheapest across = colstep(fromcol, col);
        if (down.cost != LONG_MAX && across.cost != LONG_MAX)
            best.offer(down.seq + across.seq);
    }
    putpad(best.seq.c_str());
}

// Scrolls within a scroll region, or deletes lines where the rows leave and
// inserts as many where the blank rows come, which puts the rows below the
// block back where they were.
bool tcapscroll(int top, int bottom, int n, long budget) {
    int m = std::abs(n);
    Cheapest how;
    if (!caps.cs.empty()) {
        Cheapest lines;
        if (n > 0)
            lines.offer(caps.sf, caps.sfn, m);
        else
            lines.offer(caps.sr, caps.srn, m);
        if (lines.cost != LONG_MAX)
            how.offer(expand(caps.cs, top, bottom) + moveto(n > 0 ? bottom : top, 0) + lines.seq +
                      expand(caps.cs, 0, term.max_rows));
    }
    Cheapest gone, made;
    gone.offer(caps.dl, caps.dln, m);
    made.offer(caps.al, caps.aln, m);
    if (gone.cost != LONG_MAX && made.cost != LONG_MAX)
        how.offer(moveto(n > 0 ? top : bottom - m + 1, 0) + gone.seq + moveto(n > 0 ? bottom - m + 1 : top, 0) + made.seq);
    if (how.cost > budget)
        return false;
    putpad(how.seq.c_str());
    return true;
}
