#include "text/undo.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core.h"
#include "screen/display.h"
#include "text/line.h"

long undosize = UNDO_SIZE_DEFAULT;

namespace {

// A line's number counts the lines between it and one end of the buffer:
// from the top, the lines above it; from the bottom, the lines from it down
// to the header (the header itself is 0). A change at a line keeps the
// number of that line from the top, and the lines below the change keep
// theirs from the bottom.
constexpr int FROM_TOP = 0;
constexpr int FROM_BOTTOM = 1;
constexpr size_t STEP_COST = sizeof(std::string);  // what a step costs besides its records

// A line of the current text whose number is known: where the last
// recorded or replayed change left dot.
struct Known {
    Line* line = nullptr;  // null when none is known
    int offset = 0;        // dot's offset there
    int ref = FROM_TOP;
    long number = 0;
};

// One change: at its place, `removed` went and `inserted` came.
struct Change {
    int ref = FROM_TOP;
    long number = 0;       // the place's line, in the text before the change
    int offset = 0;        // the place's offset in that line
    bool inplace = false;  // bytes overwritten where they stood
    std::string removed;
    std::string inserted;
    size_t cursor = 0;     // where in `inserted` the last edit left dot
};

// Whether dot was left before the last line break that a change inserted,
// as typing at the end of the buffer leaves it.
static bool beforebreak(const Change& c) {
    return !c.inserted.empty() && c.inserted.back() == '\n' && c.cursor + 1 == c.inserted.size();
}

// A change as a step stores it.
struct Record {
    int ref = FROM_TOP;
    long number = 0;
    int offset = 0;
    bool inplace = false;
    bool beforebreak = false;
    std::string_view removed, inserted;
};

long stepserial = 0;     // counts the calls of undostep
bool replaying = false;  // undo or redo is at work: nothing is recorded

}  // namespace

struct History {
    std::deque<std::string> steps;  // each step's records, oldest step first
    long dropped = 0;               // steps dropped from the front so far
    size_t applied = 0;             // steps in the text; the ones after them can be redone
    long saved = 0;                 // dropped + applied when the text was what the file holds; -1: never again
    size_t bytes = 0;               // what the steps hold
    long serial = -1;               // stepserial of the last step; -1 once it is closed
    bool skipping = false;          // the last step outgrew undosize and is not kept
    bool open = false;              // `change` is the last step's newest change, still growing
    Change change;
    Known known;
};

void HistoryFree::operator()(History* h) const { delete h; }

// Records are numbers in 7-bit groups, low group first, then the bytes
// removed and inserted: a header (line number, then one bit each for dot
// before the last line break, the end counted from and in place), the
// offset, the two lengths.
constexpr size_t NUMBER_MAX = 10;                // bytes of the longest number
constexpr size_t HEADER_MAX = 4 * NUMBER_MAX;    // bytes of a record before its text

// Writes a number at `out`; returns the byte after it.
static char* putnumber(char* out, uint64_t v) {
    for (; v >= 0x80; v >>= 7)
        *out++ = static_cast<char>(v | 0x80);
    *out++ = static_cast<char>(v);
    return out;
}

static uint64_t getnumber(std::string_view s, size_t& pos) {
    uint64_t v = 0;
    for (int shift = 0;; shift += 7) {
        auto b = static_cast<unsigned char>(s[pos++]);
        v |= static_cast<uint64_t>(b & 0x7F) << shift;
        if (b < 0x80)
            return v;
    }
}

static uint64_t header(const Change& c) {
    return static_cast<uint64_t>(c.number) << 3 | (beforebreak(c) ? 4 : 0) | static_cast<uint64_t>(c.ref) << 1 |
           (c.inplace ? 1 : 0);
}

constexpr size_t SMALL_TEXT = 32;  // changes with this much text or less are written in one piece

// Appends the change to a step; returns the bytes it takes there.
static size_t encode(std::string& out, const Change& c) {
    char record[HEADER_MAX + SMALL_TEXT];
    char* end = putnumber(record, header(c));
    end = putnumber(end, static_cast<uint64_t>(c.offset));
    end = putnumber(end, c.removed.size());
    end = putnumber(end, c.inserted.size());
    size_t size = static_cast<size_t>(end - record) + c.removed.size() + c.inserted.size();
    if (c.removed.size() + c.inserted.size() > SMALL_TEXT) {
        out.append(record, end).append(c.removed).append(c.inserted);
        return size;
    }
    end = std::copy(c.removed.begin(), c.removed.end(), end);
    end = std::copy(c.inserted.begin(), c.inserted.end(), end);
    out.append(record, end);
    return size;
}

