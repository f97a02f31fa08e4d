#include "screen/display.h"

#include <algorithm>
#include <cstdlib>

#include "core.h"
#include "screen/rowshift.h"
#include "screen/tcap.h"
#include "text/column.h"
#include "text/line.h"

std::vector<ScreenRow> vscreen;
std::vector<ScreenRow> pscreen;
int vtrow = 0, vtcol = 0;
int taboff = 0;
int currow = 0, curcol = 0;
int lbound = 0;
bool sgarbf = true;
int mpresf = 0;

const char* const VERSION = VEDRA_VERSION;

void vtinit() {
    term.open();
    term.kopen();
    term.rev(0);
    ScreenRow blank;
    blank.text.assign(term.max_cols, ' ');
    vscreen.assign(term.rows, blank);
    pscreen.assign(term.rows, blank);
}

void vttidy() {
    mlerase();
    movecursor(term.rows, 0);
    term.flush();
    term.close();
    term.kclose();
}

void vtmove(int row, int col) {
    vtrow = row;
    vtcol = col;
}

// Writes one cell at the virtual cursor and steps past it; a cell past the
// last column marks the row's last cell with '$' instead.
static void vtcell(int c) {
    ScreenRow& vp = vscreen[vtrow];
    if (vtcol >= term.cols)
        vp.text[term.cols - 1] = '$';
    else if (vtcol >= 0)
        vp.text[vtcol] = static_cast<unsigned char>(c);
    ++vtcol;
}

// A tab shows as spaces to its tab stop, counted in the line's own columns
// (taboff of them lie left of the screen), a control character as '^' and
// a letter.
void vtputc(std::string_view text, size_t off) {
    int c = static_cast<unsigned char>(text[off]);
    if (c == '\t') {
        for (int cols = charcols(text, off, vtcol + taboff); cols > 0; --cols)
            vtcell(' ');
    } else if (iscontrol(c)) {
        vtcell('^');
        vtcell(ctrlchar(c));
    } else {
        vtcell(c);
    }
}

void vteeol() {
    ScreenRow& vp = vscreen[vtrow];
    while (vtcol < term.cols) {
        if (vtcol >= 0)
            vp.text[vtcol] = ' ';
        ++vtcol;
    }
}

// Renders a line's text into a virtual row from the given start column.
// Once a character has fallen past the last column (which then shows
// '$'), the rest of the line changes nothing, so it is not looked at.
static void vtline(int row, int col, const Line* lp) {
    vtmove(row, col);
    std::string_view text = ltext(lp);
    for (size_t i = 0; i < text.size() && vtcol <= term.cols; ++i)
        vtputc(text, i);
    vteeol();
}

// Marks a virtual row as a text row that must be sent.
static ScreenRow& textrow(int row) {
    ScreenRow& vp = vscreen[row];
    vp.flags |= ROW_CHANGED;
    vp.flags &= ~ROW_WANT_REVERSE;
    return vp;
}

// Decides the window's top line so that its dot line is visible.
static void reframe(Window* wp) {
    if ((wp->flags & WIN_FORCE) == 0) {
        Line* lp = wp->top_line;
        for (int i = 0; i < wp->rows; ++i) {
            if (lp == wp->dot_line)
                return;
            if (lp == wp->buffer->header)
                break;
            lp = lp->next;
        }
    }
    int r = wp->force_row;
    if (r > 0) {
        r = std::min(r - 1, wp->rows - 1);
    } else if (r < 0) {
        r = std::max(wp->rows + r, 0);
    } else {
        r = wp->rows / 2;
    }
    Line* lp = wp->dot_line;
    Line* header = wp->buffer->header;
    for (int i = 0; i < r && lp->prev != header; ++i)
        lp = lp->prev;
    wp->top_line = lp;
    wp->flags |= WIN_HARD;
    wp->flags &= ~WIN_FORCE;
}

// Only the dot line changed: render just that row.
static void updone(Window* wp) {
    int row = wp->top_row;
    for (Line* lp = wp->top_line; lp != wp->dot_line; lp = lp->next)
        ++row;
    textrow(row);
    vtline(row, 0, wp->dot_line);
}

// Renders every text row of the window.
static void updall(Window* wp) {
    Line* lp = wp->top_line;
    for (int row = wp->top_row; row < wp->top_row + wp->rows; ++row) {
        textrow(row);
        if (lp != wp->buffer->header) {
            vtline(row, 0, lp);
            lp = lp->next;
        } else {
            vtmove(row, 0);
            vteeol();
        }
    }
}

// Scrolls the dot line sideways so that the cursor is on the screen.
static void updext() {
    int rcursor = ((curcol - term.cols) % term.scroll_size) + term.margin;
    lbound = curcol - rcursor + 1;
    taboff = lbound;
    vtline(currow, -lbound, curwp->dot_line);
    taboff = 0;
    vscreen[currow].text[0] = '$';
}

