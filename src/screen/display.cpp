#include "screen/display.h"

#include <algorithm>
#include <cstdlib>

#include "core.h"
#include "screen/cells.h"
#include "screen/face.h"
#include "screen/layout.h"
#include "screen/rowshift.h"
#include "screen/tcap.h"
#include "text/column.h"
#include "text/line.h"
#include "text/notice.h"

std::vector<ScreenRow> vscreen;
std::vector<ScreenRow> pscreen;
int currow = 0, curcol = 0;
int lbound = 0;
bool sgarbf = true;
int mpresf = 0;

const char* const VERSION = VEDRA_VERSION;

// The message line as if it had no end, a cell a column as in the screen
// images (a wide character and its right half, a combining mark in its
// character's cell): the terminal shows the columns before mlend(). A
// repaint writes it again at the width then, and taking back a character
// takes back the columns it has.
static std::vector<Cell> mlshown;
static int mlvcol = 0;  // the column of that line where the next character goes

// The message line is empty, its cursor at its start.
static void mlforget() {
    mlshown.clear();
    mlvcol = 0;
}

static void mlreplay(const std::vector<Cell>& cells);

void vtalloc(int rows, int cols) {
    ScreenRow blank;
    blank.text.assign(cols, BLANK);
    vscreen.assign(rows, blank);
    pscreen.assign(rows, blank);
    sgarbf = true;
}

void vtinit() {
    term.open();
    term.kopen();
    term.rev(0);
    term.screen(true);
    vtalloc(term.max_rows, term.max_cols);
}

void vttidy() {
    mlerase();
    vtgive();
    term.kclose();
}

void vtgive() {
    movecursor(term.rows, 0);
    term.flush();
    term.screen(false);
    term.close();
}

void vtreopen() {
    TerminalDriver before = term;
    term.open();
    term.rows = before.rows;
    term.max_rows = before.max_rows;
    setcols(before.cols);
    term.max_cols = before.max_cols;
}

void vtretake() {
    vtreopen();
    term.screen(true);
    sgarbf = true;
}

void cellappend(Cell& c, std::string_view bytes) {
    if (bytes.size() > static_cast<size_t>(Cell::MAX_BYTES - c.len))
        return;
    std::memcpy(c.bytes + c.len, bytes.data(), bytes.size());
    c.len = static_cast<unsigned char>(c.len + bytes.size());
}

// The characters that terminals count in columns of their own.
static bool disputedchar(int code) {
    return code == 0x200D || code == 0xFE0E || code == 0xFE0F || code == 0x20E3 || (code >= 0x1F3FB && code <= 0x1F3FF) ||
           (code >= 0x1F1E6 && code <= 0x1F1FF) || (code >= 0xE0020 && code <= 0xE007F);
}

bool disputedcell(const Cell& c) {
    if (!utf8mode)
        return false;
    std::string_view bytes(c.bytes, c.len);
    for (size_t i = 0; i < bytes.size();) {
        TextChar ch = utf8decode(bytes, i);
        if (disputedchar(ch.code))
            return true;
        i += static_cast<size_t>(ch.len);
    }
    return false;
}

// The dot row a reframe found in the current window, for updpos to take
// in the same update while the window's top and dot stay where they were.
struct DotRow {
    const Window* wp = nullptr;  // the window; null for none
    const Line* top = nullptr;   // its top and dot then
    int topoff = 0;
    const Line* dot = nullptr;
    int dotoff = 0;
    int row = -1;                // the row found
    RowSpan span{};              // and what it shows
    long lines = -1;             // the lines from the top line to dot's; -1: not counted
};
static DotRow dotfound;

static bool stillfound(const Window* wp) {
    const DotRow& d = dotfound;
    return d.wp == wp && d.top == wp->top_line && d.topoff == wp->top_offset && d.dot == wp->dot_line &&
           d.dotoff == wp->dot_offset && d.row >= 0;
}

static void notedot(const Window* wp, int row, const RowSpan& span, long lines = -1) {
    dotfound = {wp, wp->top_line, wp->top_offset, wp->dot_line, wp->dot_offset, row, span, lines};
}

