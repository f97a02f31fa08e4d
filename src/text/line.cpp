#include "text/line.h"

#include <cstring>
#include <new>

#include "core.h"
#include "screen/display.h"
#include "text/linepool.h"
#include "text/undo.h"

const char* const modename[NUM_MODES] = {"WRAP", "CMODE", "SPELL", "EXACT", "VIEW", "OVER", "MAGIC"};
const char modecode[] = "WCSEVOM";

Buffer* curbp = nullptr;
Window* curwp = nullptr;
Buffer* bheadp = nullptr;
Window* wheadp = nullptr;
Buffer* blistp = nullptr;
int gmode = 0;

// Capacity for a line of `used` bytes: a multiple of 16, at least 16.
static long linecapacity(long used) {
    long cap = (used + 15) & ~15L;
    return cap == 0 ? 16 : cap;
}

// A line record with a text area of `cap` bytes, from the line pool. A
// line's length must fit its int fields.
static Line* lineblock(long cap, long used) {
    void* block = cap <= LINE_MAX_BYTES ? poolalloc(sizeof(Line) + cap) : nullptr;
    if (block == nullptr) {
        mlwrite("Cannot allocate %d bytes", cap);
        return nullptr;
    }
    Line* lp = static_cast<Line*>(block);
    lp->size = static_cast<int>(cap);
    lp->used = static_cast<int>(used);
    return lp;
}

Line* lalloc(long used) { return lineblock(linecapacity(used), used); }

// Text read from files is seldom edited, so its lines get no room to grow:
// the text area is only rounded up to the record alignment.
Line* lallocfit(long used) {
    constexpr long grain = alignof(Line);
    return lineblock((used + grain - 1) / grain * grain, used);
}

void lrelease(Line* lp) { poolfree(lp, sizeof(Line) + lp->size); }

void lfree(Line* lp) {
    for (Window* wp = wheadp; wp != nullptr; wp = wp->next) {
        if (wp->top_line == lp)
            wp->top_line = lp->next;
        if (wp->dot_line == lp) {
            wp->dot_line = lp->next;
            wp->dot_offset = 0;
        }
        if (wp->mark_line == lp) {
            wp->mark_line = lp->next;
            wp->mark_offset = 0;
        }
    }
    for (Buffer* bp = bheadp; bp != nullptr; bp = bp->next) {
        if (bp->window_count != 0)
            continue;
        if (bp->dot_line == lp) {
            bp->dot_line = lp->next;
            bp->dot_offset = 0;
        }
        if (bp->mark_line == lp) {
            bp->mark_line = lp->next;
            bp->mark_offset = 0;
        }
    }
    lp->prev->next = lp->next;
    lp->next->prev = lp->prev;
    lrelease(lp);
}

void lchange(int flag) {
    if (curbp->window_count != 1)
        flag = WIN_HARD;
    if ((curbp->flags & BUF_CHANGED) == 0) {
        undounchanged();
        curbp->flags |= BUF_CHANGED;
        flag |= WIN_MODE;
    }
    for (Window* wp = wheadp; wp != nullptr; wp = wp->next)
        if (wp->buffer == curbp)
            wp->flags |= flag;
}

// Puts `repl` in the list where `old` stands and moves every window's top,
// dot and mark on `old` to it; offsets are the caller's to fix.
static void lreplace(Line* old, Line* repl) {
    repl->prev = old->prev;
    repl->next = old->next;
    old->prev->next = repl;
    old->next->prev = repl;
    for (Window* wp = wheadp; wp != nullptr; wp = wp->next) {
        if (wp->top_line == old)
            wp->top_line = repl;
        if (wp->dot_line == old)
            wp->dot_line = repl;
        if (wp->mark_line == old)
            wp->mark_line = repl;
    }
}

void llinkbefore(Line* lp, Line* before) {
    lp->next = before;
    lp->prev = before->prev;
    before->prev->next = lp;
    before->prev = lp;
}

// Fills a newly allocated line with `text` and links it before `before`.
static Line* linkfilled(Line* lp, Line* before, std::string_view text) {
    if (lp == nullptr)
        return nullptr;
    text.copy(lp->text, text.size());
    llinkbefore(lp, before);
    return lp;
}

Line* lappend(Line* before, std::string_view text) {
    return linkfilled(lalloc(static_cast<long>(text.size())), before, text);
}

Line* lappendfit(Line* before, std::string_view text) {
    return linkfilled(lallocfit(static_cast<long>(text.size())), before, text);
}

