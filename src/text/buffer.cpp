#include "text/buffer.h"

#include <new>
#include <string>

#include "core.h"
#include "text/hooks.h"
#include "text/column.h"
#include "text/rows.h"
#include "text/utf8.h"
#include "text/window.h"

constexpr int LIST_WIDTH = 127;     // longest line of the buffer listing
constexpr int LIST_FILE_COL = 32;   // where the listing's file names start
constexpr int LIST_SIZE_WIDTH = 7;  // characters of the listing's size column
constexpr int LIST_MODE_COLS = 8;   // mode columns of the listing, one per mode bit, at least

// Unsigned byte-by-byte comparison of two names, as C strings compare.
static int namecmp(std::string_view a, std::string_view b) {
    return std::string_view(a).compare(b);
}

// Inserts a new buffer into the list, keeping ascending order of names.
static void blink(Buffer* bp) {
    if (bheadp == nullptr || namecmp(bheadp->name, bp->name) > 0) {
        bp->next = bheadp;
        bheadp = bp;
        return;
    }
    Buffer* at = bheadp;
    while (at->next != nullptr && namecmp(at->next->name, bp->name) <= 0)
        at = at->next;
    bp->next = at->next;
    at->next = bp;
}

Buffer* bmake(std::string_view name, int flags) {
    Buffer* bp = new (std::nothrow) Buffer;
    if (bp == nullptr)
        return nullptr;
    Line* header = lalloc(0);
    if (header == nullptr) {
        delete bp;
        return nullptr;
    }
    header->next = header->prev = header;
    bp->header = header;
    bp->dot_line = header;
    bp->flags = flags;
    bp->modes = gmode;
    bp->name = name;
    return bp;
}

// Releases a chain of lines that is no longer linked into a buffer.
static void releasechain(Line* lp, Line* end) {
    while (lp != end) {
        Line* next = lp->next;
        lrelease(lp);
        lp = next;
    }
}

void bempty(Buffer* bp) {
    Line* header = bp->header;
    Line* first = header->next;
    header->next = header->prev = header;
    textpublish({.buffer = bp, .shape = TextShape::RESET, .after = header});
    releasechain(first, header);
}

void bfree(Buffer* bp) {
    textpublish({.buffer = bp, .shape = TextShape::FREED});
    releasechain(bp->header->next, bp->header);
    lrelease(bp->header);
    delete bp;
}

Buffer* bfind(std::string_view name, bool create, int flags) {
    for (Buffer* bp = bheadp; bp != nullptr; bp = bp->next)
        if (bp->name == name)
            return bp;
    Buffer* bp = create ? bmake(name, flags) : nullptr;
    if (bp != nullptr)
        blink(bp);
    return bp;
}

void badd(Buffer* bp) { blink(bp); }

// A buffer name that no buffer but `self` has, made from `bname` by
// adding "<2>", "<3>", ... when needed.
std::string unusedname(const std::string& bname, const Buffer* self) {
    std::string name = bname;
    for (int i = 2;; ++i) {
        const Buffer* bp = bfind(name, false, 0);
        if (bp == nullptr || bp == self)
            return name;
        std::string tag = "<";
        tag += std::to_string(i);
        tag += '>';
        name = bname.substr(0, charcut(bname, BUFFER_NAME_MAX - tag.size())) + tag;
    }
}

int bclear(Buffer* bp) {
    if ((bp->flags & BUF_CHANGED) && !(bp->flags & BUF_TEMP)) {
        int s = texthooks.yesno("Discard changes");
        if (s != STATUS_TRUE)
            return s;
    }
    bp->flags &= ~BUF_CHANGED;
    bempty(bp);
    return STATUS_TRUE;
}

void detach(Window* wp) {
    Buffer* bp = wp->buffer;
    if (--bp->window_count == 0) {
        bp->dot_line = wp->dot_line;
        bp->dot_offset = wp->dot_offset;
        bp->mark_line = wp->mark_line;
        bp->mark_offset = wp->mark_offset;
    }
}

