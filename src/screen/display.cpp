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

static constexpr Cell BLANK = cellof(' ');
static constexpr Cell RIGHT_HALF{};  // the second column of a wide character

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

void vtmove(int row, int col) {
    vtrow = row;
    vtcol = col;
}

// Puts the '$' of a row that goes on past an edge in column col; a wide
// character of which it covers one half loses the other half too.
static void markcell(ScreenRow& vp, int col) {
    if (vp.text[col].len == 0 && col > 0)
        vp.text[col - 1] = BLANK;
    else if (col + 1 < term.cols && vp.text[col + 1].len == 0)
        vp.text[col + 1] = BLANK;
    vp.text[col] = cellof('$');
}

// Writes one cell at the virtual cursor and steps past it; a cell past the
// last column marks the row's last cell with '$' instead.
static void vtcell(const Cell& c) {
    ScreenRow& vp = vscreen[vtrow];
    if (vtcol >= term.cols)
        markcell(vp, term.cols - 1);
    else if (vtcol >= 0)
        vp.text[vtcol] = c;
    ++vtcol;
}

// Writes a character two columns wide. One that would cross the right
// edge is not split: the row ends with '$' there. One whose left half
// falls off the left edge leaves a blank.
static void vtwide(const Cell& c) {
    ScreenRow& vp = vscreen[vtrow];
    if (vtcol >= term.cols - 1) {
        markcell(vp, term.cols - 1);
    } else if (vtcol == -1) {
        vp.text[0] = BLANK;
    } else if (vtcol >= 0) {
        vp.text[vtcol] = c;
        vp.text[vtcol + 1] = RIGHT_HALF;
    }
    vtcol += 2;
}

// Adds bytes to a cell, as far as it has room.
static void cellappend(Cell& c, std::string_view bytes) {
    size_t n = std::min(bytes.size(), static_cast<size_t>(Cell::MAX_BYTES - c.len));
    std::memcpy(c.bytes + c.len, bytes.data(), n);
    c.len = static_cast<unsigned char>(c.len + n);
}

// Draws a combining mark with the character in the cell before the
// virtual cursor; a mark whose character is off the screen is dropped.
static void vtmark(std::string_view bytes) {
    int col = vtcol - 1;
    if (col < 0 || col >= term.cols)
        return;
    ScreenRow& vp = vscreen[vtrow];
    if (vp.text[col].len == 0 && col > 0)
        --col;
    cellappend(vp.text[col], bytes);
}

// Shows a character from 0x80 up by its shape.
static void vtshape(std::string_view text, size_t off, const CharShape& sh) {
    std::string_view bytes = text.substr(off, sh.len);
    Cell c;
    switch (sh.form) {
    case FORM_ESCAPED:
        for (unsigned char b : bytes) {
            char shown[ESCAPE_COLS];
            escapebyte(b, shown);
            for (char e : shown)
                vtcell(cellof(e));
        }
        return;
    case FORM_MARK:
        vtmark(bytes);
        return;
    case FORM_ALONE:
        c = BLANK;
        cellappend(c, bytes);
        vtcell(c);
        return;
    case FORM_GLYPH:
        cellappend(c, bytes);
        if (sh.cols == 2)
            vtwide(c);
        else
            vtcell(c);
        return;
    }
}

// Renders the character at text[off] and returns the offset after it. A
// tab shows as spaces to its tab stop, counted in the line's own columns
// (taboff of them lie left of the screen), where `tabstops`, and else as
// a control character: '^' and a letter.
static size_t vtputchar(std::string_view text, size_t off, bool tabstops) {
    int c = static_cast<unsigned char>(text[off]);
    if (plainbyte(c)) {
        vtcell(cellof(static_cast<char>(c)));
        return off + 1;
    }
    if (c >= 0x80) {
        CharShape sh = charshape(text, off);
        vtshape(text, off, sh);
        return off + sh.len;
    }
    if (c == '\t' && tabstops) {
        for (int cols = charcols(text, off, vtcol + taboff); cols > 0; --cols)
            vtcell(BLANK);
    } else {
        vtcell(cellof('^'));
        vtcell(cellof(static_cast<char>(ctrlchar(c))));
    }
    return off + 1;
}

size_t vtputc(std::string_view text, size_t off) { return vtputchar(text, off, true); }

void vteeol() {
    ScreenRow& vp = vscreen[vtrow];
    while (vtcol < term.cols) {
        if (vtcol >= 0)
            vp.text[vtcol] = BLANK;
        ++vtcol;
    }
}

// Renders a line's text into a virtual row from the given start column.
// Once a character has fallen past the last column (which then shows
// '$'), the rest of the line changes nothing, so it is not looked at.
static void vtline(int row, int col, const Line* lp) {
    vtmove(row, col);
    std::string_view text = ltext(lp);
    for (size_t i = 0; i < text.size() && vtcol <= term.cols;)
        i = vtputc(text, i);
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
    markcell(vscreen[currow], 0);
}