// Opens a gap of n bytes at dot, moving every window position after it,
// and returns the gap for the caller to fill; null when the line cannot
// grow. Dot ends after the gap.
static char* lmakeroom(long n) {
    lchange(WIN_EDIT);
    Line* lp = curwp->dot_line;
    int doto = curwp->dot_offset;
    if (lp == curbp->header) {
        if (doto != 0) {
            mlwrite("bug: linsert");
            return nullptr;
        }
        Line* np = lalloc(n);
        if (np == nullptr)
            return nullptr;
        llinkbefore(np, lp);
        curwp->dot_line = np;
        curwp->dot_offset = static_cast<int>(n);
        return np->text;
    }
    Line* target = lp;
    if (lp->used + n > lp->size) {
        // A long line grows by a quarter at least, so that text added to it
        // piece by piece is copied a bounded number of times.
        long needed = lp->used + n;
        long roomy = std::min(lp->used + lp->used / 4L, LINE_MAX_BYTES);
        target = lineblock(linecapacity(std::max(needed, roomy)), needed);
        if (target == nullptr)
            return nullptr;
        std::memcpy(target->text, lp->text, doto);
        std::memcpy(target->text + doto + n, lp->text + doto, lp->used - doto);
        lreplace(lp, target);
        lrelease(lp);
    } else {
        std::memmove(lp->text + doto + n, lp->text + doto, lp->used - doto);
        lp->used += static_cast<int>(n);
    }
    for (Window* wp = wheadp; wp != nullptr; wp = wp->next) {
        if (wp->dot_line == target && (wp == curwp || wp->dot_offset > doto))
            wp->dot_offset += static_cast<int>(n);
        if (wp->mark_line == target && wp->mark_offset > doto)
            wp->mark_offset += static_cast<int>(n);
    }
    return target->text + doto;
}

// Inserts n bytes at dot, written into the gap by `fill`, and records
// them. At the header the bytes make a new last line.
template <typename F>
static int linsertfill(long n, F fill) {
    UndoSpot at = undospot(curwp->dot_line, curwp->dot_offset);
    bool newline = curwp->dot_line == curbp->header;
    char* gap = lmakeroom(n);
    if (gap == nullptr)
        return STATUS_FALSE;
    fill(gap);
    undoinserted(at, std::string_view(gap, n), 0, newline);
    return STATUS_TRUE;
}

int linsert(int n, int c) {
    if (curbp->modes & MODE_VIEW)
        return rdonly();
    if (n <= 0)
        return STATUS_TRUE;
    return linsertfill(n, [n, c](char* gap) { std::memset(gap, c, n); });
}

int linsertblock(std::string_view bytes) {
    if (curbp->modes & MODE_VIEW)
        return rdonly();
    if (bytes.empty())
        return STATUS_TRUE;
    return linsertfill(static_cast<long>(bytes.size()), [bytes](char* gap) { bytes.copy(gap, bytes.size()); });
}

int lnewline() {
    if (curbp->modes & MODE_VIEW)
        return rdonly();
    lchange(WIN_HARD);
    Line* lp = curwp->dot_line;
    int doto = curwp->dot_offset;
    UndoSpot at = undospot(lp, doto);
    Line* np = lalloc(doto);
    if (np == nullptr)
        return STATUS_FALSE;
    std::memcpy(np->text, lp->text, doto);
    std::memmove(lp->text, lp->text + doto, lp->used - doto);
    lp->used -= doto;
    llinkbefore(np, lp);
    for (Window* wp = wheadp; wp != nullptr; wp = wp->next) {
        if (wp->top_line == lp)
            wp->top_line = np;
        if (wp->dot_line == lp) {
            if (wp->dot_offset < doto)
                wp->dot_line = np;
            else
                wp->dot_offset -= doto;
        }
        if (wp->mark_line == lp) {
            if (wp->mark_offset < doto)
                wp->mark_line = np;
            else
                wp->mark_offset -= doto;
        }
    }
    undoinserted(at, "\n", 1, false);
    return STATUS_TRUE;
}

int ldelete(long n, bool kflag) {
    if (curbp->modes & MODE_VIEW)
        return rdonly();
    while (n > 0) {
        Line* lp = curwp->dot_line;
        int doto = curwp->dot_offset;
        if (lp == curbp->header)
            return STATUS_FALSE;
        long chunk = lp->used - doto;
        if (chunk > n)
            chunk = n;
        if (chunk == 0) {
            lchange(WIN_HARD);
            if (ldelnewline() != STATUS_TRUE)
                return STATUS_FALSE;
            if (kflag && kinsert('\n') != STATUS_TRUE)
                return STATUS_FALSE;
            --n;
            continue;
        }
        lchange(WIN_EDIT);
        if (kflag)
            for (long i = 0; i < chunk; ++i)
                if (kinsert(lgetc(lp, doto + i)) != STATUS_TRUE)
                    return STATUS_FALSE;
        undodeleted(undospot(lp, doto), std::string_view(lp->text + doto, chunk), 0, lp);
        std::memmove(lp->text + doto, lp->text + doto + chunk, lp->used - doto - chunk);
        lp->used -= static_cast<int>(chunk);
        for (Window* wp = wheadp; wp != nullptr; wp = wp->next) {
            if (wp->dot_line == lp && wp->dot_offset >= doto) {
                wp->dot_offset -= static_cast<int>(chunk);
                if (wp->dot_offset < doto)
                    wp->dot_offset = doto;
            }
            if (wp->mark_line == lp && wp->mark_offset >= doto) {
                wp->mark_offset -= static_cast<int>(chunk);
                if (wp->mark_offset < doto)
                    wp->mark_offset = doto;
            }
        }
        n -= chunk;
    }
    return STATUS_TRUE;
}

