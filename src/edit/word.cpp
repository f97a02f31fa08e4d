#include "edit/word.h"

#include <cstdlib>

#include "core.h"
#include "edit/basic.h"
#include "edit/random.h"
#include "screen/display.h"
#include "text/line.h"
#include "text/utf8.h"

// Whether dot is on a word character.
bool inword() {
    Line* lp = curwp->dot_line;
    return curwp->dot_offset < lp->used && wordchar(charat(ltext(lp), curwp->dot_offset));
}

// One step of dot by a single-step motion, adding the bytes it passed
// over (a line break counts one) to `size`.
static int stepcounted(CommandFn step, long& size) {
    Line* lp = curwp->dot_line;
    int off = curwp->dot_offset;
    int s = step(false, 1);
    if (s == STATUS_TRUE)
        size += curwp->dot_line == lp ? std::abs(curwp->dot_offset - off) : 1;
    return s;
}

// Steps one character at a time while inword() is `inside`, adding the
// bytes stepped over to `size`; false when a step fails at either end of
// the buffer.
static bool skipwhile(bool inside, CommandFn step, long& size) {
    while (inword() == inside)
        if (stepcounted(step, size) != STATUS_TRUE)
            return false;
    return true;
}

int forwword(int f, int n) {
    if (n < 0)
        return backword(f, negcount(n));
    long size = 0;
    while (n-- > 0)
        if (!skipwhile(true, forwchar, size) || !skipwhile(false, forwchar, size))
            return STATUS_FALSE;
    return STATUS_TRUE;
}

// Steps back one character, then n times over the separators and the word
// before them, counting every byte stepped over in `size`: dot ends just
// before the n-th previous word. False when a step fails.
static bool backwords(int n, long& size) {
    if (stepcounted(backchar, size) != STATUS_TRUE)
        return false;
    while (n-- > 0)
        if (!skipwhile(false, backchar, size) || !skipwhile(true, backchar, size))
            return false;
    return true;
}

int backword(int f, int n) {
    if (n < 0)
        return forwword(f, negcount(n));
    long size = 0;
    if (!backwords(n, size))
        return STATUS_FALSE;
    return forwchar(false, 1);
}

// Sets the case of the character at dot, recording the change only when
// the character really changes.
static void setcase(bool upper) {
    Line* lp = curwp->dot_line;
    char bytes[4];
    int n = recase(ltext(lp), curwp->dot_offset, upper, bytes);
    if (n == 0)
        return;
    lchange(WIN_HARD);
    loverwrite(lp, curwp->dot_offset, {bytes, static_cast<size_t>(n)});
}

// Changes the case of the next n words: the first letter of each word to
// upper case when `firstup`, the rest when `restup`, else to lower case.
static int casewords(int n, bool firstup, bool restup) {
    if (curbp->modes & MODE_VIEW)
        return rdonly();
    if (n < 0)
        return STATUS_FALSE;
    long size = 0;
    while (n-- > 0) {
        if (!skipwhile(false, forwchar, size))
            return STATUS_FALSE;
        for (bool up = firstup; inword(); up = restup) {
            setcase(up);
            if (forwchar(false, 1) != STATUS_TRUE)
                return STATUS_FALSE;
        }
    }
    return STATUS_TRUE;
}

int upperword(int, int n) { return casewords(n, true, true); }
int lowerword(int, int n) { return casewords(n, false, false); }
int capword(int, int n) { return casewords(n, true, false); }

int delfword(int, int n) {
    if (curbp->modes & MODE_VIEW)
        return rdonly();
    if (n < 0)
        return STATUS_FALSE;
    kbegin();
    Line* startline = curwp->dot_line;
    int startoff = curwp->dot_offset;
    long size = 0;
    while (n-- > 0) {
        if (dotchar() < 0 && stepcounted(forwchar, size) != STATUS_TRUE)
            return STATUS_FALSE;
        if (!skipwhile(true, forwchar, size))
            return STATUS_FALSE;
        while (!inword() && dotchar() >= 0)
            stepcounted(forwchar, size);
    }
    curwp->dot_line = startline;
    curwp->dot_offset = startoff;
    return ldelete(size, true);
}

int delbword(int, int n) {
    if (curbp->modes & MODE_VIEW)
        return rdonly();
    if (n < 0)
        return STATUS_FALSE;
    kbegin();
    long size = 0;
    long over = 0;  // the character stepped back over again, before the word
    if (!backwords(n, size) || stepcounted(forwchar, over) != STATUS_TRUE)
        return STATUS_FALSE;
    return ldelete(size - over, true);
}

int wrapword(int, int) {
    if (backchar(false, 1) != STATUS_TRUE)
        return STATUS_FALSE;
    int count = 0;
    if (!iswhite(dotchar())) {
        do {
            ++count;
            if (backchar(false, 1) != STATUS_TRUE)
                return STATUS_FALSE;
            if (curwp->dot_offset == 0) {
                gotoeol(false, 0);
                return lnewline();
            }
        } while (!iswhite(dotchar()));
    }
    if (forwdel(false, 1) != STATUS_TRUE || lnewline() != STATUS_TRUE)
        return STATUS_FALSE;
    return forwchar(false, count) == STATUS_TRUE ? STATUS_TRUE : STATUS_FALSE;
}
