#include "text/undo.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core.h"
#include "text/hooks.h"
#include "text/bytes.h"
#include "text/line.h"
#include "text/notice.h"
#include "text/rows.h"

long undosize = UNDO_SIZE_DEFAULT;

namespace {

constexpr int FROM_TOP = LINE_FROM_TOP;
constexpr int FROM_BOTTOM = LINE_FROM_BOTTOM;

constexpr size_t STEP_COST = sizeof(size_t);  // what a step costs besides its records
constexpr size_t COMPACT_MIN = 64 * 1024;      // dropped bytes at the log's front worth moving the rest down

// Where the last recorded change left dot, numbered: an edit there
// continues it.
struct Known {
    Line* line = nullptr;  // null when none is known
    int offset = 0;        // dot's offset there
    int ref = FROM_TOP;
    long number = 0;
};

// The newest change of the step being recorded: at its place, `removed`
// bytes went and `inserted` came. The removed bytes are the step's last
// bytes already; the rest of the record follows them when it is closed.
struct Change {
    int ref = FROM_TOP;
    long number = 0;       // the place's line, in the text before the change
    int offset = 0;        // the place's offset in that line
    bool inplace = false;  // bytes overwritten where they stood
    size_t removed = 0;
    Bytes inserted;
    size_t cursor = 0;     // where in `inserted` the last edit left dot
};

// Whether dot was left before the last line break that a change inserted,
// as typing at the end of the buffer leaves it.
static bool beforebreak(const Change& c) {
    return !c.inserted.empty() && c.inserted.view().back() == '\n' && c.cursor + 1 == c.inserted.size();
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

// The place of a change in the current buffer, as it was before the
// change, and the history it goes into.
struct UndoSpot {
    History* history = nullptr;  // the current buffer's; null: the change is not recorded
    Line* line = nullptr;
    int offset = 0;
    int ref = FROM_TOP;          // the end of the buffer that `number` counts from
    long number = 0;             // the line's distance from that end
};

long stepserial = 0;     // counts the calls of undostep
bool replaying = false;  // undo or redo is at work: nothing is recorded

}  // namespace

struct History {
    Bytes log;                      // the steps' records, oldest step first, from `logstart` on
    size_t logstart = 0;            // where the oldest step begins in the log
    std::deque<size_t> ends;        // where each step ends in the log; the last ends at its end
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

static size_t stepcount(const History& h) { return h.ends.size(); }
static size_t stepbegin(const History& h, size_t i) { return i == 0 ? h.logstart : h.ends[i - 1]; }
static size_t stepsize(const History& h, size_t i) { return h.ends[i] - stepbegin(h, i); }
static std::string_view stepview(const History& h, size_t i) { return h.log.view().substr(stepbegin(h, i), stepsize(h, i)); }

// A record is the bytes removed, the bytes inserted, then four numbers:
// the offset, the two lengths and a header (line number, then one bit
// each for dot before the last line break, the end counted from and in
// place). The numbers are read from the record's end back, so each is
// written in 7-bit groups with the low group last.
constexpr size_t NUMBER_MAX = 10;                // bytes of the longest number
constexpr size_t TRAILER_MAX = 4 * NUMBER_MAX;   // bytes of a record after its text

// Writes a number at `out`, its low group last; returns the byte after it.
static char* putnumber(char* out, uint64_t v) {
    if (v < 0x80) {
        *out = static_cast<char>(v);
        return out + 1;
    }
    int groups = (64 - __builtin_clzll(v) + 6) / 7;
    char* end = out + groups;
    for (char* p = end; --p != out; v >>= 7)
        *p = static_cast<char>((v & 0x7F) | 0x80);
    *out = static_cast<char>(v);
    return end;
}

// Reads the number that ends at `pos`, which moves to where it begins.
static uint64_t getnumber(std::string_view s, size_t& pos) {
    uint64_t v = 0;
    for (int shift = 0;; shift += 7) {
        auto b = static_cast<unsigned char>(s[--pos]);
        v |= static_cast<uint64_t>(b & 0x7F) << shift;
        if (b < 0x80)
            return v;
    }
}

static uint64_t header(const Change& c) {
    return static_cast<uint64_t>(c.number) << 3 | (beforebreak(c) ? 4 : 0) | static_cast<uint64_t>(c.ref) << 1 |
           (c.inplace ? 1 : 0);
}

static char* copyout(char* out, std::string_view bytes) {
    copybytes(out, bytes.data(), bytes.size());
    return out + bytes.size();
}

// Completes a record at the end of its step, after its `removed` bytes;
// returns the bytes added, 0 when memory runs out.
static size_t encode(Bytes& out, int offset, size_t removed, std::string_view inserted, uint64_t head) {
    size_t start = out.size();
    char* at = out.extend(inserted.size() + TRAILER_MAX);
    if (at == nullptr)
        return 0;
    char* end = copyout(at, inserted);
    end = putnumber(end, static_cast<uint64_t>(offset));
    end = putnumber(end, inserted.size());
    end = putnumber(end, removed);
    end = putnumber(end, head);
    size_t size = static_cast<size_t>(end - at);
    out.truncate(start + size);
    return size;
}

static size_t encode(Bytes& out, const Change& c) {
    return encode(out, c.offset, c.removed, c.inserted.view(), header(c));
}

// The record that ends at `pos`, which moves to where it begins.
static Record decode(std::string_view step, size_t& pos) {
    Record r;
    uint64_t head = getnumber(step, pos);
    r.inplace = (head & 1) != 0;
    r.ref = static_cast<int>((head >> 1) & 1);
    r.beforebreak = (head & 4) != 0;
    r.number = static_cast<long>(head >> 3);
    size_t removed = getnumber(step, pos);
    size_t inserted = getnumber(step, pos);
    r.offset = static_cast<int>(getnumber(step, pos));
    pos -= removed + inserted;
    r.removed = step.substr(pos, removed);
    r.inserted = step.substr(pos + removed, inserted);
    return r;
}

static long countnewlines(std::string_view s) { return static_cast<long>(std::count(s.begin(), s.end(), '\n')); }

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
    return h.bytes + (h.open ? h.change.inserted.size() + TRAILER_MAX : 0);
}

// Puts the growing change into its step; false when memory runs out.
static bool closechange(History& h) {
    if (!h.open)
        return true;
    size_t size = encode(h.log, h.change);
    h.ends.back() = h.log.size();
    h.bytes += size;
    h.open = false;
    return size != 0;
}

// Memory ran out for the history: it is given up, with the rest of the
// running command's changes.
[[gnu::noinline]] static void lose(History& h) {
    h.dropped += static_cast<long>(h.applied);
    h.applied = 0;
    h.log = Bytes{};
    h.logstart = 0;
    h.ends.clear();
    h.change = Change{};
    h.bytes = 0;
    h.open = false;
    h.saved = -1;
    h.serial = stepserial;
    h.skipping = true;
    h.known.line = nullptr;
    textmessage("[Out of memory: the undo history is dropped]");
}

// Drops the steps that could be redone.
static void dropredo(History& h) {
    if (h.applied == stepcount(h))
        return;
    size_t keep = stepbegin(h, h.applied);
    h.bytes -= h.log.size() - keep + (stepcount(h) - h.applied) * STEP_COST;
    h.log.truncate(keep);
    h.ends.resize(h.applied);
    if (h.saved > state(h))
        h.saved = -1;
}

// Moves the steps down to the log's front, over the dropped ones.
[[gnu::noinline]] static void compact(History& h) {
    h.log.erase(0, h.logstart);
    for (size_t& end : h.ends)
        end -= h.logstart;
    h.logstart = 0;
}

// Drops the oldest step. When it is the step still being recorded, the
// rest of that step is not kept either.
static void dropoldest(History& h) {
    h.bytes -= stepsize(h, 0) + STEP_COST;
    h.logstart = h.ends.front();
    h.ends.pop_front();
    --h.applied;
    ++h.dropped;
    if (!h.ends.empty()) {
        if (h.logstart >= COMPACT_MIN && h.logstart > h.log.size() / 2)
            compact(h);
        return;
    }
    h.log.clear();
    h.logstart = 0;
    h.open = false;
    if (h.serial == stepserial) {
        h.skipping = true;
        h.known.line = nullptr;
    }
}

static bool withinbound(const History& h) { return heldbytes(h) <= static_cast<size_t>(undosize); }

// Drops the oldest steps until the history fits undosize, and what could
// be redone when nothing else is left.
[[gnu::noinline]] static void trim(History& h) {
    while (!h.ends.empty() && !withinbound(h)) {
        if (h.applied == 0) {
            dropredo(h);
            return;
        }
        dropoldest(h);
    }
}

// Opens a step for the command running, dropping what could be redone.
[[gnu::noinline]] static void openstep(History& h) {
    if (!closechange(h)) {
        lose(h);
        return;
    }
    dropredo(h);
    h.ends.push_back(h.log.size());
    h.bytes += STEP_COST;
    ++h.applied;
    h.serial = stepserial;
    h.skipping = false;
}

// Makes the last step the one of the command running; false while the
// command's step is not kept.
static bool stepready(History& h) {
    if (h.serial != stepserial)
        openstep(h);
    return !h.skipping;
}

// Adds bytes to what the growing change removed, at the end of its step.
static bool addremoved(History& h, std::string_view bytes) {
    if (!h.log.append(bytes))
        return false;
    h.ends.back() = h.log.size();
    h.change.removed += bytes.size();
    h.bytes += bytes.size();
    return true;
}

// Starts a new change at the spot; the one before it goes into the step.
// False when memory runs out.
static bool beginchange(History& h, const UndoSpot& at, std::string_view removed, std::string_view inserted,
                        size_t cursor, bool inplace) {
    if (!closechange(h))
        return false;
    Change& c = h.change;
    c.ref = at.ref;
    c.number = at.number;
    c.offset = at.offset;
    c.inplace = inplace;
    c.removed = 0;
    c.inserted.clear();
    c.cursor = cursor;
    h.open = true;
    return addremoved(h, removed) && c.inserted.append(inserted);
}

// Whether an edit at the spot continues the growing change: it happens
// where the last one left dot, and is of the same kind.
static bool continues(const History& h, const UndoSpot& at, bool inplace) {
    return h.open && h.change.inplace == inplace && at.line == h.known.line && at.offset == h.known.offset;
}

// The bytes of the step being recorded, the growing change counted at its
// longest.
static size_t laststepbytes(const History& h) {
    return stepsize(h, stepcount(h) - 1) + (h.open ? h.change.inserted.size() + TRAILER_MAX : 0);
}

// Gives up the step being recorded, which cannot fit the bound even alone,
// and with it every older one; the rest of the command is not recorded.
[[gnu::noinline]] static void giveupstep(History& h) {
    dropredo(h);
    while (!h.ends.empty())
        dropoldest(h);
}

// The history an edit at the spot goes into, its command's step ready;
// null when the edit is not recorded. An edit of `more` bytes that would
// make its step outgrow the bound is not copied at all.
static History* recorder(const UndoSpot& at, size_t more) {
    History* h = at.history;
    if (h == nullptr || !stepready(*h))
        return nullptr;
    auto bound = static_cast<size_t>(undosize);
    if (heldbytes(*h) + more > bound && laststepbytes(*h) + more > bound) {  // the first test is the cheap one
        giveupstep(*h);
        return nullptr;
    }
    return h;
}

// After an edit, stored when `stored`: dot, or the next byte changed in
// place, stands at `after` and `afteroffset`, a line that `number` counts
// from the spot's end.
static void edited(History& h, bool stored, const UndoSpot& at, Line* after, int afteroffset, long number) {
    if (!stored) {
        lose(h);
        return;
    }
    h.known = {after, afteroffset, at.ref, number};
    if (!withinbound(h))
        trim(h);
}

void undostep() { ++stepserial; }

long undostepid() { return stepserial; }

void undojoin(long step) {
    History* h = curbp->history.get();
    if (h != nullptr && h->serial == step)
        h->serial = stepserial;
}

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

long undostate(const Buffer* bp) { return bp->history ? state(*bp->history) : 0; }

void undoforget(Buffer* bp) { bp->history.reset(); }

// The spot of a change at the place; not recorded while the history does
// not record, or skips the command's step.
static UndoSpot spotof(const TextPlace& p) {
    if (!recording())
        return {};
    History& h = historyof(curbp);
    if (skippingnow(h))
        return {};
    return {&h, p.line, p.offset, p.number.ref, p.number.number};
}

// Adds an insertion at the spot to the growing change, or begins a change
// with it; false when memory runs out.
static bool addinsertion(History& h, const UndoSpot& at, std::string_view bytes, bool lineafter) {
    Change& c = h.change;
    bool stored;
    if (continues(h, at, false)) {
        stored = c.cursor == c.inserted.size() ? c.inserted.append(bytes) : c.inserted.insert(c.cursor, bytes);
        c.cursor += bytes.size();
    } else {
        stored = beginchange(h, at, {}, bytes, bytes.size(), false);
    }
    return stored && (!lineafter || c.inserted.insert(c.cursor, "\n"));
}

// Adds a deletion at the spot to the growing change, or begins a change
// with it. Deleting what the change inserted takes it out again; anything
// past it was there before the change.
static bool adddeletion(History& h, const UndoSpot& at, std::string_view bytes) {
    if (!continues(h, at, false))
        return beginchange(h, at, bytes, {}, 0, false);
    Change& c = h.change;
    size_t within = std::min(bytes.size(), c.inserted.size() - c.cursor);
    c.inserted.erase(c.cursor, within);
    return addremoved(h, bytes.substr(within));
}

// Adds bytes changed in place to the growing change, or begins a change
// with them.
static bool addoverwrite(History& h, const UndoSpot& at, std::string_view was, std::string_view now) {
    if (!continues(h, at, true))
        return beginchange(h, at, was, now, now.size(), true);
    Change& c = h.change;
    bool stored = addremoved(h, was) && c.inserted.append(now);
    c.cursor = c.inserted.size();
    return stored;
}

// Records an insertion at the spot, after which the next insertion would
// go at `afteroffset` in line `afterline`, where dot stands.
static void recordinsertion(const UndoSpot& at, std::string_view bytes, long breaks, bool lineafter, Line* afterline,
                            int afteroffset) {
    if (History* h = recorder(at, bytes.size() + 1))
        edited(*h, addinsertion(*h, at, bytes, lineafter), at, afterline, afteroffset,
               at.ref == FROM_TOP ? at.number + breaks : at.number + (lineafter ? 1 : 0));
}

// A step of its own for bytes inserted where the growing change ended, in
// the same line; the step before it is complete. The last of a run stays
// the growing change, so that typing on continues it.
static bool addtypedstep(History& h, std::string_view piece, bool last) {
    ++stepserial;
    h.ends.push_back(h.log.size());
    h.bytes += STEP_COST;
    ++h.applied;
    h.serial = stepserial;
    h.skipping = false;
    Change& c = h.change;
    c.ref = h.known.ref;
    c.number = h.known.number;
    c.offset = h.known.offset;
    c.removed = 0;
    c.inserted.clear();
    h.known.offset += static_cast<int>(piece.size());
    if (last) {
        c.cursor = piece.size();
        h.open = true;
        return c.inserted.append(piece);
    }
    size_t size = encode(h.log, c.offset, 0, piece, header(c));
    h.ends.back() = h.log.size();
    h.bytes += size;
    return size != 0;
}

// Bytes without line breaks inserted at the spot, recorded as steps: a new
// step begins at each of the offsets `steps` within them. They end at
// `end`, where dot stands. Each piece after the first goes into that line,
// where the one before ended: the bytes begin at the spot's offset, or at 0
// in a new line. The pieces come as fast as they are typed in a paste, so
// while the history records, each after the first goes straight into its
// log.
static void undoinsertedsteps(const UndoSpot& at, std::string_view bytes, const std::vector<size_t>& steps,
                              bool lineafter, const TextPlace& end) {
    int base = lineafter ? 0 : at.offset;
    size_t first = steps.empty() ? bytes.size() : steps[0];
    recordinsertion(at, bytes.substr(0, first), 0, lineafter, end.line, base + static_cast<int>(first));
    History* h = at.history;
    bool direct = h != nullptr && h->open && !skippingnow(*h) && !steps.empty();
    if (direct && !closechange(*h)) {
        lose(*h);
        return;
    }
    for (size_t i = 0; i < steps.size(); ++i) {
        size_t to = i + 1 < steps.size() ? steps[i + 1] : bytes.size();
        std::string_view piece = bytes.substr(steps[i], to - steps[i]);
        if (!direct) {  // each piece is looked at afresh
            undostep();
            recordinsertion(spotof({end.line, base + static_cast<int>(steps[i]), end.number}), piece, 0, false,
                            end.line, base + static_cast<int>(to));
        } else if (!addtypedstep(*h, piece, i + 1 == steps.size())) {
            lose(*h);
            return;
        }
    }
    if (direct && !withinbound(*h))
        trim(*h);
}

// Before (within one line) or after (a line break) a deletion at the spot,
// of bytes of which `breaks` are line breaks; `now` is the line that holds
// the spot after it.
static void undodeleted(const UndoSpot& at, std::string_view bytes, long breaks, Line* now) {
    if (History* h = recorder(at, bytes.size()))
        edited(*h, adddeletion(*h, at, bytes), at, now, at.offset,
               at.ref == FROM_TOP ? at.number : at.number - breaks);
}

// Before bytes at the spot are overwritten in place by as many others.
static void undooverwrote(const UndoSpot& at, std::string_view was, std::string_view now) {
    if (History* h = recorder(at, was.size() + now.size()))
        edited(*h, addoverwrite(*h, at, was, now), at, at.line, at.offset + static_cast<int>(now.size()), at.number);
}

// The whole lines from `first` up to the spot's line, inserted before it:
// their text is copied only when the history keeps it. Dot is left at the
// start of the spot's line.
static void undoinsertedlines(const UndoSpot& at, const Line* first, long breaks) {
    if (at.history != nullptr && recorder(at, linesbytes(first, at.line) + 1) != nullptr)
        recordinsertion(at, linestext(first, at.line), breaks, false, at.line, 0);
}

// The current buffer, marked unchanged, is about to change: its text is
// what its file holds.
static void undounchanged() {
    if (!recording())
        return;
    History& h = historyof(curbp);
    h.saved = h.serial == stepserial ? -1 : state(h);
}

// Bytes typed on where the growing change of the command's step ended,
// well within the bound: the common case of every keystroke, taken in
// short. Whether it was taken.
static bool typedon(const TextChange& c) {
    if (c.shape != TextShape::BYTES || c.inplace || !c.removed.empty() || (c.steps != nullptr && !c.steps->empty()) ||
        !recording())
        return false;
    History* h = curbp->history.get();
    if (h == nullptr || h->serial != stepserial || h->skipping || !continues(*h, {h, c.at.line, c.at.offset}, false) ||
        h->change.cursor != h->change.inserted.size() ||
        heldbytes(*h) + c.inserted.size() + 1 > static_cast<size_t>(undosize))
        return false;
    if (!h->change.inserted.append(c.inserted)) {
        lose(*h);
        return true;
    }
    h->change.cursor += c.inserted.size();
    h->known = {c.after, c.at.offset + static_cast<int>(c.inserted.size()), c.at.number.ref, c.at.number.number};
    return true;
}

void undonotice(const TextChange& c) {
    if (typedon(c))
        return;
    if (c.shape == TextShape::RESET) {
        undoforget(c.buffer);
        return;
    }
    if (c.shape == TextShape::MOVED) {  // an edit there may still continue the growing change
        History* h = c.buffer->history.get();
        if (h != nullptr && h->known.line == c.at.line)
            h->known.line = c.after;
        return;
    }
    if (!recording() || c.shape == TextShape::FREED)
        return;
    if (c.shape == TextShape::CHANGING) {
        undounchanged();
        return;
    }
    static const std::vector<size_t> nosteps;
    const std::vector<size_t>& steps = c.steps != nullptr ? *c.steps : nosteps;
    UndoSpot at = spotof(c.at);
    TextPlace end = changeend(c);
    switch (c.shape) {
    case TextShape::BYTES:
        if (c.inplace)
            undooverwrote(at, c.removed, c.inserted);
        else if (!c.removed.empty())
            undodeleted(at, c.removed, 0, c.after);
        else
            undoinsertedsteps(at, c.inserted, steps, false, end);
        break;
    case TextShape::NEWLAST: undoinsertedsteps(at, c.inserted, steps, true, end); break;
    case TextShape::SPLIT: recordinsertion(at, "\n", 1, false, end.line, end.offset); break;
    case TextShape::JOIN:
    case TextShape::DROPLAST: undodeleted(at, "\n", 1, c.after); break;
    case TextShape::LINES: undoinsertedlines(at, c.after, c.lines); break;
    default: break;
    }
}

void undosaved() {
    History* h = curbp->history.get();
    if (h == nullptr)
        return;
    if (!closechange(*h))
        lose(*h);
    h->serial = -1;
    h->saved = state(*h);
}

// Whether every change of the newest step put back the bytes it removed.
// The growing change is looked at first, so that a step of typing costs
// nothing to look at.
static bool changesnothing(const History& h) {
    size_t last = stepcount(h) - 1;
    std::string_view step = stepview(h, last);
    if (h.open) {
        std::string_view removed = step.substr(step.size() - h.change.removed);
        if (removed != h.change.inserted.view())
            return false;
        step.remove_suffix(removed.size());
    }
    for (size_t pos = step.size(); pos > 0;) {
        Record r = decode(step, pos);
        if (r.removed != r.inserted)
            return false;
    }
    return true;
}

// Drops the newest step when the command just run recorded it and it
// changed nothing, so that undo never takes a keystroke for nothing.
static void dropifnothing(History& h) {
    if (h.serial != stepserial || h.applied == 0 || h.applied != stepcount(h) || !changesnothing(h))
        return;
    size_t last = stepcount(h) - 1;
    h.bytes -= stepsize(h, last) + STEP_COST;
    h.log.truncate(stepbegin(h, last));
    h.ends.pop_back();
    --h.applied;
    h.open = false;
    h.serial = -1;
}

void undosettle() {
    for (Buffer* bp = bheadp; bp != nullptr; bp = bp->next) {
        History* h = bp->history.get();
        if (h == nullptr)
            continue;
        dropifnothing(*h);
        if ((bp->flags & BUF_CHANGED) == 0) {
            h->saved = state(*h);
        } else if (h->saved == state(*h)) {
            bp->flags &= ~BUF_CHANGED;
            for (Window* wp = wheadp; wp != nullptr; wp = wp->next)
                if (wp->buffer == bp)
                    wp->flags |= WIN_MODE;
        }
    }
}

// Whether `want` stands in the text at the place, line breaks as newlines;
// *toend tells whether the text ends with it.
static bool textat(Line* lp, int off, std::string_view want, bool* toend = nullptr) {
    for (;;) {
        if (toend != nullptr)
            *toend = lp == curbp->header;
        if (lp == curbp->header)
            return want.empty();
        size_t n = std::min(want.size(), static_cast<size_t>(lp->used - off));
        if (n > 0 && std::memcmp(lp->text + off, want.data(), n) != 0)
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

// The history is held aside while `rewrite` runs, since reading a file
// clears the buffer and with it the history. Texts too large for the bound
// are not copied.
int undorewrite(const std::function<int()>& rewrite) {
    if (!recording())
        return rewrite();
    Buffer* bp = curbp;
    if ((bp->flags & BUF_CHANGED) == 0)
        undounchanged();
    if (!closechange(historyof(bp)))
        lose(*bp->history);
    std::unique_ptr<History, HistoryFree> held = std::move(bp->history);
    auto bound = static_cast<size_t>(undosize);
    bool fitsbefore = linesbytes(bp->header->next, bp->header) <= bound;
    std::string before = fitsbefore ? linestext(bp->header->next, bp->header) : std::string();
    int status = rewrite();
    bp->history = std::move(held);
    History& h = *bp->history;
    h.known.line = nullptr;  // its line may be gone
    size_t aftersize = linesbytes(bp->header->next, bp->header);
    if (fitsbefore && aftersize == before.size() && textat(bp->header->next, 0, before))
        return status;
    if (!stepready(h))
        return status;
    if (!fitsbefore || before.size() + aftersize > bound) {
        giveupstep(h);
        return status;
    }
    std::string after = linestext(bp->header->next, bp->header);
    UndoSpot top{&h, bp->header->next, 0, FROM_TOP, 0};
    bool stored = beginchange(h, top, before, {}, 0, false);
    before = std::string();
    stored = stored && h.change.inserted.append(after);
    h.change.cursor = after.size();
    edited(h, stored, top, bp->header, 0, countnewlines(after));
    return status;
}

// Inserts `put` at dot. At the end of the buffer the text is whole lines,
// which go before the header; dot ends before the last line break, or at
// the header with `tohead`.
static bool putback(std::string_view put, bool tohead) {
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
        }
        return true;
    }
    return linsertstr(put) == STATUS_TRUE;
}

// Replaces bytes at dot that run to the end of the text, both ending in
// the text's last line break, which no primitive deletes: that break stays
// and the rest is replaced. Dot ends as putback leaves it.
static bool replaceatend(std::string_view gone, std::string_view put, bool tohead) {
    gone.remove_suffix(1);
    put.remove_suffix(1);
    if (ldelete(static_cast<long>(gone.size()), false) != STATUS_TRUE || linsertstr(put) != STATUS_TRUE)
        return false;
    if (tohead) {
        curwp->dot_line = curbp->header;
        curwp->dot_offset = 0;
    }
    return true;
}

// Where the text of the last change replayed now stands, for the window
// to show it.
struct ReplayedText {
    Line* from = nullptr;  // where it begins
    int fromoff = 0;
    Line* to = nullptr;    // where it ends
    int tooff = 0;
};
static ReplayedText replayed;

// Notes where the text a replay put back stands: from its start, as many
// lines down as it has line breaks.
static void notereplayed(int ref, long number, int offset, std::string_view put) {
    Line* from = numberedline({ref, number});
    if (from == nullptr)
        return;
    Line* to = from;
    for (long k = countnewlines(put); k > 0 && to != curbp->header; --k)
        to = to->next;
    size_t nl = put.rfind('\n');
    size_t tail = nl == std::string_view::npos ? offset + put.size() : put.size() - nl - 1;
    replayed = {from, offset, to, static_cast<int>(std::min(tail, static_cast<size_t>(to->used)))};
}

// Replays a change: undone (`back`), its inserted bytes go and the removed
// ones come back; redone, the other way. False when the text at its place
// is not what the change left there.
static bool replay(const Record& r, bool back) {
    std::string_view gone = back ? r.inserted : r.removed;
    std::string_view put = back ? r.removed : r.inserted;
    long number = r.number;
    if (back && r.ref == FROM_BOTTOM)
        number += countnewlines(r.inserted) - countnewlines(r.removed);
    Line* lp = numberedline({r.ref, number});
    bool toend = false;
    if (lp == nullptr || r.offset > lp->used || (lp == curbp->header && r.offset != 0) ||
        !textat(lp, r.offset, gone, &toend))
        return false;
    textnumbered(lp, {r.ref, number});
    curwp->dot_line = lp;
    curwp->dot_offset = r.offset;
    if (r.inplace) {
        if (gone.size() != put.size() || countnewlines(gone) != 0 || countnewlines(put) != 0)
            return false;
        loverwrite(lp, r.offset, put);
        lchange(WIN_HARD);
        curwp->dot_offset += static_cast<int>(put.size());
    } else if (toend && !gone.empty() && !put.empty() && lp != curbp->header) {
        if (!replaceatend(gone, put, back || !r.beforebreak))
            return false;
    } else if (ldelete(static_cast<long>(gone.size()), false) != STATUS_TRUE ||
               !putback(put, back || !r.beforebreak)) {
        return false;
    }
    notereplayed(r.ref, r.ref == FROM_TOP ? number : number - countnewlines(gone) + countnewlines(put), r.offset, put);
    return true;
}

// Takes back the newest step in the text, its changes newest first; dot
// goes where its first change was.
static bool undolast(History& h) {
    std::string_view step = stepview(h, h.applied - 1);
    Record first;
    for (size_t pos = step.size(); pos > 0;) {
        first = decode(step, pos);
        if (!replay(first, true))
            return false;
    }
    Line* lp = numberedline({first.ref, first.number});
    textnumbered(lp, {first.ref, first.number});
    curwp->dot_line = lp;
    curwp->dot_offset = first.offset;
    --h.applied;
    return true;
}

// Puts the next undone step back, its changes oldest first; dot stays
// where the last one leaves it.
static bool redonext(History& h) {
    std::string_view step = stepview(h, h.applied);
    std::vector<size_t> ends;
    for (size_t pos = step.size(); pos > 0; decode(step, pos))
        ends.push_back(pos);
    for (size_t i = ends.size(); i-- > 0;) {
        size_t pos = ends[i];
        if (!replay(decode(step, pos), false))
            return false;
    }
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
        n = negcount(n);
    }
    History* h = curbp->history.get();
    if (h != nullptr) {
        if (!closechange(*h))
            lose(*h);
        h->serial = -1;
        if ((curbp->flags & BUF_CHANGED) == 0)
            h->saved = state(*h);
    }
    int status = STATUS_TRUE;
    bool replayedany = false;
    replayed = {};
    replaying = true;
    for (int i = 0; i < n; ++i) {
        if (h == nullptr || (back ? h->applied == 0 : h->applied == stepcount(*h))) {
            textmessage(back ? "[Nothing to undo]" : "[Nothing to redo]");
            status = STATUS_FALSE;
            break;
        }
        replayedany = true;
        if (!(back ? undolast(*h) : redonext(*h))) {
            textmessage("[Undo history does not fit the text]");
            undoforget(curbp);
            h = nullptr;
            status = STATUS_FALSE;
            break;
        }
    }
    replaying = false;
    if (replayedany)
        showstate(h);
    if (h != nullptr && replayedany && replayed.from != nullptr)
        showchange(curwp, replayed.from, replayed.fromoff, replayed.to, replayed.tooff);
    return status;
}

int undo(int, int n) { return travel(n, true); }
int redo(int, int n) { return travel(n, false); }
