#include "edit/random.h"

#include <algorithm>
#include <string>

#include "edit/basic.h"
#include "edit/paste.h"
#include "input/input.h"
#include "input/keyread.h"
#include "input/main.h"
#include "input/signals.h"
#include "screen/display.h"
#include "screen/tcap.h"
#include "text/column.h"
#include "text/line.h"

int fillcol = 72;
int tabsize = 4;

// The kill-append rule: a kill that follows a kill appends to its text,
// any other starts the kill buffer afresh.
void kbegin() {
    if ((lastflag & CMD_KILL) == 0)
        kdelete();
    thisflag |= CMD_KILL;
}

// Whether dot stands past the fill column in a buffer that wraps words.
bool pastfill() {
    return (curwp->buffer->modes & MODE_WRAP) && fillcol > 0 && getccol(false) > fillcol;
}

// Whether everything before dot on its line is spaces and tabs.
static bool blanksbefore() {
    for (int i = 0; i < curwp->dot_offset; ++i)
        if (!iswhite(lgetc(curwp->dot_line, i)))
            return false;
    return true;
}

// Splits the line at dot n times.
static int insertnewlines(int n) {
    while (n-- > 0) {
        int s = interrupted() ? ctrlg(false, 0) : lnewline();
        if (s != STATUS_TRUE)
            return s;
    }
    return STATUS_TRUE;
}

// A tab, or spaces up to the next soft tab stop.
static int instab() {
    if (tabsize == 0)
        return linsert(1, '\t');
    return linsert(tabsize - getccol(false) % tabsize, ' ');
}

// Exchanges the character before dot with the one at dot, or at the end of
// a line the two before dot, each with its combining marks. Dot stays before the second of the two (at
// the end of the line, at the end).
int twiddle(int, int) {
    if (curbp->modes & MODE_VIEW)
        return rdonly();
    Line* lp = curwp->dot_line;
    std::string_view text = ltext(lp);
    size_t mid = curwp->dot_offset;
    bool atend = mid == text.size();
    if (atend && mid > 0)
        mid = prevcluster(text, mid);
    if (mid == 0)
        return STATUS_FALSE;
    size_t first = prevcluster(text, mid);
    size_t last = nextcluster(text, mid);
    lchange(WIN_EDIT);
    std::string swapped(text.substr(mid, last - mid));
    swapped.append(text.substr(first, mid - first));
    loverwrite(lp, static_cast<int>(first), swapped);
    if (!atend)
        curwp->dot_offset = static_cast<int>(first + (last - mid));
    return STATUS_TRUE;
}

// A special key is no character to insert; a paste goes in as a paste.
int quote(int, int n) {
    if (curbp->modes & MODE_VIEW)
        return rdonly();
    KeyEvent ev = tgetquoted();
    int c = ev.code;
    if (c == KEY_PASTE)
        return insertpaste(ev.text);
    if (c > 0xFF && !ischarkey(c)) {
        term.beep();
        return STATUS_FALSE;
    }
    if (n <= 0)
        return n == 0 ? STATUS_TRUE : STATUS_FALSE;
    if (c == '\n')
        return insertnewlines(n);
    return linsertchars(n, keytext(c));
}

int tab(int, int n) {
    if (n < 0)
        return STATUS_FALSE;
    if (n != 1) {
        tabsize = n;
        return STATUS_TRUE;
    }
    return instab();
}

int openline(int, int n) {
    if (curbp->modes & MODE_VIEW)
        return rdonly();
    if (n <= 0)
        return n == 0 ? STATUS_TRUE : STATUS_FALSE;
    int s = insertnewlines(n);
    if (s != STATUS_TRUE)
        return s;
    return backchar(false, n);
}

int newline(int, int n) {
    if (curbp->modes & MODE_VIEW)
        return rdonly();
    if (n < 0)
        return STATUS_FALSE;
    if (n == 1 && (curbp->modes & MODE_CMODE) && curwp->dot_line != curbp->header)
        return cinsert();
    if (pastfill())
        execute(KEY_WRAP_HOOK, false, 1);
    return insertnewlines(n);
}

int cinsert() {
    Line* lp = curwp->dot_line;
    int doto = curwp->dot_offset;
    bool brace = doto > 0 && lgetc(lp, doto - 1) == '{';
    std::string blanks;
    for (int i = 0; i < doto - 1 && blanks.size() < STRING_SIZE - 1 && iswhite(lgetc(lp, i)); ++i)
        blanks += lp->text[i];
    if (lnewline() != STATUS_TRUE)
        return STATUS_FALSE;
    for (char c : blanks)
        linsert(1, c);
    if (brace)
        instab();
    return STATUS_TRUE;
}

int insbrace(int n, int c) {
    if (curwp->dot_offset == 0 || !blanksbefore())
        return linsert(n, c);
    int step = tabsize == 0 ? TAB_STOP : tabsize;
    int col = getccol(false) - 1;
    int target = col - col % step;
    while (getccol(false) > target)
        if (backdel(false, 1) != STATUS_TRUE)
            break;
    return linsert(n, c);
}

