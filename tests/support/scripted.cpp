#include "support/scripted.h"

#include <algorithm>

#include "input/idle.h"
#include "input/main.h"
#include "screen/tcap.h"

ScriptedTerminal scripted;

// Rows and columns are those of the screen as last opened: a test may set
// a new size for the next open.
static void sclear_row(int r, int from) {
    for (int c = from; c < static_cast<int>(scripted.cells[r].size()); ++c) {
        scripted.cells[r][c] = ' ';
        scripted.reversed[r][c] = ' ';
        scripted.faces[r][c] = 'a';
    }
}

static void sopen() {
    term.rows = term.max_rows = scripted.lines - 1;
    setcols(scripted.cols);
    term.max_cols = scripted.cols;
    eolexist = scripted.has_ce;
    revexist = scripted.has_so;
    scripted.cells.assign(scripted.lines, std::string(scripted.cols, ' '));
    scripted.reversed.assign(scripted.lines, std::string(scripted.cols, ' '));
    scripted.faces.assign(scripted.lines, std::string(scripted.cols, 'a'));
    ttrow = ttcol = CURSOR_UNKNOWN;
}

static void sclose() {}

void takesnapshots() {
    while (!scripted.keys.empty() && scripted.keys.front() == SNAPSHOT) {
        scripted.keys.pop_front();
        std::string msg = scripted.cells.back();
        msg.erase(msg.find_last_not_of(' ') + 1);
        scripted.snapshots.push_back(msg);
        scripted.snapcols.push_back(scripted.col);
        scripted.screens.push_back(scripted.cells);
    }
}

// The bytes typed for a one-byte key after at most one prefix. A test that
// has run out of keys types the abort key, wherever it has been bound, so
// that any question asked then ends.
static std::vector<int> keybytes(int key) {
    std::vector<int> bytes;
    int prefix = key & KEY_META ? metac : key & KEY_CTLX ? ctlxc : 0;
    if (prefix != 0 && (prefix & (KEY_META | KEY_CTLX | KEY_FN)) == 0)
        bytes.push_back(ectoc(prefix));
    if (key & KEY_FN)
        bytes.insert(bytes.end(), {0x1b, '['});
    bytes.push_back(ectoc(key & ~(KEY_META | KEY_CTLX | KEY_FN)) & 0xFF);
    return bytes;
}

static int sgetchar() {
    takesnapshots();
    if (scripted.keys.empty()) {
        scripted.ran_dry = true;
        std::vector<int> abort = keybytes(abortc);
        scripted.keys.insert(scripted.keys.end(), abort.begin() + 1, abort.end());
        return abort.front();
    }
    int c = scripted.keys.front();
    scripted.keys.pop_front();
    return c;
}

static bool sready(int);

// The keys up to the next snapshot, at least one.
static int sgetblock(unsigned char* buf, int max) {
    int n = 0;
    do
        buf[n++] = static_cast<unsigned char>(sgetchar());
    while (n < max && sready(0));
    return n;
}

static void sputchar(int c) {
    ++scripted.written;
    if (c == '\b') {
        if (scripted.col > 0)
            --scripted.col;
        return;
    }
    if (c == '\n') {
        if (scripted.row + 1 < static_cast<int>(scripted.cells.size()))
            ++scripted.row;
        return;
    }
    if (c == 7) {
        ++scripted.beeps;
        return;
    }
    if (scripted.row < static_cast<int>(scripted.cells.size()) &&
        scripted.col < static_cast<int>(scripted.cells[scripted.row].size())) {
        scripted.cells[scripted.row][scripted.col] = static_cast<char>(c);
        scripted.reversed[scripted.row][scripted.col] = scripted.reverse ? 'R' : ' ';
        scripted.faces[scripted.row][scripted.col] = static_cast<char>('a' + scripted.face);
    }
    ++scripted.col;
}

static void sflush() { ++scripted.flushes; }

static void smove(int row, int col) {
    ++scripted.moves;
    scripted.row = row;
    scripted.col = col;
}

static void seeol() {
    ++scripted.eeols;
    sclear_row(scripted.row, scripted.col);
}

static void seeop() {
    ++scripted.clears;
    for (int r = 0; r < static_cast<int>(scripted.cells.size()); ++r)
        sclear_row(r, 0);
    scripted.row = scripted.col = 0;
}

static void sbeep() { ++scripted.beeps; }

// Keys wait when the queue holds one before its next snapshot: a test that
// takes a snapshot gets the screen brought up to date before it. A wait
// for a key that is not there passes its time on the editor's clock.
static bool sready(int ms) {
    bool key = !scripted.keys.empty() && scripted.keys.front() != SNAPSHOT;
    if (!key && ms > 0)
        scripted.now += ms;
    return key;
}

// A wait without end ends at once, and the key is read.
static bool swait(int ms) { return sready(ms) || ms < 0; }

static long sclock() { return scripted.now; }

static void sscreen(bool on) {
    scripted.screen_on = on;
    ++scripted.screen_changes;
}

static void sreports(int set) { scripted.reports = set; }

static void sclipboard(const std::string& base64) { scripted.clipboard.push_back(base64); }

static bool ssize(int* lines, int* cols) {
    *lines = scripted.lines;
    *cols = scripted.cols;
    return true;
}

void resize_scripted(int lines, int cols) {
    scripted.lines = lines;
    scripted.cols = cols;
    for (auto* image : {&scripted.cells, &scripted.reversed, &scripted.faces}) {
        char blank = image == &scripted.faces ? 'a' : ' ';
        image->resize(lines, std::string(cols, blank));
        for (std::string& r : *image)
            r.resize(cols, blank);
    }
}

static void srev(int on) { scripted.reverse = scripted.has_so && on; }

static void sface(int face) {
    if (face != scripted.face)
        ++scripted.facechanges;
    scripted.face = face;
}

// Moves the rows as a terminal scrolls them, attributes with them, and
// leaves blank rows behind.
static bool sscroll(int top, int bottom, int n, long budget) {
    if (budget < scripted.scroll_cost)
        return false;
    scripted.scrolls.push_back({top, bottom, n});
    for (auto* image : {&scripted.cells, &scripted.reversed, &scripted.faces}) {
        auto first = image->begin() + top, last = image->begin() + bottom + 1;
        int m = n > 0 ? n : -n;
        std::rotate(first, n > 0 ? first + m : last - m, last);
        for (auto r = n > 0 ? last - m : first, end = r + m; r != end; ++r)
            r->assign(r->size(), image == &scripted.faces ? 'a' : ' ');
    }
    scripted.row = scripted.col = 0;
    return true;
}

void enable_scroll() { term.scroll = sscroll; }

void install_scripted(int lines, int cols, bool has_ce, bool has_so) {
    scripted = ScriptedTerminal{};
    scripted.lines = lines;
    scripted.cols = cols;
    scripted.has_ce = has_ce;
    scripted.has_so = has_so;
    term.open = sopen;
    term.close = sclose;
    term.getblock = sgetblock;
    term.putchar = sputchar;
    term.flush = sflush;
    term.move = smove;
    term.eeol = seeol;
    term.eeop = seeop;
    term.beep = sbeep;
    term.rev = srev;
    term.face = sface;
    term.ready = sready;
    term.wait = swait;
    term.screen = sscreen;
    term.size = ssize;
    term.reports = sreports;
    term.clipboard = sclipboard;
    idlesetclock(sclock);
}