static Record decode(std::string_view step, size_t& pos) {
    Record r;
    uint64_t head = getnumber(step, pos);
    r.inplace = (head & 1) != 0;
    r.ref = static_cast<int>((head >> 1) & 1);
    r.beforebreak = (head & 4) != 0;
    r.number = static_cast<long>(head >> 3);
    r.offset = static_cast<int>(getnumber(step, pos));
    size_t removed = getnumber(step, pos);
    size_t inserted = getnumber(step, pos);
    r.removed = step.substr(pos, removed);
    r.inserted = step.substr(pos + removed, inserted);
    pos += removed + inserted;
    return r;
}

static long newlines(std::string_view s) { return static_cast<long>(std::count(s.begin(), s.end(), '\n')); }

// The number of a line of the current buffer, from the known line or from
// an end, whichever is nearest: the walk goes both ways at once, so it is
// as long as the distance to the nearest of the three.
[[gnu::noinline]] static void numberline(const History& h, Line* lp, int& ref, long& number) {
    const Known& k = h.known;
    Line* const known = k.line;
    Line* const head = curbp->header;
    Line* up = lp;
    Line* down = lp;
    for (long d = 1;; ++d) {
        if (up->prev == head) {
            ref = FROM_TOP;
            number = d - 1;
            return;
        }
        if (down == head) {
            ref = FROM_BOTTOM;
            number = d - 1;
            return;
        }
        up = up->prev;
        down = down->next;
        if (up == known || down == known) {
            bool grows = (up == known) == (k.ref == FROM_TOP);  // the number grows from there to lp
            ref = k.ref;
            number = k.number + (grows ? d : -d);
            return;
        }
    }
}

// The line of the current buffer with that number, walked to from the
// known line or from its end, whichever is nearer; null when there is none.
static Line* locate(const History& h, int ref, long number) {
    Line* head = curbp->header;
    Line* lp = ref == FROM_TOP ? head->next : head;
    long steps = ref == FROM_TOP ? number : -number;  // lines forward
    const Known& k = h.known;
    if (k.line != nullptr && k.ref == ref) {
        long fromknown = ref == FROM_TOP ? number - k.number : k.number - number;
        if (std::labs(fromknown) < std::labs(steps)) {
            lp = k.line;
            steps = fromknown;
        }
    }
    for (; steps > 0 && lp != head; --steps)
        lp = lp->next;
    for (; steps < 0 && lp->prev != head; ++steps)
        lp = lp->prev;
    return steps == 0 ? lp : nullptr;
}

static bool recording() { return undosize > 0 && !replaying; }

// A new history starts at the text as it is: the file's if the buffer is
// marked unchanged.
[[gnu::noinline]] static History& newhistory(Buffer* bp) {
    bp->history.reset(new History);
    bp->history->saved = (bp->flags & BUF_CHANGED) ? -1 : 0;
    return *bp->history;
}

static History& historyof(Buffer* bp) { return bp->history ? *bp->history : newhistory(bp); }

static long state(const History& h) { return h.dropped + static_cast<long>(h.applied); }

static bool skippingnow(const History& h) { return h.skipping && h.serial == stepserial; }

// The bytes held, the growing change counted at its longest.
static size_t heldbytes(const History& h) {
    return h.bytes + (h.open ? HEADER_MAX + h.change.removed.size() + h.change.inserted.size() : 0);
}

// Puts the growing change into its step.
static void closechange(History& h) {
    if (!h.open)
        return;
    h.bytes += encode(h.steps.back(), h.change);
    h.open = false;
}

// Drops the steps that could be redone.
static void dropredo(History& h) {
    for (size_t i = h.applied; i < h.steps.size(); ++i)
        h.bytes -= h.steps[i].size() + STEP_COST;
    h.steps.resize(h.applied);
    if (h.saved > state(h))
        h.saved = -1;
}