static bool dotshifted = false;  // the dot line is to show scrolled sideways

// Whether the cursor needs the dot line scrolled sideways: dot on or past
// the last column, or on a wide character that the '$' of a longer line
// leaves no room for.
static bool dotbeyond(std::string_view text, size_t off) {
    if (curcol >= term.cols - 1)
        return true;
    return curcol == term.cols - 2 && off < text.size() && charcols(text, off, curcol) == 2 &&
           nextchar(text, off) < text.size();
}

// Finds the dot's screen row and column, and scrolls its line if needed.
static void updpos() {
    currow = curwp->top_row;
    for (Line* lp = curwp->top_line; lp != curwp->dot_line; lp = lp->next)
        ++currow;
    std::string_view text = ltext(curwp->dot_line);
    size_t dot = static_cast<size_t>(curwp->dot_offset);
    curcol = linecol(text, dot);
    dotshifted = dotbeyond(text, dot);
    if (dotshifted) {
        vscreen[currow].flags |= ROW_EXTENDED | ROW_CHANGED;
        updext();
    } else {
        lbound = 0;
    }
}

// Undoes the sideways scroll of rows that no longer need it; the windows'
// lines are walked only when a row is scrolled.
static void upddex() {
    if (std::none_of(vscreen.begin(), vscreen.end(), [](const ScreenRow& vp) { return vp.flags & ROW_EXTENDED; }))
        return;
    for (Window* wp = wheadp; wp != nullptr; wp = wp->next) {
        Line* lp = wp->top_line;
        for (int row = wp->top_row; row < wp->top_row + wp->rows; ++row) {
            ScreenRow& vp = vscreen[row];
            bool isdot = wp == curwp && lp == wp->dot_line && dotshifted;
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

// Sends one cell (the right half of a wide character sends nothing: its
// left half moved the cursor past it) and notes it on the physical row.
static void putvirtual(ScreenRow& p, const ScreenRow& v, int col) {
    const Cell& c = v.text[col];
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
static void dotcursor() { movecursor(currow, std::clamp(curcol - lbound, 0, term.cols - 1)); }

int update(bool force) {
    if (!force && macroplays())
        return STATUS_TRUE;
    if (!force && keysfaster()) {
        behind = true;
        return STATUS_TRUE;
    }
    behind = false;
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

// Puts a text on the mode line being composed; a tab or other control
// character in a name shows as '^' and a letter.
static void modeputs(std::string_view s) {
    for (size_t i = 0; i < s.size();)
        i = vtputchar(s, i, false);
}

void modeline(Window* wp) {
    int row = wp->top_row + wp->rows;
    vscreen[row].flags |= ROW_CHANGED | ROW_WANT_REVERSE;
    vtmove(row, 0);
    int lchar = wp == curwp ? '=' : revexist ? ' ' : '-';
    Buffer* bp = wp->buffer;
    std::string fill(1, static_cast<char>(lchar));
    modeputs(fill);
    modeputs((bp->flags & BUF_CHANGED) ? "*" : fill);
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
    modeputs(text);
    modeputs(fill + fill + " " + bp->name + " " + fill + fill);
    if (!bp->file_name.empty())
        modeputs(" File: " + bp->file_name + " ");
    while (vtcol < term.cols)
        modeputs(fill);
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

// Writes a character from 0x80 up that shows as itself (a mark with
// nothing to go with on a blank of its own).
static void mlputglyph(std::string_view bytes, const CharShape& sh) {
    if (sh.form == FORM_MARK) {
        mlputmark(bytes);
        return;
    }
    Cell c = sh.form == FORM_ALONE ? BLANK : Cell{};
    cellappend(c, bytes);
    mlputcell(c, sh.cols);
}

// Writes the character at s[off] as the screen shows it, a tab as a
// control character; returns the offset after it.
static size_t mlputchar(std::string_view s, size_t off) {
    int c = static_cast<unsigned char>(s[off]);
    if (plainbyte(c)) {
        mlputc(c);
        return off + 1;
    }
    if (c < 0x80) {
        mlputc('^');
        mlputc(ctrlchar(c));
        return off + 1;
    }
    CharShape sh = charshape(s, off);
    std::string_view bytes = s.substr(off, sh.len);
    if (sh.form != FORM_ESCAPED) {
        mlputglyph(bytes, sh);
        return off + sh.len;
    }
    for (unsigned char b : bytes) {
        char shown[ESCAPE_COLS];
        escapebyte(b, shown);
        for (char e : shown)
            mlputc(e);
    }
    return off + sh.len;
}

void mlputs(std::string_view s) {
    for (size_t off = 0; off < s.size();)
        off = mlputchar(s, off);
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