// The row of dot in the window (-1 when it is not on one), remembered for
// the current window.
static int finddot(Window* wp, RowSpan* span) {
    if (stillfound(wp)) {
        *span = dotfound.span;
        return dotfound.row;
    }
    int row = dotrow(wp, span);
    if (wp == curwp)
        notedot(wp, row, *span);
    return row;
}

// Decides the window's top row so that its dot row is visible.
static void reframe(Window* wp) {
    RowSpan span;
    if ((wp->flags & WIN_FORCE) == 0 && finddot(wp, &span) >= 0)
        return;
    int r = wp->force_row;
    if (r > 0) {
        r = std::min(r - 1, wp->rows - 1);
    } else if (r < 0) {
        r = std::max(wp->rows + r, 0);
    } else {
        r = wp->rows / 2;
    }
    RowSpan top = rowholding(wp, wp->dot_line, wp->dot_offset);
    steprows(wp, &top, -r);
    placetop(wp, top);
    wp->flags |= WIN_HARD;
    wp->flags &= ~WIN_FORCE;
}

// The number the gutter shows on a window's row i that shows a line's
// first row, i lines below the top line's (0 without a gutter).
static long rownumber(Window* wp, long lines) { return gutterwidth(wp) > 0 ? topnumber(wp) + lines : 0; }

// Only the dot line changed, and it keeps its one row (no soft wrap, where
// an edit may change the rows a line takes): draw just that row.
static void updone(Window* wp) {
    int i = dotrow(wp);
    layoutrow(wp, {wp->top_row + i, firstrow(wp, wp->dot_line), rownumber(wp, i)});
}

// Draws every text row of the window; the rows from the buffer's end on
// are blank.
// The current window's walk notes the row of dot for updpos.
static void updall(Window* wp) {
    RowSpan r = toprow(wp);
    int gutter = gutterwidth(wp);
    long top = gutter > 0 ? topnumber(wp) : 0;
    long lines = 0;  // lines from the top line to r's
    bool more = true;
    for (int row = wp->top_row; row < wp->top_row + wp->rows; ++row) {
        if (!more || r.line == wp->buffer->header) {
            if (more && wp == curwp && r.line == wp->dot_line)
                notedot(wp, row - wp->top_row, r, lines);
            blankrow(wp, row);
            more = false;
            continue;
        }
        if (wp == curwp && r.line == wp->dot_line && rowholds(r, wp->dot_offset))
            notedot(wp, row - wp->top_row, r, lines);
        layoutrow(wp, {row, r, r.start == 0 && gutter > 0 ? top + lines : 0, 0, gutter});
        Line* was = r.line;
        nextrow(wp, &r);
        lines += r.line != was;
    }
}

static std::vector<const Line*> redrawn;  // lines whose rows the next update draws again

void redrawline(const Line* lp) {
    if (std::find(redrawn.begin(), redrawn.end(), lp) == redrawn.end())
        redrawn.push_back(lp);
}

static std::vector<const Window*> drawnwhole;  // the windows this update drew whole

// Draws again the rows of the lines asked for, in the windows not drawn
// whole already.
static void updlines() {
    if (redrawn.empty())
        return;
    for (Window* wp = wheadp; wp != nullptr; wp = wp->next) {
        if (std::find(drawnwhole.begin(), drawnwhole.end(), wp) != drawnwhole.end())
            continue;
        RowSpan r = toprow(wp);
        long lines = 0;
        for (int row = wp->top_row; row < wp->top_row + wp->rows && r.line != wp->buffer->header; ++row) {
            if (std::find(redrawn.begin(), redrawn.end(), r.line) != redrawn.end())
                layoutrow(wp, {row, r, r.start == 0 ? rownumber(wp, lines) : 0});
            Line* was = r.line;
            nextrow(wp, &r);
            lines += r.line != was;
        }
    }
    redrawn.clear();
}

// The sideways-scroll margin and step for a row of `width` text columns:
// the screen's own without a gutter.
static int scrollmargin(int width, bool gutter) { return gutter ? width / 10 : term.margin; }
static int scrollstep(int width, bool gutter) { return gutter ? width - 2 * (width / 10) : term.scroll_size; }

// Scrolls the dot line sideways so that the cursor is on the screen.
static void updext(int width, bool gutter) {
    int rcursor = ((curcol - width) % std::max(scrollstep(width, gutter), 1)) + scrollmargin(width, gutter);
    lbound = curcol - rcursor + 1;
    layoutrow(curwp, {currow, firstrow(curwp, curwp->dot_line), rownumber(curwp, currow - curwp->top_row), lbound});
}