// Drops the oldest step. When it is the step still being recorded, the
// rest of that step is not kept either.
static void dropoldest(History& h) {
    h.bytes -= h.steps.front().size() + STEP_COST;
    h.steps.pop_front();
    --h.applied;
    ++h.dropped;
    if (!h.steps.empty())
        return;
    h.open = false;
    if (h.serial == stepserial) {
        h.skipping = true;
        h.known.line = nullptr;
    }
}

static bool fits(const History& h) { return heldbytes(h) <= static_cast<size_t>(undosize); }

// Drops the oldest steps until the history fits undosize, and what could
// be redone when nothing else is left.
[[gnu::noinline]] static void trim(History& h) {
    while (!h.steps.empty() && !fits(h)) {
        if (h.applied == 0) {
            dropredo(h);
            return;
        }
        dropoldest(h);
    }
}

// Opens a step for the command running, dropping what could be redone.
[[gnu::noinline]] static void openstep(History& h) {
    closechange(h);
    dropredo(h);
    h.steps.emplace_back();
    h.bytes += STEP_COST;
    ++h.applied;
    h.serial = stepserial;
    h.skipping = false;
}

// Makes the last step the one of the command running; false while the
// command's step is not kept.
static bool stepready(History& h) {
    if (h.serial == stepserial)
        return !h.skipping;
    openstep(h);
    return true;
}

// Starts a new change at the spot; the one before it goes into the step.
[[gnu::noinline]] static void beginchange(History& h, const UndoSpot& at, std::string_view removed, std::string_view inserted,
                        size_t cursor, bool inplace) {
    closechange(h);
    Change& c = h.change;
    c.ref = at.ref;
    c.number = at.number;
    c.offset = at.offset;
    c.inplace = inplace;
    c.removed.clear();
    c.removed.append(removed);
    c.inserted.clear();
    c.inserted.append(inserted);
    c.cursor = cursor;
    h.open = true;
}

// Whether an edit at the spot continues the growing change: it happens
// where the last one left dot, and is of the same kind.
static bool continues(const History& h, const UndoSpot& at, bool inplace) {
    return h.open && h.change.inplace == inplace && at.line == h.known.line && at.offset == h.known.offset;
}

// Adds an edit that continues the growing change to it.
static void extend(Change& c, std::string_view removed, std::string_view inserted, size_t cursor) {
    if (c.inplace) {
        c.removed += removed;
        c.inserted += inserted;
        c.cursor = c.inserted.size();
    } else if (removed.empty()) {
        if (c.cursor == c.inserted.size())
            c.inserted.append(inserted);
        else
            c.inserted.insert(c.cursor, inserted);
        c.cursor += cursor;
    } else {
        // Deleting what the change inserted takes it out again; anything
        // past it was there before the change.
        size_t within = std::min(removed.size(), c.inserted.size() - c.cursor);
        c.inserted.erase(c.cursor, within);
        c.removed.append(removed.substr(within));
    }
}

// Records an edit at the spot: `removed` went, `inserted` came, and dot (or
// the next in-place byte) is now `cursor` bytes into `inserted`, at `after`
// and `afteroffset`.
static void record(const UndoSpot& at, std::string_view removed, std::string_view inserted, size_t cursor,
                   Line* after, int afteroffset, bool inplace) {
    if (at.line == nullptr)
        return;
    History& h = *curbp->history;
    if (!stepready(h))
        return;
    if (continues(h, at, inplace))
        extend(h.change, removed, inserted, cursor);
    else
        beginchange(h, at, removed, inserted, cursor, inplace);
    long number = at.ref == FROM_TOP ? at.number + newlines(inserted.substr(0, cursor))
                                     : at.number - newlines(removed) + newlines(inserted.substr(cursor));
    h.known = {after, afteroffset, at.ref, number};
    if (!fits(h))
        trim(h);
}

void undostep() { ++stepserial; }

void undosetsize(long bytes) {
    undosize = std::max(bytes, 0L);
    for (Buffer* bp = bheadp; bp != nullptr; bp = bp->next) {
        if (undosize == 0)
            bp->history.reset();
        else if (bp->history)
            trim(*bp->history);
    }
}

