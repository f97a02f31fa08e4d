#include "text/line.h"

#include <cstring>
#include <new>

#include "core.h"
#include "input/main.h"
#include "input/signals.h"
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

// Bytes before a record: the size of a line with room to grow.
static size_t prefixbytes(bool roomy) { return roomy ? sizeof(int) : 0; }

// Says that a record could not be had, and how many bytes were asked for.
static bool gotrecord(const void* block, size_t bytes) {
    if (block == nullptr)
        mlwrite("Cannot allocate %d bytes", static_cast<long>(bytes));
    return block != nullptr;
}

// A line record with a text area of `cap` bytes, from the line pool; with
// room to grow, the size goes before the record. A line's length must fit
// its int fields.
static Line* lineblock(long cap, long used, bool roomy) {
    size_t bytes = prefixbytes(roomy) + sizeof(Line) + static_cast<size_t>(cap);
    void* block = cap <= LINE_MAX_BYTES ? poolalloc(bytes) : nullptr;
    if (!gotrecord(block, bytes))
        return nullptr;
    Line* lp = new (static_cast<char*>(block) + prefixbytes(roomy)) Line;
    lp->used = static_cast<int>(used);
    if (roomy) {
        lp->prev.settag(true);
        int size = static_cast<int>(cap);
        std::memcpy(block, &size, sizeof size);
    }
    return lp;
}

Line* lalloc(long used) { return lineblock(linecapacity(used), used, true); }

// Text read from files is seldom edited, so its lines get no room to grow.
Line* lallocfit(long used) { return lineblock(used, used, false); }

Line* lresizefit(Line* lp, long used) {
    size_t bytes = sizeof(Line) + static_cast<size_t>(used);
    void* block = used <= LINE_MAX_BYTES ? poolresize(lp, sizeof(Line) + lp->used, bytes) : nullptr;
    if (!gotrecord(block, bytes))
        return nullptr;
    Line* np = static_cast<Line*>(block);
    np->used = static_cast<int>(used);
    return np;
}

// The spare bytes of a line without a size field count themselves in the
// first of them: a byte below SPARE_LONG, else SPARE_LONG and an int.
constexpr int SPARE_LONG = 0xFF;

int lsize(const Line* lp) {
    int size;
    if (lp->prev.tagged()) {
        std::memcpy(&size, reinterpret_cast<const char*>(lp) - sizeof size, sizeof size);
        return size;
    }
    if (!lp->next.tagged())
        return lp->used;
    const char* spare = lp->text + lp->used;
    size = static_cast<unsigned char>(spare[0]);
    if (size == SPARE_LONG)
        std::memcpy(&size, spare + 1, sizeof size);
    return lp->used + size;
}

// After a change of its length where it stands, keeps a line's text area
// of `size` bytes known: a line without a size field counts its spare bytes.
static void keepsize(Line* lp, int size) {
    if (lp->prev.tagged())
        return;
    int spare = size - lp->used;
    char* at = lp->text + lp->used;
    lp->next.settag(spare > 0);
    if (spare >= SPARE_LONG) {
        at[0] = static_cast<char>(SPARE_LONG);
        std::memcpy(at + 1, &spare, sizeof spare);
    } else if (spare > 0) {
        at[0] = static_cast<char>(spare);
    }
}

void lrelease(Line* lp) {
    bool roomy = lp->prev.tagged();
    size_t bytes = prefixbytes(roomy) + sizeof(Line) + static_cast<size_t>(lsize(lp));
    poolfree(reinterpret_cast<char*>(lp) - prefixbytes(roomy), bytes);
}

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
    Line* last = before->prev;
    lp->next = before;
    lp->prev = last;
    last->next = lp;
    before->prev = lp;
}