int inspound() {
    if (curwp->dot_offset > 0 && blanksbefore())
        backdel(false, curwp->dot_offset);
    return linsert(1, '#');
}

int deblank(int, int) {
    if (curbp->modes & MODE_VIEW)
        return rdonly();
    Line* anchor = curwp->dot_line;
    while (anchor->used == 0 && anchor->prev != curbp->header)
        anchor = anchor->prev;
    long count = 0;
    for (Line* lp = anchor->next; lp != curbp->header && lp->used == 0; lp = lp->next)
        ++count;
    if (count == 0)
        return STATUS_TRUE;
    curwp->dot_line = anchor->next;
    curwp->dot_offset = 0;
    return ldelete(count, false);
}

// The display width of a line's leading spaces and tabs.
static int indentwidth(const Line* lp) {
    std::string_view text = ltext(lp);
    return linecol(text, std::min(text.size(), text.find_first_not_of(" \t")));
}

int indent(int, int n) {
    if (curbp->modes & MODE_VIEW)
        return rdonly();
    if (n < 0)
        return STATUS_FALSE;
    while (n-- > 0) {
        if (interrupted())
            return ctrlg(false, 0);
        int width = indentwidth(curwp->dot_line);
        if (lnewline() != STATUS_TRUE)
            return STATUS_FALSE;
        if (width / TAB_STOP != 0 && linsert(width / TAB_STOP, '\t') != STATUS_TRUE)
            return STATUS_FALSE;
        if (width % TAB_STOP != 0 && linsert(width % TAB_STOP, ' ') != STATUS_TRUE)
            return STATUS_FALSE;
    }
    return STATUS_TRUE;
}

// Bytes of the n characters after dot, each with its combining marks, a
// line break counting one; those past the end of the buffer count one
// each (the deletion fails there).
static long charbytes(int n) {
    Line* lp = curwp->dot_line;
    size_t off = curwp->dot_offset;
    long bytes = 0;
    for (; n > 0 && lp != curbp->header; --n) {
        std::string_view text = ltext(lp);
        if (off < text.size()) {
            size_t next = nextcluster(text, off);
            bytes += static_cast<long>(next - off);
            off = next;
        } else {
            lp = lp->next;
            off = 0;
            ++bytes;
        }
    }
    return bytes + n;
}

int forwdel(int f, int n) {
    if (curbp->modes & MODE_VIEW)
        return rdonly();
    if (n < 0)
        return backdel(f, negcount(n));
    if (f)
        kbegin();
    return ldelete(charbytes(n), f != 0);
}

int backdel(int f, int n) {
    if (curbp->modes & MODE_VIEW)
        return rdonly();
    if (n < 0)
        return forwdel(f, negcount(n));
    if (f)
        kbegin();
    int s = backchar(f, n);
    if (s != STATUS_TRUE)
        return s;
    return ldelete(charbytes(n), f != 0);
}

// Bytes from dot to the end of its line plus the n - 1 lines after it, line
// breaks included; -1 when the buffer ends first.
static long linesaheadbytes(int n) {
    Line* lp = curwp->dot_line;
    long count = lp->used - curwp->dot_offset + 1;
    for (int i = 1; i < n; ++i) {
        lp = lp->next;
        if (lp == curbp->header)
            return -1;
        count += lp->used + 1;
    }
    return count;
}

int killtext(int f, int n) {
    if (curbp->modes & MODE_VIEW)
        return rdonly();
    kbegin();
    long count;
    if (!f) {
        count = curwp->dot_line->used - curwp->dot_offset;
        if (count == 0)
            count = 1;
    } else if (n == 0) {
        count = curwp->dot_offset;
        curwp->dot_offset = 0;
    } else if (n > 0) {
        count = linesaheadbytes(n);
        if (count < 0)
            return STATUS_FALSE;
    } else {
        mlwrite("neg kill");
        return STATUS_FALSE;
    }
    return ldelete(count, true);
}

int istring(int, int n) {
    std::string reply;
    int s = mlreplyt("String to insert<META>: ", reply, STRING_SIZE, metac);
    if (s != STATUS_TRUE)
        return s;
    for (int count = n < 0 ? negcount(n) : n; count > 0; --count) {
        if (interrupted())
            return ctrlg(false, 0);
        for (char c : reply)
            if ((s = linsertc(static_cast<unsigned char>(c))) != STATUS_TRUE)
                return s;
    }
    return STATUS_TRUE;
}

int setfillcol(int, int n) {
    fillcol = n;
    mlwrite("[Fill column is %d]", n);
    return STATUS_TRUE;
}

// The display column of the end of the dot line.
static int endcol() {
    int doto = curwp->dot_offset;
    curwp->dot_offset = curwp->dot_line->used;
    int col = getccol(false);
    curwp->dot_offset = doto;
    return col;
}