long undobytes(const Buffer* bp) { return bp->history ? static_cast<long>(heldbytes(*bp->history)) : 0; }

void undoforget(Buffer* bp) { bp->history.reset(); }

UndoSpot undospot(Line* lp, int offset) {
    UndoSpot at;
    if (!recording())
        return at;
    History& h = historyof(curbp);
    if (skippingnow(h))
        return at;
    at.line = lp;
    at.offset = offset;
    at.ref = h.known.ref;
    at.number = h.known.number;
    if (lp != h.known.line)
        numberline(h, lp, at.ref, at.number);
    return at;
}

void undoinserted(const UndoSpot& at, std::string_view bytes, bool lineafter) {
    if (!lineafter) {
        record(at, {}, bytes, bytes.size(), curwp->dot_line, curwp->dot_offset, false);
        return;
    }
    std::string line(bytes);
    line += '\n';
    record(at, {}, line, bytes.size(), curwp->dot_line, curwp->dot_offset, false);
}

void undodeleted(const UndoSpot& at, std::string_view bytes, Line* now) {
    record(at, bytes, {}, 0, now, at.offset, false);
}

void undooverwrote(const UndoSpot& at, int oldc, int newc) {
    char was = static_cast<char>(oldc);
    char now = static_cast<char>(newc);
    record(at, {&was, 1}, {&now, 1}, 1, at.line, at.offset + 1, true);
}

void undounchanged() {
    if (!recording())
        return;
    History& h = historyof(curbp);
    h.saved = h.serial == stepserial ? -1 : state(h);
}

// The history is held aside while `rewrite` runs, since reading a file
// clears the buffer and with it the history.
int undorewrite(const std::function<int()>& rewrite) {
    if (!recording())
        return rewrite();
    Buffer* bp = curbp;
    if ((bp->flags & BUF_CHANGED) == 0)
        undounchanged();
    closechange(historyof(bp));
    std::unique_ptr<History, HistoryFree> held = std::move(bp->history);
    std::string before = linestext(bp->header->next, bp->header);
    int status = rewrite();
    bp->history = std::move(held);
    History& h = *bp->history;
    h.known.line = nullptr;  // its line may be gone
    std::string after = linestext(bp->header->next, bp->header);
    if (after == before || !stepready(h))
        return status;
    UndoSpot top{bp->header->next, 0, FROM_TOP, 0};
    beginchange(h, top, {}, {}, after.size(), false);
    h.known = {bp->header, 0, FROM_TOP, newlines(after)};
    h.change.removed = std::move(before);
    h.change.inserted = std::move(after);
    trim(h);
    return status;
}

// Whether `want` stands in the text at the place, line breaks as newlines.
static bool textat(Line* lp, int off, std::string_view want) {
    for (;;) {
        if (lp == curbp->header)
            return want.empty();
        size_t n = std::min(want.size(), static_cast<size_t>(lp->used - off));
        if (std::memcmp(lp->text + off, want.data(), n) != 0)
            return false;
        want.remove_prefix(n);
        if (want.empty())
            return true;
        if (want[0] != '\n')
            return false;
        want.remove_prefix(1);
        lp = lp->next;
        off = 0;
    }
}

// Inserts `put` at dot, and sets `cursor` to where in it dot ends. At the
// end of the buffer the text is whole lines, which go before the header;
// dot ends before the last line break, or at the header with `tohead`.
static bool putback(std::string_view put, bool tohead, size_t& cursor) {
    cursor = put.size();
    if (put.empty())
        return true;
    if (curwp->dot_line == curbp->header) {
        if (put.back() != '\n' || lnewline() != STATUS_TRUE)
            return false;
        curwp->dot_line = curbp->header->prev;
        curwp->dot_offset = 0;
        if (linsertstr(put.substr(0, put.size() - 1)) != STATUS_TRUE)
            return false;
        if (tohead) {
            curwp->dot_line = curbp->header;
            curwp->dot_offset = 0;
        } else {
            cursor = put.size() - 1;
        }
        return true;
    }
    return linsertstr(put) == STATUS_TRUE;
}