// Finds the dot's screen row and column, and scrolls its line if needed.
static void updpos() {
    currow = curwp->top_row;
    for (Line* lp = curwp->top_line; lp != curwp->dot_line; lp = lp->next)
        ++currow;
    curcol = 0;
    std::string_view text = ltext(curwp->dot_line);
    for (int i = 0; i < curwp->dot_offset; ++i)
        curcol = nextcol(text, i, curcol);
    if (curcol >= term.cols - 1) {
        vscreen[currow].flags |= ROW_EXTENDED | ROW_CHANGED;
        updext();
    } else {
        lbound = 0;
    }
}

// Undoes the sideways scroll of rows that no longer need it.
static void upddex() {
    for (Window* wp = wheadp; wp != nullptr; wp = wp->next) {
        Line* lp = wp->top_line;
        for (int row = wp->top_row; row < wp->top_row + wp->rows; ++row) {
            ScreenRow& vp = vscreen[row];
            bool isdot = wp == curwp && lp == wp->dot_line && curcol >= term.cols - 1;
            if ((vp.flags & ROW_EXTENDED) && !isdot) {
                if (lp != wp->buffer->header) {
                    vtline(row, 0, lp);
                } else {
                    vtmove(row, 0);
                    vteeol();
                }
                vp.flags &= ~ROW_EXTENDED;
                vp.flags |= ROW_CHANGED;
            }
            if (lp != wp->buffer->header)
                lp = lp->next;
        }
    }
}

// Clears the terminal and forgets what it showed.
static void updgar() {
    for (int i = 0; i < term.rows; ++i) {
        vscreen[i].flags |= ROW_CHANGED;
        vscreen[i].flags &= ~ROW_REVERSED;
        for (int j = 0; j < term.cols; ++j)
            pscreen[i].text[j] = ' ';
    }
    movecursor(0, 0);
    term.eeop();
    sgarbf = false;
    mpresf = 0;
}

static void putvirtual(ScreenRow& p, const ScreenRow& v, int col) {
    term.putchar(v.text[col]);
    ++ttcol;
    p.text[col] = v.text[col];
}

RowStretch rowstretch(const ScreenRow& v, const ScreenRow& p, bool reversed) {
    int first = 0;
    while (first < term.cols && v.text[first] == p.text[first])
        ++first;
    if (first == term.cols)
        return {first, first, first};
    int end = term.cols;
    bool tailblank = true;
    while (end > 0 && v.text[end - 1] == p.text[end - 1]) {
        if (v.text[end - 1] != ' ')
            tailblank = false;
        --end;
    }
    int stop = end;
    if (tailblank && eolexist && !reversed) {
        while (stop > first && v.text[stop - 1] == ' ')
            --stop;
        if (end - stop <= 3)
            stop = end;
    }
    return {first, stop, end};
}

// Takes the cursor to where a row's changed part starts, by the terminal's
// cheapest move where it has relative steps. (The cursor's last move of an
// update, to the dot, is always an absolute one.)
static void stepcursor(int row, int col) {
    if (term.step == nullptr || (row == ttrow && col == ttcol)) {
        movecursor(row, col);
        return;
    }
    term.step(ttrow, ttcol, row, col);
    ttrow = row;
    ttcol = col;
}

// Sends the part of one row that differs from what the terminal shows.
static void updateline(int row, ScreenRow& v, ScreenRow& p) {
    bool want = v.flags & ROW_WANT_REVERSE;
    bool now = v.flags & ROW_REVERSED;
    if (want != now) {
        stepcursor(row, 0);
        term.rev(want);
        for (int col = 0; col < term.cols; ++col)
            putvirtual(p, v, col);
        term.rev(0);
        v.flags &= ~(ROW_CHANGED | ROW_REVERSED);
        if (want)
            v.flags |= ROW_REVERSED;
        return;
    }
    RowStretch d = rowstretch(v, p, now);
    if (d.first == term.cols) {
        v.flags &= ~ROW_CHANGED;
        return;
    }
    stepcursor(row, d.first);
    term.rev(now);
    for (int col = d.first; col < d.stop; ++col)
        putvirtual(p, v, col);
    if (d.stop < d.end) {
        term.eeol();
        for (int col = d.stop; col < d.end; ++col)
            p.text[col] = v.text[col];
    }
    term.rev(0);
    v.flags &= ~ROW_CHANGED;
}

static void updupd(bool force) {
    for (int row = 0; row < term.rows; ++row) {
        if ((vscreen[row].flags & ROW_CHANGED) == 0)
            continue;
        if (!force && typahead())
            return;
        updateline(row, vscreen[row], pscreen[row]);
    }
}

static bool (*keysqueued)() = nullptr;  // the key reader's: keys come that need no screen

void setkeysqueued(bool (*queued)()) { keysqueued = queued; }