// The window takes the buffer's saved dot and mark when no other window
// shows it, else those of a window that does.
void attach(Window* wp, Buffer* bp) {
    wp->buffer = bp;
    const Window* from = nullptr;
    if (bp->window_count > 0)
        for (const Window* other = wheadp; other != nullptr && from == nullptr; other = other->next)
            if (other != wp && other->buffer == bp)
                from = other;
    if (from != nullptr) {
        wp->dot_line = from->dot_line;
        wp->dot_offset = from->dot_offset;
        wp->mark_line = from->mark_line;
        wp->mark_offset = from->mark_offset;
    } else {
        wp->dot_line = bp->dot_line;
        wp->dot_offset = bp->dot_offset;
        wp->mark_line = bp->mark_line;
        wp->mark_offset = bp->mark_offset;
    }
    ++bp->window_count;
}

// Shows the buffer in the current window at the buffer's own dot; the
// next redisplay frames the window around it.
void showbuffer(Buffer* bp) {
    detach(curwp);
    curbp = bp;
    resettop(curwp, bp->header);
    curwp->flags |= WIN_FORCE | WIN_MODE | WIN_HARD;
    attach(curwp, bp);
}

void topwindows(const Buffer* bp) {
    for (Window* wp = wheadp; wp != nullptr; wp = wp->next) {
        if (wp->buffer != bp)
            continue;
        resettop(wp, bp->header->next);
        wp->dot_line = bp->header->next;
        wp->dot_offset = 0;
        wp->mark_line = nullptr;
        wp->mark_offset = 0;
        wp->flags |= WIN_MODE | WIN_HARD;
    }
}

int swbuffer(Buffer* bp) {
    showbuffer(bp);
    if (!bp->active) {
        texthooks.readin(bp->file_name);
        bp->active = true;
    }
    return STATUS_TRUE;
}

int zotbuf(Buffer* bp) {
    if (bp->window_count != 0) {
        textmessage("Buffer is being displayed");
        return STATUS_FALSE;
    }
    if (bp->flags & BUF_RUNNING) {
        textmessage("Buffer is being executed");
        return STATUS_FALSE;
    }
    texthooks.leave(bp);
    int s = bclear(bp);
    if (s != STATUS_TRUE)
        return s;
    Buffer** link = &bheadp;
    while (*link != bp)
        link = &(*link)->next;
    *link = bp->next;
    bfree(bp);
    return STATUS_TRUE;
}

bool anycb() {
    for (Buffer* bp = bheadp; bp != nullptr; bp = bp->next)
        if ((bp->flags & BUF_CHANGED) && !(bp->flags & BUF_TEMP))
            return true;
    return false;
}

// A number right-aligned in `width` characters. One that needs more is
// shown in units of 1024 with a K, M or G after it, so the columns stay.
static std::string sizecolumn(long number, int width) {
    std::string digits = std::to_string(number);
    for (const char* unit = "KMG"; static_cast<int>(digits.size()) > width && *unit != '\0'; ++unit) {
        number = (number + 1023) / 1024;
        digits = std::to_string(number) + *unit;
    }
    int pad = width - static_cast<int>(digits.size());
    return std::string(pad > 0 ? pad : 0, ' ') + digits;
}

// Appends a line to the buffer listing; its dot starts on the first line.
static bool addline(std::string_view text) {
    Line* lp = lappend(blistp->header, text);
    if (lp != nullptr && blistp->dot_line == blistp->header)
        blistp->dot_line = lp;
    return lp != nullptr;
}

// The mode columns: a mode's letter where its bit is set, else '.'; as
// many as the highest mode set in any listed buffer, or the global modes,
// needs, and LIST_MODE_COLS at least.
static int modecols = LIST_MODE_COLS;

static std::string modecolumns(int modes) {
    std::string s;
    for (int i = 0; i < modecols; ++i)
        s += i < NUM_MODES && (modes & (1 << i)) ? modecode[i] : '.';
    return s;
}

static int modesneeded() {
    int all = gmode;
    for (const Buffer* bp = bheadp; bp != nullptr; bp = bp->next)
        if ((bp->flags & BUF_TEMP) == 0)
            all |= bp->modes;
    int cols = LIST_MODE_COLS;
    for (int i = LIST_MODE_COLS; i < NUM_MODES; ++i)
        if (all & (1 << i))
            cols = i + 1;
    return cols;
}