// Replays a change: undone (`back`), its inserted bytes go and the removed
// ones come back; redone, the other way. False when the text at its place
// is not what the change left there.
static bool replay(History& h, const Record& r, bool back) {
    std::string_view gone = back ? r.inserted : r.removed;
    std::string_view put = back ? r.removed : r.inserted;
    long number = r.number;
    if (back && r.ref == FROM_BOTTOM)
        number += newlines(r.inserted) - newlines(r.removed);
    Line* lp = locate(h, r.ref, number);
    if (lp == nullptr || r.offset > lp->used || (lp == curbp->header && r.offset != 0) || !textat(lp, r.offset, gone))
        return false;
    curwp->dot_line = lp;
    curwp->dot_offset = r.offset;
    size_t cursor = put.size();
    if (r.inplace) {
        if (gone.size() != put.size() || newlines(gone) != 0 || newlines(put) != 0)
            return false;
        std::memcpy(lp->text + r.offset, put.data(), put.size());
        lchange(WIN_HARD);
        curwp->dot_offset += static_cast<int>(put.size());
    } else if (ldelete(static_cast<long>(gone.size()), false) != STATUS_TRUE ||
               !putback(put, back || !r.beforebreak, cursor)) {
        return false;
    }
    h.known = {curwp->dot_line, curwp->dot_offset, r.ref,
               r.ref == FROM_TOP ? number + newlines(put.substr(0, cursor))
                                 : number - newlines(gone) + newlines(put.substr(cursor))};
    return true;
}

// Takes back the newest step in the text, its changes newest first; dot
// goes where its first change was.
static bool undolast(History& h) {
    std::string_view step = h.steps[h.applied - 1];
    std::vector<size_t> starts;
    for (size_t pos = 0; pos < step.size(); decode(step, pos))
        starts.push_back(pos);
    for (size_t i = starts.size(); i-- > 0;) {
        size_t pos = starts[i];
        if (!replay(h, decode(step, pos), true))
            return false;
    }
    size_t pos = 0;
    Record first = decode(step, pos);
    Line* lp = locate(h, first.ref, first.number);
    curwp->dot_line = lp;
    curwp->dot_offset = first.offset;
    h.known = {lp, first.offset, first.ref, first.number};
    --h.applied;
    return true;
}

// Puts the next undone step back, its changes oldest first; dot stays
// where the last one leaves it.
static bool redonext(History& h) {
    std::string_view step = h.steps[h.applied];
    for (size_t pos = 0; pos < step.size();)
        if (!replay(h, decode(step, pos), false))
            return false;
    ++h.applied;
    return true;
}

// After steps were replayed: the changed flag says whether the text is the
// file's again, and every window on the buffer is redrawn.
static void showstate(const History* h) {
    if (h != nullptr && h->saved == state(*h))
        curbp->flags &= ~BUF_CHANGED;
    else
        curbp->flags |= BUF_CHANGED;
    for (Window* wp = wheadp; wp != nullptr; wp = wp->next)
        if (wp->buffer == curbp)
            wp->flags |= WIN_HARD | WIN_MODE;
    curwp->flags |= WIN_MOVE;
}

// Undoes (`back`) or redoes n steps; a negative count goes the other way.
static int travel(int n, bool back) {
    if (curbp->modes & MODE_VIEW)
        return rdonly();
    if (n < 0) {
        back = !back;
        n = n == INT_MIN ? INT_MAX : -n;
    }
    History* h = curbp->history.get();
    if (h != nullptr) {
        closechange(*h);
        h->serial = -1;
        if ((curbp->flags & BUF_CHANGED) == 0)
            h->saved = state(*h);
    }
    int status = STATUS_TRUE;
    bool replayed = false;
    replaying = true;
    for (int i = 0; i < n; ++i) {
        if (h == nullptr || (back ? h->applied == 0 : h->applied == h->steps.size())) {
            mlwrite(back ? "[Nothing to undo]" : "[Nothing to redo]");
            status = STATUS_FALSE;
            break;
        }
        replayed = true;
        if (!(back ? undolast(*h) : redonext(*h))) {
            mlwrite("[Undo history does not fit the text]");
            undoforget(curbp);
            h = nullptr;
            status = STATUS_FALSE;
            break;
        }
    }
    replaying = false;
    if (replayed)
        showstate(h);
    return status;
}

int undo(int, int n) { return travel(n, true); }
int redo(int, int n) { return travel(n, false); }