static bool dotshifted = false;  // the dot line is to show scrolled sideways

// Whether the cursor needs the dot line scrolled sideways: dot on or past
// the last column, or on a wide character that the '$' of a longer line
// leaves no room for.
static bool dotbeyond(std::string_view text, size_t off, int width) {
    if (curcol >= width - 1)
        return true;
    return curcol == width - 2 && off < text.size() && charcols(text, off, curcol) == 2 &&
           nextchar(text, off) < text.size();
}

// Finds the dot's screen row and column, and scrolls its line if needed.
// With soft wrap the row shows the part of the line that holds dot, from
// its own column.
static void updpos() {
    RowSpan r;
    currow = curwp->top_row + std::max(finddot(curwp, &r), 0);
    curcol = dotcolumn(curwp);
    dotshifted = false;
    lbound = 0;
    if (softwraps(curwp)) {
        lbound = r.col;
        return;
    }
    int width = textwidth(curwp);
    std::string_view text = ltext(curwp->dot_line);
    dotshifted = dotbeyond(text, static_cast<size_t>(curwp->dot_offset), width);
    if (dotshifted) {
        vscreen[currow].flags |= ROW_CHANGED;
        updext(width, gutterwidth(curwp) > 0);
    }
}

// A window that knows its top line's number tells the text the number of
// its dot's line, so that the next scan from dot (a search) numbers the
// line it finds, and the window's next top is numbered from there.
static void numberdot() {
    const Window* wp = curwp;
    if (wp->top_number == 0)
        return;
    long n = wp->top_number;
    if (stillfound(wp) && dotfound.lines >= 0) {
        n += dotfound.lines;
    } else {
        for (const Line* lp = wp->top_line; lp != wp->dot_line; lp = lp->next) {
            if (lp == wp->buffer->header || n - wp->top_number > wp->rows)
                return;
            ++n;
        }
    }
    textnumbered(wp->dot_line, {LINE_FROM_TOP, n - 1});
}

// Undoes the sideways scroll of rows that no longer need it; the windows'
// lines are walked only when a row is scrolled.
static void upddex() {
    if (std::none_of(vscreen.begin(), vscreen.end(), [](const ScreenRow& vp) { return vp.flags & ROW_EXTENDED; }))
        return;
    for (Window* wp = wheadp; wp != nullptr; wp = wp->next) {
        if (softwraps(wp))
            continue;
        RowSpan r = toprow(wp);
        for (int i = 0; i < wp->rows; ++i) {
            int row = wp->top_row + i;
            bool isdot = wp == curwp && r.line == wp->dot_line && dotshifted;
            if ((vscreen[row].flags & ROW_EXTENDED) && !isdot) {
                if (r.line != wp->buffer->header)
                    layoutrow(wp, {row, r, rownumber(wp, i)});
                else
                    blankrow(wp, row);
            }
            if (r.line != wp->buffer->header)
                nextrow(wp, &r);
        }
    }
}

// Clears the terminal and forgets what it showed.
static void updgar() {
    for (int i = 0; i < term.rows; ++i) {
        vscreen[i].flags |= ROW_CHANGED;
        vscreen[i].flags &= ~ROW_REVERSED;
        std::fill(pscreen[i].text.begin(), pscreen[i].text.begin() + term.cols, BLANK);
    }
    movecursor(0, 0);
    term.eeop();
    sgarbf = false;
    mpresf = 0;
    mlforget();
}

// Sends a cell's bytes to the terminal.
static void sendcell(const Cell& c) {
    for (int i = 0; i < c.len; ++i)
        term.putchar(static_cast<unsigned char>(c.bytes[i]));
}

// Sends one cell in its face (the right half of a wide character sends
// nothing: its left half moved the cursor past it) and notes it on the
// physical row.
static void putvirtual(ScreenRow& p, const ScreenRow& v, int col) {
    const Cell& c = v.text[col];
    if (c.len != 0)
        term.face(c.face);
    sendcell(c);
    ++ttcol;
    p.text[col] = c;
}

