#include "text/line.h"

#include <cstring>
#include <new>

#include "core.h"
#include "text/hooks.h"
#include "text/linepool.h"

const char* const modename[NUM_MODES] = {"WRAP", "CMODE", "SPELL", "EXACT", "VIEW", "OVER", "MAGIC", "NUMBER", "SOFTWRAP"};
const char modecode[] = "WCSEVOMNF";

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
        textmessage("Cannot allocate %d bytes", static_cast<long>(bytes));
    return block != nullptr;
}

// Whether a record lies where its links can reach it.
static bool linkable(const void* block) { return reinterpret_cast<uintptr_t>(block) < LINK_ADDRESSES - LINE_MAX_BYTES; }

// A line record with a text area of `cap` bytes, from the line pool; with
// room to grow, the size goes before the record. A line's length must fit
// its fields.
static Line* lineblock(long cap, long used, bool roomy) {
    size_t bytes = prefixbytes(roomy) + sizeof(Line) + static_cast<size_t>(cap);
    void* block = cap <= LINE_MAX_BYTES ? poolalloc(bytes) : nullptr;
    if (block != nullptr && !linkable(block)) {
        poolfree(block, bytes);
        block = nullptr;
    }
    if (!gotrecord(block, bytes))
        return nullptr;
    Line* lp = new (static_cast<char*>(block) + prefixbytes(roomy)) Line;
    lp->used = static_cast<int>(used);
    lp->roomy = roomy;
    if (roomy) {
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
    size_t had = sizeof(Line) + lp->used;
    void* block = used <= LINE_MAX_BYTES ? poolresize(lp, had, bytes) : nullptr;
    if (block == nullptr) {
        poolfree(lp, had);
    } else if (!linkable(block)) {
        poolfree(block, bytes);
        block = nullptr;
    }
    if (!gotrecord(block, bytes))
        return nullptr;
    Line* np = static_cast<Line*>(block);
    np->used = static_cast<int>(used);
    return np;
}

int lsize(const Line* lp) {
    if (!lp->roomy)
        return lp->used;
    int size;
    std::memcpy(&size, reinterpret_cast<const char*>(lp) - sizeof size, sizeof size);
    return size;
}

void lrelease(Line* lp) {
    size_t bytes = prefixbytes(lp->roomy) + sizeof(Line) + static_cast<size_t>(lsize(lp));
    poolfree(reinterpret_cast<char*>(lp) - prefixbytes(lp->roomy), bytes);
}

// Publishes a change of the current buffer.
static void publish(TextChange c) {
    c.buffer = curbp;
    textpublish(c);
}

void lchange(int flag) {
    if (curbp->window_count != 1)
        flag = WIN_HARD;
    if ((curbp->flags & BUF_CHANGED) == 0) {
        publish({.shape = TextShape::CHANGING});
        curbp->flags |= BUF_CHANGED;
        flag |= WIN_MODE;
    }
    for (Window* wp = wheadp; wp != nullptr; wp = wp->next)
        if (wp->buffer == curbp)
            wp->flags |= flag;
}

// Links `repl` into the list where `old` stands.
static void lreplace(Line* old, Line* repl) {
    repl->prev = old->prev;
    repl->next = old->next;
    old->prev->next = repl;
    old->next->prev = repl;
}

static void lunlink(Line* lp) {
    lp->prev->next = lp->next;
    lp->next->prev = lp->prev;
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

// Opens a gap of n bytes at dot, which `c` (its place taken) then
// describes, and returns it for the caller to fill; null when the line
// cannot grow. A line replaced by a larger copy is `old`, to be released
// after the notice.
static char* lmakeroom(long n, TextChange& c, Line*& old) {
    lchange(WIN_EDIT);
    Line* lp = curwp->dot_line;
    int doto = curwp->dot_offset;
    old = nullptr;
    if (lp == curbp->header) {
        if (doto != 0) {
            textmessage("bug: linsert");
            return nullptr;
        }
        Line* np = lalloc(n);
        if (np == nullptr)
            return nullptr;
        llinkbefore(np, lp);
        c.shape = TextShape::NEWLAST;
        c.after = np;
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
        old = lp;
    } else {
        std::memmove(lp->text + doto + n, lp->text + doto, lp->used - doto);
        lp->used += static_cast<int>(n);
    }
    c.shape = TextShape::BYTES;
    c.after = target;
    return target->text + doto;
}

// Inserts n bytes at dot, written into the gap by `fill`, a new undo step
// beginning at each of `steps`; at the header they make a new last line.
// Dot ends after them.
template <typename F>
static int linsertfill(long n, F fill, const std::vector<size_t>& steps = {}) {
    TextChange c;
    c.at = textplace(curwp->dot_line, curwp->dot_offset);
    Line* old;
    char* gap = lmakeroom(n, c, old);
    if (gap == nullptr)
        return STATUS_FALSE;
    fill(gap);
    c.inserted = std::string_view(gap, n);
    c.steps = steps.empty() ? nullptr : &steps;
    publish(c);
    if (old != nullptr)
        lrelease(old);
    TextPlace end = changeend(c);
    curwp->dot_line = end.line;
    curwp->dot_offset = end.offset;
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

// A line about to lose bytes where it stands, made roomy first (a copy,
// moved into its place) when it has no size of its own to keep; null when
// there is no memory.
static Line* lroomy(Line* lp) {
    if (lp->roomy)
        return lp;
    Line* np = lalloc(lp->used);
    if (np == nullptr)
        return nullptr;
    std::memcpy(np->text, lp->text, lp->used);
    TextChange c{.shape = TextShape::MOVED, .at = textplace(lp, 0), .after = np};
    lreplace(lp, np);
    publish(c);
    lrelease(lp);
    return np;
}

int lnewline() {
    if (curbp->modes & MODE_VIEW)
        return rdonly();
    lchange(WIN_HARD);
    int doto = curwp->dot_offset;
    Line* lp = doto > 0 ? lroomy(curwp->dot_line) : curwp->dot_line;
    if (lp == nullptr)
        return STATUS_FALSE;
    TextChange c{.shape = TextShape::SPLIT, .at = textplace(lp, doto), .inserted = "\n"};
    Line* np = lalloc(doto);
    if (np == nullptr)
        return STATUS_FALSE;
    std::memcpy(np->text, lp->text, doto);
    std::memmove(lp->text, lp->text + doto, lp->used - doto);
    lp->used -= doto;
    llinkbefore(np, lp);
    c.after = np;
    publish(c);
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
            // At the end of the last line each step deletes nothing (unless
            // the line is empty), so a huge count would run on: the abort
            // key stops it.
            if (texthooks.interrupted(1))
                return texthooks.aborted();
            if (lp->next != curbp->header || lp->used == 0)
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
        if ((lp = lroomy(lp)) == nullptr)
            return STATUS_FALSE;
        publish({.shape = TextShape::BYTES,
                 .at = textplace(lp, doto),
                 .removed = std::string_view(lp->text + doto, chunk),
                 .after = lp});
        std::memmove(lp->text + doto, lp->text + doto + chunk, lp->used - doto - chunk);
        lp->used -= static_cast<int>(chunk);
        n -= chunk;
    }
    return STATUS_TRUE;
}

// The empty last line goes; one that holds text stays as it is.
static void ldroplast(Line* lp) {
    if (lp->used != 0)
        return;
    TextChange c{.shape = TextShape::DROPLAST, .at = textplace(lp, 0), .removed = "\n", .after = curbp->header};
    lunlink(lp);
    publish(c);
    lrelease(lp);
}

int ldelnewline() {
    if (curbp->modes & MODE_VIEW)
        return rdonly();
    Line* lp = curwp->dot_line;
    Line* mp = lp->next;
    if (mp == curbp->header) {
        ldroplast(lp);
        return STATUS_TRUE;
    }
    TextChange c{.shape = TextShape::JOIN, .at = textplace(lp, lp->used), .removed = "\n", .joined = mp};
    int size = lsize(lp);
    if (mp->used <= size - lp->used) {
        std::memcpy(lp->text + lp->used, mp->text, mp->used);
        lp->used += mp->used;
        lunlink(mp);
        c.after = lp;
        publish(c);
        lrelease(mp);
        return STATUS_TRUE;
    }
    Line* jp = lalloc(static_cast<long>(lp->used) + mp->used);
    if (jp == nullptr)
        return STATUS_FALSE;
    std::memcpy(jp->text, lp->text, lp->used);
    std::memcpy(jp->text + lp->used, mp->text, mp->used);
    lunlink(mp);
    lreplace(lp, jp);
    c.after = jp;
    publish(c);
    lrelease(lp);
    lrelease(mp);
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
    publish({.shape = TextShape::BYTES,
             .at = textplace(lp, off),
             .removed = std::string_view(at, bytes.size()),
             .inserted = bytes,
             .inplace = true,
             .after = lp});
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

void lbackbytes(long bytes) {
    while (bytes > curwp->dot_offset) {
        bytes -= curwp->dot_offset + 1;
        curwp->dot_line = curwp->dot_line->prev;
        curwp->dot_offset = curwp->dot_line->used;
    }
    curwp->dot_offset -= static_cast<int>(bytes);
    curwp->flags |= WIN_MOVE;
}

KillChunk* kbufh = nullptr;
KillChunk* kbufp = nullptr;
int kused = KILL_BLOCK;
unsigned long kchanges = 0;

void kdelete() {
    killkeep();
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