long buffersize(const Buffer* bp) {
    long size = 0;
    for (const Line* lp = bp->header->next; lp != bp->header; lp = lp->next)
        size += lp->used + 1;
    return size;
}

static std::string listline(const Buffer* bp) {
    std::string line;
    line += bp->active ? '@' : ' ';
    line += (bp->flags & BUF_CHANGED) ? '*' : ' ';
    line += ' ' + modecolumns(bp->modes) + ' ' + sizecolumn(buffersize(bp), LIST_SIZE_WIDTH) + ' ' + bp->name;
    if (!bp->file_name.empty()) {
        int col = linecol(line, line.size());
        int filecol = LIST_FILE_COL + modecols - LIST_MODE_COLS;
        line.append(col < filecol ? filecol - col : 1, ' ');  // a long name keeps a blank before the file
        line += bp->file_name;
        line.resize(colcut(line, LIST_WIDTH));
    }
    return line;
}

// Builds the buffer listing in blistp.
static int makelist() {
    blistp->flags &= ~BUF_CHANGED;
    int s = bclear(blistp);
    if (s != STATUS_TRUE)
        return s;
    blistp->file_name.clear();
    modecols = modesneeded();
    std::string wider(modecols - LIST_MODE_COLS, ' ');
    if (!addline("AC MODES" + wider + "       Size Buffer        File") ||
        !addline("-- -----" + wider + "       ---- ------        ----") ||
        !addline("   " + modecolumns(gmode) + "         Global Modes"))
        return STATUS_FALSE;
    for (const Buffer* bp = bheadp; bp != nullptr; bp = bp->next)
        if ((bp->flags & BUF_TEMP) == 0 && !addline(listline(bp)))
            return STATUS_FALSE;
    return STATUS_TRUE;
}

int usebuffer(int, int) {
    std::string name;
    int s = texthooks.buffername("Use buffer: ", name, BUFFER_NAME_MAX + 1);
    if (s != STATUS_TRUE)
        return s;
    Buffer* bp = bfind(name, true, 0);
    if (bp == nullptr)
        return STATUS_FALSE;
    return swbuffer(bp);
}

// With no other buffer than internal ones there is nowhere to go.
int nextbuffer(int, int) {
    Buffer* bp = curbp;
    do {
        bp = bp->next != nullptr ? bp->next : bheadp;
        if ((bp->flags & BUF_TEMP) == 0)
            return swbuffer(bp);
    } while (bp != curbp);
    return STATUS_FALSE;
}

int killbuffer(int, int) {
    std::string name;
    int s = texthooks.buffername("Kill buffer: ", name, BUFFER_NAME_MAX + 1);
    if (s != STATUS_TRUE)
        return s;
    Buffer* bp = bfind(name, false, 0);
    if (bp == nullptr || (bp->flags & BUF_TEMP))
        return STATUS_TRUE;
    return zotbuf(bp);
}

// A name in use asks again. An empty reply ends the command, also from a
// command line, whose replies are never refused: once its words run out it
// answers empty, so a name in use there cannot ask for ever.
int namebuffer(int, int) {
    std::string name;
    for (;;) {
        if (texthooks.buffername("Change buffer name to: ", name, BUFFER_NAME_MAX + 1) != STATUS_TRUE || name.empty())
            return STATUS_FALSE;
        const Buffer* other = bfind(name, false, 0);
        if (other == nullptr || other == curbp)
            break;
    }
    curbp->name = name;
    curwp->flags |= WIN_MODE;
    texthooks.erase();
    return STATUS_TRUE;
}

int listbuffers(int, int) {
    int s = makelist();
    if (s != STATUS_TRUE)
        return s;
    if (blistp->window_count == 0) {
        Window* wp = wpopup();
        if (wp == nullptr)
            return STATUS_FALSE;
        detach(wp);
        attach(wp, blistp);
    }
    topwindows(blistp);
    return STATUS_TRUE;
}

int unmark(int, int) {
    curbp->flags &= ~BUF_CHANGED;
    curwp->flags |= WIN_MODE;
    return STATUS_TRUE;
}