int ldelnewline() {
    if (curbp->modes & MODE_VIEW)
        return rdonly();
    Line* lp = curwp->dot_line;
    Line* mp = lp->next;
    if (mp == curbp->header) {
        if (lp->used == 0) {
            UndoSpot at = undospot(lp, 0);
            lfree(lp);
            undodeleted(at, "\n", 1, curbp->header);
        }
        return STATUS_TRUE;
    }
    UndoSpot at = undospot(lp, lp->used);
    if (mp->used <= lp->size - lp->used) {
        std::memcpy(lp->text + lp->used, mp->text, mp->used);
        for (Window* wp = wheadp; wp != nullptr; wp = wp->next) {
            if (wp->top_line == mp)
                wp->top_line = lp;
            if (wp->dot_line == mp) {
                wp->dot_line = lp;
                wp->dot_offset += lp->used;
            }
            if (wp->mark_line == mp) {
                wp->mark_line = lp;
                wp->mark_offset += lp->used;
            }
        }
        lp->used += mp->used;
        lp->next = mp->next;
        mp->next->prev = lp;
        lrelease(mp);
        undodeleted(at, "\n", 1, lp);
        return STATUS_TRUE;
    }
    Line* jp = lalloc(static_cast<long>(lp->used) + mp->used);
    if (jp == nullptr)
        return STATUS_FALSE;
    std::memcpy(jp->text, lp->text, lp->used);
    std::memcpy(jp->text + lp->used, mp->text, mp->used);
    jp->prev = lp->prev;
    jp->next = mp->next;
    lp->prev->next = jp;
    mp->next->prev = jp;
    for (Window* wp = wheadp; wp != nullptr; wp = wp->next) {
        if (wp->top_line == lp || wp->top_line == mp)
            wp->top_line = jp;
        if (wp->dot_line == lp) {
            wp->dot_line = jp;
        } else if (wp->dot_line == mp) {
            wp->dot_line = jp;
            wp->dot_offset += lp->used;
        }
        if (wp->mark_line == lp) {
            wp->mark_line = jp;
        } else if (wp->mark_line == mp) {
            wp->mark_line = jp;
            wp->mark_offset += lp->used;
        }
    }
    lrelease(lp);
    lrelease(mp);
    undodeleted(at, "\n", 1, jp);
    return STATUS_TRUE;
}

int linsertc(int c) { return c == '\n' ? lnewline() : linsert(1, c); }

int linsertstr(std::string_view text) {
    for (;;) {
        size_t nl = text.find('\n');
        int status = linsertblock(text.substr(0, nl));
        if (status != STATUS_TRUE || nl == std::string_view::npos)
            return status;
        status = lnewline();
        if (status != STATUS_TRUE)
            return status;
        text.remove_prefix(nl + 1);
    }
}

void lputc(Line* lp, int off, int c) {
    int old = lgetc(lp, off);
    if (old == c)
        return;
    undooverwrote(undospot(lp, off), old, c);
    lp->text[off] = static_cast<char>(c);
}

std::string linestext(const Line* first, const Line* end) {
    std::string text;
    for (const Line* lp = first; lp != end; lp = lp->next) {
        text.append(lp->text, static_cast<size_t>(lp->used));
        text += '\n';
    }
    return text;
}

// The spaces go in before dot on its own line, so stepping back over them
// stays on that line: dot returns to where they begin.
int insspace(int, int n) {
    if (n < 0)
        return STATUS_FALSE;
    int s = linsert(n, ' ');
    if (s == STATUS_TRUE)
        curwp->dot_offset -= n;
    return s;
}

KillChunk* kbufh = nullptr;
KillChunk* kbufp = nullptr;
int kused = KILL_BLOCK;

void kdelete() {
    while (kbufh != nullptr) {
        KillChunk* next = kbufh->next;
        delete kbufh;
        kbufh = next;
    }
    kbufp = nullptr;
    kused = KILL_BLOCK;
}

int kinsert(int c) {
    if (kused >= KILL_BLOCK) {
        KillChunk* kp = new (std::nothrow) KillChunk;
        if (kp == nullptr)
            return STATUS_FALSE;
        kp->next = nullptr;
        if (kbufh == nullptr)
            kbufh = kp;
        else
            kbufp->next = kp;
        kbufp = kp;
        kused = 0;
    }
    kbufp->data[kused++] = static_cast<char>(c);
    return STATUS_TRUE;
}

int yank(int f, int n) {
    (void)f;
    if (curbp->modes & MODE_VIEW)
        return rdonly();
    if (n < 0)
        return STATUS_FALSE;
    if (kbufh == nullptr)
        return STATUS_TRUE;
    std::string text;
    kwalk([&text](int c) { text += static_cast<char>(c); });
    while (n-- > 0)
        if (linsertstr(text) != STATUS_TRUE)
            return STATUS_FALSE;
    return STATUS_TRUE;
}