int update(bool force) {
    if (!force && (typahead() || (keysqueued != nullptr && keysqueued())))
        return STATUS_TRUE;
    for (Window* wp = wheadp; wp != nullptr; wp = wp->next) {
        if (wp->flags == 0)
            continue;
        reframe(wp);
        if ((wp->flags & ~WIN_MODE) == WIN_EDIT)
            updone(wp);
        else if (wp->flags & ~WIN_MOVE)
            updall(wp);
        if (wp->flags & WIN_MODE)
            modeline(wp);
        wp->flags = 0;
        wp->force_row = 0;
    }
    updpos();
    upddex();
    if (sgarbf)
        updgar();
    else
        shiftrows();
    updupd(force);
    movecursor(currow, curcol - lbound);
    term.flush();
    return STATUS_TRUE;
}

int upscreen(int, int) { return update(true); }

void movecursor(int row, int col) {
    if (row == ttrow && col == ttcol)
        return;
    ttrow = row;
    ttcol = col;
    term.move(row, col);
}

void upmode() {
    for (Window* wp = wheadp; wp != nullptr; wp = wp->next)
        wp->flags |= WIN_MODE;
}

// Puts a text on the mode line being composed, counting its columns.
static void modeputs(std::string_view s, int& n) {
    for (size_t i = 0; i < s.size(); ++i) {
        vtputc(s, i);
        ++n;
    }
}

void modeline(Window* wp) {
    int row = wp->top_row + wp->rows;
    vscreen[row].flags |= ROW_CHANGED | ROW_WANT_REVERSE;
    vtmove(row, 0);
    int lchar = wp == curwp ? '=' : revexist ? ' ' : '-';
    Buffer* bp = wp->buffer;
    std::string fill(1, static_cast<char>(lchar));
    int n = 0;
    modeputs(fill, n);
    modeputs((bp->flags & BUF_CHANGED) ? "*" : fill, n);
    std::string text = " VedraWrite ";
    text += VERSION;
    text += " (";
    bool firstmode = true;
    for (int i = 0; i < NUM_MODES; ++i) {
        if ((bp->modes & (1 << i)) == 0)
            continue;
        if (!firstmode)
            text += ' ';
        text += modename[i];
        firstmode = false;
    }
    text += ") ";
    modeputs(text, n);
    modeputs(fill + fill + " " + bp->name + " " + fill + fill, n);
    if (!bp->file_name.empty())
        modeputs(" File: " + bp->file_name + " ", n);
    while (n < term.cols)
        modeputs(fill, n);
}

int rdonly() {
    term.beep();
    mlwrite("[Key illegal in VIEW mode]");
    return STATUS_FALSE;
}

int resterr() {
    term.beep();
    mlwrite("[That command is RESTRICTED]");
    return STATUS_FALSE;
}

void mlerase() {
    movecursor(term.rows, 0);
    if (eolexist) {
        term.eeol();
    } else {
        for (int i = 0; i < term.cols - 1; ++i)
            term.putchar(' ');
        movecursor(term.rows, 1);
        movecursor(term.rows, 0);
    }
    term.flush();
    mpresf = 0;
}

int mlend() { return term.cols - 1; }

void mlputc(int c) {
    if (ttrow == term.rows && ttcol >= mlend())
        return;
    term.putchar(c);
    ++ttcol;
}

void mlputs(std::string_view s) {
    for (unsigned char c : s)
        mlputc(c);
}

// Writes the digits of |i| in the given base, most significant first.
static void putdigits(unsigned long u, int base) {
    if (u / base != 0)
        putdigits(u / base, base);
    mlputc("0123456789ABCDEF"[u % base]);
}

void mlputi(long i, int base) {
    unsigned long u = static_cast<unsigned long>(i);
    if (i < 0) {
        mlputc('-');
        u = 0 - u;
    }
    putdigits(u, base);
}

void mlputf(long s) {
    mlputi(s / 100, 10);
    long frac = std::labs(s % 100);
    mlputc('.');
    mlputc('0' + static_cast<int>(frac / 10));
    mlputc('0' + static_cast<int>(frac % 10));
}

// Writes one argument for a conversion; a text given to a numeric
// conversion is written as it stands, and a number given to "%s" in decimal.
static void mlputarg(int conv, const MsgArg& a) {
    if (a.is_text) {
        mlputs(a.text);
        return;
    }
    switch (conv) {
    case 'o': mlputi(a.number, 8); break;
    case 'x': mlputi(a.number, 16); break;
    case 'f': mlputf(a.number); break;
    default: mlputi(a.number, 10); break;
    }
}

void mlwritev(std::string_view fmt, std::initializer_list<MsgArg> args) {
    if (!eolexist) {
        mlerase();
        term.flush();
    }
    movecursor(term.rows, 0);
    const MsgArg* next = args.begin();
    for (size_t i = 0; i < fmt.size(); ++i) {
        int c = static_cast<unsigned char>(fmt[i]);
        if (c != '%') {
            mlputc(c);
            continue;
        }
        if (++i == fmt.size())
            break;
        c = static_cast<unsigned char>(fmt[i]);
        switch (c) {
        case 'd': case 'o': case 'x': case 'D': case 's': case 'f':
            if (next != args.end())
                mlputarg(c, *next++);
            break;
        default:
            mlputc(c);
            break;
        }
    }
    if (eolexist)
        term.eeol();
    term.flush();
    mpresf = 1;
}