// A stretch never starts or ends between the halves of a wide character:
// the character is sent whole when either half changed.
RowStretch rowstretch(const ScreenRow& v, const ScreenRow& p, bool reversed) {
    int first = 0;
    while (first < term.cols && v.text[first] == p.text[first])
        ++first;
    if (first == term.cols)
        return {first, first, first};
    if (first > 0 && (v.text[first].len == 0 || p.text[first].len == 0))
        --first;
    int end = term.cols;
    bool tailblank = true;
    while (end > 0 && v.text[end - 1] == p.text[end - 1]) {
        if (v.text[end - 1] != BLANK)
            tailblank = false;
        --end;
    }
    if (end < term.cols && v.text[end].len == 0)
        ++end;
    int stop = end;
    if (tailblank && eolexist && !reversed) {
        while (stop > first && v.text[stop - 1] == BLANK)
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

// The cursor to a place by an absolute move, wherever it is believed to be.
static void moveabsolute(int row, int col) {
    ttrow = ttcol = CURSOR_UNKNOWN;
    movecursor(row, col);
}

// Sends a cell whose width terminals disagree on: blanks over its columns
// first (nothing is left there if the terminal draws it narrower), the
// cell from its column, and the cursor put after it by an absolute move
// (the next cell lands in its column if the terminal drew it wider).
// Returns the column after it.
static int putdisputed(int row, ScreenRow& p, const ScreenRow& v, int col) {
    int width = col + 1 < term.cols && v.text[col + 1].len == 0 ? 2 : 1;
    term.face(v.text[col].face);
    for (int i = 0; i < width; ++i)
        term.putchar(' ');
    moveabsolute(row, col);
    sendcell(v.text[col]);
    for (int i = 0; i < width; ++i)
        p.text[col + i] = v.text[col + i];
    if (col + width < term.cols)
        moveabsolute(row, col + width);
    else
        ttrow = ttcol = CURSOR_UNKNOWN;
    return col + width;
}

// Whether the cell before a column (the left half of a wide one) joins the
// next: it ends with a zero-width joiner.
static bool joinsnext(const ScreenRow& v, int col) {
    if (col > 0 && v.text[col - 1].len == 0)
        --col;
    if (col == 0)
        return false;
    const Cell& c = v.text[col - 1];
    return c.len >= 3 && std::string_view(c.bytes, c.len).substr(c.len - 3) == "\xe2\x80\x8d";
}

// Sends cells from..to of a row; whether one of them was disputed (a
// character after a joiner is, as the terminal may join it to the cell
// before).
static bool putcells(int row, ScreenRow& p, const ScreenRow& v, int from, int to) {
    bool disputed = false;
    for (int col = from; col < to;) {
        if (disputedcell(v.text[col]) || (v.text[col].len != 0 && utf8mode && joinsnext(v, col))) {
            col = putdisputed(row, p, v, col);
            disputed = true;
        } else {
            putvirtual(p, v, col++);
        }
    }
    return disputed;
}

// Whether a row is blank from a column on.
static bool blankfrom(const ScreenRow& v, int col) {
    for (; col < term.cols; ++col)
        if (!(v.text[col] == BLANK))
            return false;
    return true;
}

// Sends the part of one row that differs from what the terminal shows.
// After a disputed cell, a row that should be blank to its end is erased
// to its end, whatever the terminal drew there.
static void updateline(int row, ScreenRow& v, ScreenRow& p) {
    bool want = v.flags & ROW_WANT_REVERSE;
    bool now = v.flags & ROW_REVERSED;
    if (want != now) {
        stepcursor(row, 0);
        term.rev(want);
        putcells(row, p, v, 0, term.cols);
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
    bool disputed = putcells(row, p, v, d.first, d.stop);
    if (d.stop < d.end || (disputed && eolexist && !now && d.stop < term.cols && blankfrom(v, d.stop))) {
        term.face(FACE_TEXT);
        term.eeol();
        for (int col = d.stop; col < d.end; ++col)
            p.text[col] = v.text[col];
    }
    term.rev(0);
    v.flags &= ~ROW_CHANGED;
}

static bool behind = false;  // an update left rows unsent for keys typed ahead

static void updupd(bool force) {
    for (int row = 0; row < term.rows; ++row) {
        if ((vscreen[row].flags & ROW_CHANGED) == 0)
            continue;
        if (!force && typahead()) {
            behind = true;
            return;
        }
        updateline(row, vscreen[row], pscreen[row]);
    }
}

static bool (*keysplaying)() = nullptr;  // the key reader's: a keyboard macro plays
static bool (*keysahead)() = nullptr;    // the key reader's: keys read ahead wait

void setkeysqueued(bool (*playing)(), bool (*ahead)()) {
    keysplaying = playing;
    keysahead = ahead;
}

static bool macroplays() { return keysplaying != nullptr && keysplaying(); }

// Keys were typed faster than the screen is drawn: drawing waits for the
// burst to end. A screen to be repainted whole is repainted first, so that
// a message the next keys write is not cleared with it.
static bool keysfaster() { return !sgarbf && ((keysahead != nullptr && keysahead()) || typahead()); }

// The cursor to dot's place on the screen. On a screen too narrow for the
// sideways-scroll margins the column is held within the screen.
static void dotcursor() { movecursor(currow, std::clamp(gutterwidth(curwp) + curcol - lbound, 0, term.cols - 1)); }

int update(bool force) {
    if (!force && macroplays())
        return STATUS_TRUE;
    if (!force && keysfaster()) {
        behind = true;
        return STATUS_TRUE;
    }
    behind = false;
    dotfound = {};
    drawnwhole.clear();
    for (Window* wp = wheadp; wp != nullptr; wp = wp->next) {
        if (wp->flags == 0)
            continue;
        reframe(wp);
        if ((wp->flags & ~WIN_MODE) == WIN_EDIT && !softwraps(wp)) {
            updone(wp);
        } else if (wp->flags & ~WIN_MOVE) {
            updall(wp);
            drawnwhole.push_back(wp);
        }
        if (wp->flags & WIN_MODE)
            modeline(wp);
        wp->flags = 0;
        wp->force_row = 0;
    }
    updlines();
    updpos();
    numberdot();
    upddex();
    if (sgarbf)
        updgar();
    else
        shiftrows();
    updupd(force);
    dotcursor();
    term.flush();
    return STATUS_TRUE;
}

// Brings the screen up to date while a prompt may be showing: a repaint
// that clears the terminal writes the message line again, and a cursor
// that was on the message line (a prompt being answered) goes back there.
static void drawkeeping(bool onml) {
    std::vector<Cell> message = mlshown;
    int col = mlvcol;
    int shown = mpresf;
    bool whole = sgarbf;
    update(true);
    if (whole) {
        movecursor(term.rows, 0);
        mlreplay(message);
        mpresf = shown;
    }
    if (onml)
        mlat(col);
    else
        dotcursor();
    term.flush();
}

void vtrepaint(bool onml) {
    sgarbf = true;
    drawkeeping(onml);
}

// A screen marked as garbage while the key reader waits shows something
// else on purpose (a shell command's output): it is left to the next
// update.
void vtcatchup() {
    if (behind && !sgarbf)
        drawkeeping(ttrow == term.rows);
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

// The mode line's text: names with a tab or other control character show
// it as '^' and a letter.
void modeline(Window* wp) {
    int row = wp->top_row + wp->rows;
    vscreen[row].flags |= ROW_CHANGED | ROW_WANT_REVERSE;
    int lchar = wp == curwp ? '=' : revexist ? ' ' : '-';
    Buffer* bp = wp->buffer;
    std::string fill(1, static_cast<char>(lchar));
    std::string text = fill;
    text += (bp->flags & BUF_CHANGED) ? "*" : fill;
    text += " VedraWrite ";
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
    std::string twice(2, static_cast<char>(lchar));
    text += ") ";
    text += twice;
    text += ' ';
    text += bp->name;
    text += ' ';
    text += twice;
    if (!bp->file_name.empty()) {
        text += " File: ";
        text += bp->file_name;
        text += ' ';
    }
    for (int col = modetext(row, 0, text); col < term.cols;)
        col = modetext(row, col, fill);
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
    mlforget();
}

int mlend() { return term.cols - 1; }

// Makes column col of the message line's model hold cell c; a wide
// character of which it takes one half loses the other half too.
static void mlsetcell(int col, const Cell& c) {
    if (static_cast<int>(mlshown.size()) <= col)
        mlshown.resize(col + 1, BLANK);
    if (mlshown[col].len == 0 && col > 0)
        mlshown[col - 1] = BLANK;
    else if (col + 1 < static_cast<int>(mlshown.size()) && mlshown[col + 1].len == 0)
        mlshown[col + 1] = BLANK;
    mlshown[col] = c;
}

// Writes a character of one or two columns at the cursor. On the message
// line it is kept in the model and sent only when all its columns fit
// before mlend(): a wide character that does not leaves a blank that
// fills the line.
static void mlputcell(const Cell& c, int cols) {
    if (ttrow != term.rows) {
        sendcell(c);
        ttcol += cols;
        return;
    }
    mlsetcell(mlvcol, c);
    if (cols == 2)
        mlsetcell(mlvcol + 1, RIGHT_HALF);
    if (mlvcol + cols <= mlend()) {
        sendcell(c);
        ttcol += cols;
    } else if (mlvcol < mlend()) {
        term.putchar(' ');
        ++ttcol;
    }
    mlvcol += cols;
}

void mlputc(int c) { mlputcell(cellof(static_cast<char>(c)), 1); }

// Writes a combining mark: on the message line it joins the cell of the
// character before it and is sent when that character was.
static void mlputmark(std::string_view bytes) {
    int col = mlvcol - 1;
    if (ttrow == term.rows) {
        if (col < 0 || col >= static_cast<int>(mlshown.size()))
            return;
        if (mlshown[col].len == 0 && col > 0)
            --col;
        cellappend(mlshown[col], bytes);
        if (mlvcol > mlend())
            return;
    }
    for (unsigned char b : bytes)
        term.putchar(b);
}

void mlunputc(int cols) {
    int to = std::max(mlvcol - cols, 0);
    if (to > 0 && to < static_cast<int>(mlshown.size()) && mlshown[to].len == 0)
        --to;  // the whole of a wide character
    int shown = std::min(mlvcol, mlend()) - std::min(to, mlend());
    std::string back(static_cast<size_t>(shown), '\b');
    for (char c : back + std::string(back.size(), ' ') + back)
        term.putchar(c);
    ttcol -= shown;
    mlshown.resize(std::min(mlshown.size(), static_cast<size_t>(to)));
    mlvcol = to;
}

void mlat(int col) {
    mlvcol = col;
    movecursor(term.rows, std::min(col, mlend()));
}

// Writes a message line's model again from its start, as it was written.
static void mlreplay(const std::vector<Cell>& cells) {
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i].len != 0)
            mlputcell(cells[i], i + 1 < cells.size() && cells[i + 1].len == 0 ? 2 : 1);
}

// Puts the cells of characters on the message line.
struct MessageSink {
    void cell(const Cell& c, int cols) { mlputcell(c, cols); }
    void mark(std::string_view bytes) { mlputmark(bytes); }
};

void mlputs(std::string_view s) {
    MessageSink sink;
    for (size_t off = 0; off < s.size();)
        off = charcells(s, off, 0, false, sink);
}

// Writes the plain text of a format: its newline bytes go out as they are
// (a message may end its line), the rest as mlputs shows it.
static void mlputplain(std::string_view text) {
    for (size_t nl; (nl = text.find('\n')) != std::string_view::npos; text.remove_prefix(nl + 1)) {
        mlputs(text.substr(0, nl));
        mlputc('\n');
    }
    mlputs(text);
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
    mlforget();
    const MsgArg* next = args.begin();
    size_t plain = 0;  // where the plain text not yet written starts
    size_t from = 0;   // where the next conversion is looked for
    for (size_t pct; (pct = fmt.find('%', from)) != fmt.npos;) {
        mlputplain(fmt.substr(plain, pct - plain));
        plain = pct + 1;
        if (plain == fmt.size())
            break;
        from = pct + 2;
        switch (int c = fmt[plain]) {
        case 'd': case 'o': case 'x': case 'D': case 's': case 'f':
            if (next != args.end())
                mlputarg(c, *next++);
            plain = from;
            break;
        default:  // the character after '%' is written as plain text
            break;
        }
    }
    mlputplain(fmt.substr(plain));
    if (eolexist)
        term.eeol();
    term.flush();
    mpresf = 1;
}