int showcpos(int, int) {
    Line* dot = curwp->dot_line;
    long lines = 0, chars = 0;
    long linesbefore = 0, charsbefore = 0;
    int c = '\n';
    for (Line* lp = curbp->header->next; lp != curbp->header; lp = lp->next) {
        if (lp == dot) {
            linesbefore = lines;
            charsbefore = chars + curwp->dot_offset;
            if (curwp->dot_offset < lp->used)
                c = charat(ltext(lp), curwp->dot_offset).code;
        }
        ++lines;
        chars += lp->used + 1;
    }
    if (dot == curbp->header) {
        linesbefore = lines;
        charsbefore = chars;
    }
    long percent = chars > 0 ? 100 * charsbefore / chars : 0;
    mlwrite("Line %d/%d Col %d/%d Char %D/%D (%d%%) char = 0x%x", linesbefore + 1, lines + 1, getccol(false),
            endcol(), charsbefore, chars, percent, c);
    return STATUS_TRUE;
}

int setmode(int, int) { return adjustmode(true, false); }
int delmode(int, int) { return adjustmode(false, false); }
int setgmode(int, int) { return adjustmode(true, true); }
int delgmode(int, int) { return adjustmode(false, true); }

int adjustmode(bool kind, bool global) {
    std::string prompt = global ? "Global mode to " : "Mode to ";
    prompt += kind ? "add: " : "delete: ";
    std::string reply;
    if (mlreply(prompt, reply, STRING_SIZE - 1) == STATUS_ABORT)
        return STATUS_ABORT;
    for (char& c : reply)
        c = static_cast<char>(upperc(c));
    for (int i = 0; i < NUM_MODES; ++i) {
        if (reply != modename[i])
            continue;
        int& modes = global ? gmode : curwp->buffer->modes;
        if (kind)
            modes |= 1 << i;
        else
            modes &= ~(1 << i);
        if (!global)
            upmode();
        mlerase();
        return STATUS_TRUE;
    }
    mlwrite("No such mode!");
    return STATUS_FALSE;
}

int clrmes(int, int) {
    mlwrite("");
    return STATUS_TRUE;
}

int writemsg(int, int) {
    std::string reply;
    int s = mlreply("Message to write: ", reply, STRING_SIZE - 1);
    if (s != STATUS_TRUE)
        return s;
    mlwrite("%s", reply);  // shown exactly as typed, control characters as ^X
    return STATUS_TRUE;
}

// Whether a fence opens: its partner lies forward.
static bool opensfence(int c) { return c == '(' || c == '{' || c == '['; }

// The partner of a fence; 0 for a character that is no fence.
static int fencepartner(int c) {
    switch (c) {
    case '(': return ')';
    case ')': return '(';
    case '{': return '}';
    case '}': return '{';
    case '[': return ']';
    case ']': return '[';
    default: return 0;
    }
}

// Whether dot stands where a fence search in that direction must stop: the
// end of the last line or the end of the buffer forward, the start of the
// buffer backward.
static bool atboundary(bool forward) {
    Line* lp = curwp->dot_line;
    if (forward)
        return lp == curbp->header || (lp->next == curbp->header && curwp->dot_offset == lp->used);
    return lp->prev == curbp->header && curwp->dot_offset == 0;
}

int getfence(int, int) {
    Line* oldline = curwp->dot_line;
    int oldoff = curwp->dot_offset;
    int ch = dotchar();
    int partner = fencepartner(ch);
    bool forward = opensfence(ch);
    if (partner == 0) {
        term.beep();
        return STATUS_FALSE;
    }
    CommandFn step = forward ? forwchar : backchar;
    CommandFn unstep = forward ? backchar : forwchar;
    int count = 1;
    step(false, 1);
    do {
        int c = dotchar();
        if (c == ch)
            ++count;
        else if (c == partner)
            --count;
        step(false, 1);
    } while (count != 0 && !atboundary(forward));
    if (count == 0) {
        unstep(false, 1);
        curwp->flags |= WIN_MOVE;
        return STATUS_TRUE;
    }
    curwp->dot_line = oldline;
    curwp->dot_offset = oldoff;
    term.beep();
    return STATUS_FALSE;
}

int fmatch(int ch) {
    update(false);
    Line* oldline = curwp->dot_line;
    int oldoff = curwp->dot_offset;
    int open = fencepartner(ch);
    Line* limit = curwp->top_line->prev;
    int count = 1;
    backchar(false, 2);
    while (curwp->dot_line != limit) {
        int c = dotchar();
        if (c == ch)
            ++count;
        else if (c == open)
            --count;
        backchar(false, 1);
        if (count == 0 || atboundary(false))
            break;
    }
    if (count == 0) {
        forwchar(false, 1);
        for (long i = 0; i < term.pause; ++i)
            update(false);
    }
    curwp->dot_line = oldline;
    curwp->dot_offset = oldoff;
    return STATUS_TRUE;
}