Line* lappend(Line* before, std::string_view text) {
    Line* lp = lalloc(static_cast<long>(text.size()));
    if (lp == nullptr)
        return nullptr;
    text.copy(lp->text, text.size());
    llinkbefore(lp, before);
    return lp;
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
        // Every window that showed the empty buffer from its header shows
        // the new line on its top row, or it would show nothing of it.
        for (Window* wp = wheadp; wp != nullptr; wp = wp->next)
            if (wp->top_line == lp)
                wp->top_line = np;
        curwp->dot_line = np;
        curwp->dot_offset = static_cast<int>(n);
        return np->text;
    }
    Line* target = lp;
    int size = lsize(lp);
    if (lp->used + n > size) {
        // A long line grows by a quarter at least, so that text added to it
        // piece by piece is copied a bounded number of times.
        long needed = lp->used + n;
        long roomy = std::min(lp->used + lp->used / 4L, LINE_MAX_BYTES);
        target = lineblock(linecapacity(std::max(needed, roomy)), needed, true);
        if (target == nullptr)
            return nullptr;
        std::memcpy(target->text, lp->text, doto);
        std::memcpy(target->text + doto + n, lp->text + doto, lp->used - doto);
        lreplace(lp, target);
        lrelease(lp);
    } else {
        std::memmove(lp->text + doto + n, lp->text + doto, lp->used - doto);
        lp->used += static_cast<int>(n);
        keepsize(lp, size);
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
// them, a new step beginning at each of `steps`; at the header they make
// a new last line.
template <typename F>
static int linsertfill(long n, F fill, const std::vector<size_t>& steps = {}) {
    UndoSpot at = undospot(curwp->dot_line, curwp->dot_offset);
    bool newline = curwp->dot_line == curbp->header;
    char* gap = lmakeroom(n);
    if (gap == nullptr)
        return STATUS_FALSE;
    fill(gap);
    undoinsertedsteps(at, std::string_view(gap, n), steps, newline);
    return STATUS_TRUE;
}

int linsert(int n, int c) {
    char byte = static_cast<char>(c);
    return linsertchars(n, {&byte, 1});
}

int linsertchars(int n, std::string_view ch) {
    if (curbp->modes & MODE_VIEW)
        return rdonly();
    if (n <= 0)
        return STATUS_TRUE;
    long bytes = static_cast<long>(n) * static_cast<long>(ch.size());
    return linsertfill(bytes, [n, ch](char* gap) {
        if (ch.size() == 1)
            std::memset(gap, ch[0], n);
        else
            for (int i = 0; i < n; ++i, gap += ch.size())
                ch.copy(gap, ch.size());
    });
}

int linsertblock(std::string_view bytes, const std::vector<size_t>& steps) {
    if (curbp->modes & MODE_VIEW)
        return rdonly();
    if (bytes.empty())
        return STATUS_TRUE;
    return linsertfill(static_cast<long>(bytes.size()), [bytes](char* gap) { bytes.copy(gap, bytes.size()); }, steps);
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
    int size = lsize(lp);
    std::memcpy(np->text, lp->text, doto);
    std::memmove(lp->text, lp->text + doto, lp->used - doto);
    lp->used -= doto;
    keepsize(lp, size);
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
            // At the end of the last line each step deletes nothing, so a
            // huge count would run on: the abort key stops it.
            if (interrupted())
                return ctrlg(false, 0);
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
        int size = lsize(lp);
        std::memmove(lp->text + doto, lp->text + doto + chunk, lp->used - doto - chunk);
        lp->used -= static_cast<int>(chunk);
        keepsize(lp, size);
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
    int size = lsize(lp);
    if (mp->used <= size - lp->used) {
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
        keepsize(lp, size);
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

void loverwrite(Line* lp, int off, std::string_view bytes) {
    char* at = lp->text + off;
    if (bytes.empty() || std::memcmp(at, bytes.data(), bytes.size()) == 0)
        return;
    undooverwrote(undospot(lp, off), {at, bytes.size()}, bytes);
    bytes.copy(at, bytes.size());
}

size_t linesbytes(const Line* first, const Line* end) {
    size_t bytes = 0;
    for (const Line* lp = first; lp != end; lp = lp->next)
        bytes += static_cast<size_t>(lp->used) + 1;
    return bytes;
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
unsigned long kchanges = 0;

void kdelete() {
    ++kchanges;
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
    ++kchanges;
    return STATUS_TRUE;
}

// Bytes of a yank's text that weigh as one step in the look for the abort
// key: a huge count of a long text is stopped after about a megabyte.
constexpr size_t YANK_STEP_BYTES = 256;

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
    while (n-- > 0) {
        if (interrupted(1 + static_cast<long>(text.size() / YANK_STEP_BYTES)))
            return ctrlg(false, 0);
        if (linsertstr(text) != STATUS_TRUE)
            return STATUS_FALSE;
    }
    return STATUS_TRUE;
}
