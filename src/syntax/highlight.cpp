#include "syntax/highlight.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "input/complete.h"
#include "input/history.h"
#include "input/idle.h"
#include "input/input.h"
#include "screen/display.h"
#include "screen/face.h"
#include "screen/layout.h"
#include "syntax/linestates.h"
#include "syntax/synlist.h"
#include "syntax/syntax.h"
#include "text/line.h"
#include "text/notice.h"
#include "text/rows.h"

bool syntaxon = true;

namespace {

// The name set-syntax takes for no syntax at all.
constexpr const char* NO_SYNTAX = "none";

// Bytes of text a walk toward a row drawn may work through; beyond, the
// row is coloured from a guess and the pauses go on from there.
constexpr size_t WALK_BYTES = 64u << 20;
// Bytes one step in a pause works through.
constexpr size_t STEP_BYTES = 1u << 20;
// Milliseconds of a pause before its steps begin: a key that comes sooner
// finds the editor idle.
constexpr long PAUSE_MS = 50;
// A line longer than this is worked through only in the pauses, a step at
// a time, so that a change near it never waits for all of it.
constexpr size_t LONG_LINE = 1u << 20;
// What a line costs a walk besides its bytes: its record.
constexpr size_t LINE_COST = 16;

// A buffer's colour: its syntax and its lines' start states.
struct Colouring {
    Syntax* syn = nullptr;       // what colours it; null for nothing
    bool chosen = false;         // syn is the choice for the buffer as it is
    bool byhand = false;         // set-syntax chose it
    bool byname = false;         // its file's name chose it
    std::string chosenfor;       // the file name the choice was made for
    bool firstchanged = false;   // the first line changed since the choice
    std::string fault;           // what is wrong with the definition chosen, if anything
    LineStates states;           // each line's start state
    Line* walkline = nullptr;    // the line above the frontier, while no change moved lines since
    long walkno = -1;            // its number, from 0
    LineScan longscan;           // a long line being worked through in steps
    const Line* longline = nullptr;  // that line; null for none
    long guessedfrom = -1;       // the first line drawn from a guessed state; -1 for none
    bool gaveup = false;         // a walk toward a row stopped at its bound since the last pause
    bool complete = false;       // every line's start state is known
};

std::unordered_map<const Buffer*, Colouring> colourings;
unsigned changes = 0;  // counts the change notices: a line's text may have changed since it moved
unsigned moves = 0;    // counts those that linked, released or moved a line

IdleTask pausetask;   // works the states out, a step at a time
IdleTask redrawtask;  // shows the rows drawn from a guess again, once they are known

void redrawbuffer(const Buffer* bp) {
    for (Window* wp = wheadp; wp != nullptr; wp = wp->next)
        if (wp->buffer == bp)
            wp->flags |= WIN_HARD;
}

void forget(Colouring& c) {
    c.complete = false;
    c.states.clear();
    c.walkline = nullptr;
    c.longline = nullptr;
    c.guessedfrom = -1;
    c.gaveup = false;
}

std::string_view firstline(const Buffer* bp) {
    const Line* lp = bp->header->next;
    return lp == bp->header ? std::string_view() : ltext(lp).substr(0, 256);
}

void choose(Buffer* bp, Colouring& c) {
    std::string error;
    Syntax* syn = syntaxfor(bp->file_name, "", error);
    c.byname = syn != nullptr || !error.empty();
    if (!c.byname)
        syn = syntaxfor(bp->file_name, firstline(bp), error);
    if (syn != c.syn)
        forget(c);
    c.syn = syn;
    c.fault = error;
    c.chosen = true;
    c.chosenfor = bp->file_name;
    c.firstchanged = false;
}

// A buffer's colour, its syntax chosen again when its file's name changed
// or, when the name chose none, its first line.
Colouring& colouringof(Buffer* bp) {
    Colouring& c = colourings[bp];
    bool stale = !c.chosen || (!c.byhand && (c.chosenfor != bp->file_name || (c.firstchanged && !c.byname)));
    if (stale)
        choose(bp, c);
    else if (c.firstchanged && c.byname)
        c.firstchanged = false;
    return c;
}

// The number from the top (from 0) of the line where a change begins, as
// the lines were before it.
long placeline(const TextChange& ch) {
    if (ch.at.number.ref == LINE_FROM_TOP)
        return ch.at.number.number;
    long before = linecount(ch.buffer);
    switch (ch.shape) {
    case TextShape::NEWLAST:
    case TextShape::SPLIT: before -= 1; break;
    case TextShape::JOIN:
    case TextShape::DROPLAST: before += 1; break;
    case TextShape::LINES: before -= ch.lines; break;
    default: break;
    }
    return before - ch.at.number.number;
}

// The text of a line as a change within it leaves it. A deletion or an
// overwrite is published before its bytes move; inserted bytes stand in
// the line already.
std::string_view changedtext(const TextChange& ch, std::string& scratch) {
    std::string_view now = ltext(ch.after);
    if (!ch.inplace && ch.removed.empty())
        return now;
    size_t off = static_cast<size_t>(ch.at.offset);
    scratch.assign(now.substr(0, off));
    if (ch.inplace)
        scratch += ch.inserted;
    scratch += now.substr(std::min(now.size(), off + ch.removed.size()));
    return scratch;
}

// A change within one line, whose start state is known: the lines below
// need working out only when the line now ends in another state than the
// one the next line starts in. Returns whether they do.
bool bytesnotice(const TextChange& ch, Colouring& c, long n) {
    if (c.states.known(n) && static_cast<size_t>(ch.after->used) <= LONG_LINE && c.states.known(n + 1)) {
        static std::string scratch;
        if (lineend(*c.syn, c.states.get(n), changedtext(ch, scratch)) == c.states.get(n + 1))
            return false;
        redrawbuffer(ch.buffer);
    }
    c.states.changed(n);
    return true;
}

// Which task is due after a change or a walk that left work.
void wantpause() {
    if (syntaxbehind())
        idledue(pausetask, PAUSE_MS);
}

// Lines looked at above a window's top for the buffer's first line, before
// the window's own count of its top is asked for.
constexpr long TOP_LOOK = 1024;

// The number (from 0) of a window's top line: the window's own when it
// knows it; else found near the buffer's start, which costs no count of
// the buffer's lines.
long topline(Window* wp) {
    if (wp->top_number != 0)
        return wp->top_number - 1;
    const Line* head = wp->buffer->header;
    const Line* lp = wp->top_line;
    for (long n = 0; n < TOP_LOOK && lp != head; ++n, lp = lp->prev)
        if (lp->prev == head)
            return n;
    return topnumber(wp) - 1;
}

// The number (from 0) of the line a drawn row shows: rows come down a
// window in order, so mostly it is the last one's or the next.
long rownumber(const RowText& row) {
    static const Window* lastwp = nullptr;
    static const Line* lastline = nullptr;
    static long lastno = 0;
    static unsigned lastmoves = ~0u;
    if (lastwp == row.wp && lastmoves == moves && lastline != nullptr) {
        if (lastline == row.line)
            return lastno;
        if (lastline->next == row.line) {
            lastline = row.line;
            return ++lastno;
        }
    }
    Window* wp = const_cast<Window*>(row.wp);
    long n = topline(wp);
    const Line* lp = wp->top_line;
    for (const Line* head = wp->buffer->header; lp != row.line && lp != head; lp = lp->next)
        ++n;
    lastwp = row.wp;
    lastline = row.line;
    lastno = n;
    lastmoves = moves;
    return n;
}

// Line number `no` of a buffer: walked to from the nearest of the line
// above the frontier, a line whose number is known, and the first line.
Line* lineat(const Buffer* bp, Colouring& c, long no, Line* known, long knownno) {
    Line* lp = bp->header->next;
    long at = 0;
    if (c.walkline != nullptr && std::labs(c.walkno - no) < std::labs(at - no)) {
        lp = c.walkline;
        at = c.walkno;
    }
    if (known != nullptr && std::labs(knownno - no) < std::labs(at - no)) {
        lp = known;
        at = knownno;
    }
    for (; at < no; ++at)
        lp = lp->next;
    for (; at > no; --at)
        lp = lp->prev;
    return lp;
}

// Works the frontier down until line `to` (from 0) has a known start
// state or the last line has one (the states are then complete), or the
// bytes run out; lines longer than LONG_LINE only when `longlines`.
// Returns false when it stopped short.
bool walk(const Buffer* bp, Colouring& c, long to, Line* known, long knownno, size_t bytes, bool longlines) {
    long f = c.states.frontier();
    if (f > to)
        return true;
    const Line* head = bp->header;
    Line* lp = lineat(bp, c, f - 1, known, knownno);  // line f - 1, whose end state line f starts in
    size_t spent = 0;
    while (f <= to) {
        if (lp->next == head) {
            c.complete = true;
            break;
        }
        size_t used = static_cast<size_t>(lp->used);
        bool longline = used > LONG_LINE;
        // A long line goes a step at a time, begun in a step of its own.
        if (longline ? !longlines || spent > 0 : spent + used + LINE_COST > bytes)
            break;
        spent += longline ? bytes : used + LINE_COST;
        if (!longline && c.states.appending()) {
            // Lines never worked out: each follows the last, and nothing
            // is compared.
            if (to < LONG_MAX)
                c.states.reserve(to + 1);
            SyntaxState state = c.states.get(f - 1);
            for (;;) {
                state = lineend(*c.syn, state, ltext(lp));
                c.states.append(state);
                lp = lp->next;
                if (++f > to || lp->next == head)
                    break;
                used = static_cast<size_t>(lp->used);
                if (used > LONG_LINE || spent + used + LINE_COST > bytes)
                    break;
                spent += used + LINE_COST;
            }
            continue;
        }
        SyntaxState end;
        if (longline) {
            // Each step goes on from where the last one stopped.
            if (c.longline != lp) {
                scanbegin(*c.syn, c.states.get(f - 1), c.longscan);
                c.longline = lp;
            }
            scanon(*c.syn, c.longscan, ltext(lp), c.longscan.pos + STEP_BYTES, nullptr);
            if (c.longscan.pos < used)
                break;
            end = scanend(*c.syn, c.longscan);
            c.longline = nullptr;
        } else {
            end = lineend(*c.syn, c.states.get(f - 1), ltext(lp));
        }
        c.states.settle(end);
        for (long next = c.states.frontier(); f < next; ++f)
            lp = lp->next;
    }
    c.walkline = lp;
    c.walkno = c.states.frontier() - 1;
    return c.complete || c.states.frontier() > to;
}

// The classes of the line a row shows, as far as the row: kept for the
// next row of the same line.
struct LineColours {
    const Line* line = nullptr;     // the line; null for none
    unsigned changes = ~0u;         // the notices counted when it was coloured
    const Syntax* syn = nullptr;    // the syntax
    SyntaxState start = 0;          // the state the line began in
    size_t from = 0;                // where the spans begin
    LineScan scan;                  // how far it is coloured
    std::vector<ClassSpan> spans;   // the classes from `from` on
    bool ended = false;             // scan reached the line's end, and `end` holds the state after
    SyntaxState end = 0;
};
LineColours coloured;

const LineColours& colours(Syntax& syn, const RowText& row, SyntaxState start) {
    LineColours& lc = coloured;
    std::string_view text = ltext(row.line);
    if (lc.line != row.line || lc.changes != changes || lc.syn != &syn || lc.start != start ||
        lc.from > static_cast<size_t>(row.start)) {
        lc.line = row.line;
        lc.changes = changes;
        lc.syn = &syn;
        lc.start = start;
        lc.from = static_cast<size_t>(row.start);
        lc.spans.clear();
        lc.ended = false;
        scanbegin(syn, start, lc.scan);
    }
    if (!lc.ended && lc.scan.pos < text.size() && lc.scan.pos < static_cast<size_t>(row.end))
        scanon(syn, lc.scan, text, static_cast<size_t>(row.end), &lc.spans, lc.from);
    if (!lc.ended && lc.scan.pos >= text.size()) {
        lc.end = scanend(syn, lc.scan);
        lc.ended = true;
    }
    return lc;
}

// The state a row's line starts in: known, or worked out down to it, or
// failing that a guess: the state the line above ended in when it was
// coloured just before, else the nearest state known.
SyntaxState rowstart(Buffer* bp, Colouring& c, const RowText& row, long n) {
    if (!c.states.known(n) && !c.gaveup) {
        if (!walk(bp, c, n, row.line, n, WALK_BYTES, false))
            c.gaveup = true;
        wantpause();
    }
    if (c.states.known(n))
        return c.states.get(n);
    c.guessedfrom = c.guessedfrom < 0 ? n : std::min(c.guessedfrom, n);
    const LineColours& lc = coloured;
    if (lc.line == row.line->prev && lc.changes == changes && lc.ended && lc.syn == c.syn)
        return lc.end;
    return c.states.get(c.states.frontier() - 1);
}

void colourrow(const RowText& row) {
    if (!syntaxon || row.line == row.wp->buffer->header)
        return;
    Buffer* bp = row.wp->buffer;
    Colouring& c = colouringof(bp);
    Syntax* syn = c.syn;
    if (syn == nullptr)
        return;
    long n = rownumber(row);
    SyntaxState start = rowstart(bp, c, row, n);
    const LineColours& lc = colours(*syn, row, start);
    for (const ClassSpan& s : lc.spans) {
        int from = std::max(static_cast<int>(s.start), row.start);
        int to = std::min(static_cast<int>(s.end), row.end);
        if (from < to)
            facebytes(row, from, to, FACE_COMMENT + (s.cls - SYN_COMMENT));
    }
    // A line coloured to its end from a known state gives the next line's.
    if (lc.ended && c.states.known(n) && c.states.frontier() == n + 1)
        c.states.settle(lc.end);
}

// While rows drawn from a guess wait to be drawn again, a step leaves a
// moment between steps, so that the redraw, which waits for the command
// loop, gets its turn.
long pausestep() {
    syntaxstep();
    if (redrawtask.due != IDLE_OFF)
        return syntaxbehind() ? 1 : IDLE_OFF;
    return syntaxbehind() ? 0 : IDLE_OFF;
}

long redrawstep() {
    update(false);
    return IDLE_OFF;
}

// The buffers on the screen with states left to work out.
Buffer* behindbuffer() {
    for (Window* wp = wheadp; wp != nullptr; wp = wp->next) {
        Buffer* bp = wp->buffer;
        auto it = colourings.find(bp);
        if (it != colourings.end() && it->second.syn != nullptr && !it->second.complete)
            return bp;
    }
    return nullptr;
}

void setchoice(Buffer* bp, Syntax* syn) {
    Colouring& c = colourings[bp];
    forget(c);
    c.syn = syn;
    c.chosen = c.byhand = true;
    c.fault.clear();
    redrawbuffer(bp);
}

// The syntax names set-syntax completes, the name that colours nothing
// among them.
std::vector<std::string> syntaxchoices() {
    std::vector<std::string> names = syntaxnames();
    auto at = std::lower_bound(names.begin(), names.end(), NO_SYNTAX);
    if (at == names.end() || *at != NO_SYNTAX)
        names.insert(at, NO_SYNTAX);
    return names;
}

}  // namespace

void syntaxinit() {
    setnames(REPLY_SYNTAX, syntaxchoices);
    pausetask.step = pausestep;
    redrawtask.step = redrawstep;
    redrawtask.betweencommands = true;
    addrowpass(PASS_SYNTAX, colourrow);
    textobserve(syntaxnotice);
}

void syntaxnotice(const TextChange& ch) {
    ++changes;
    if (ch.shape != TextShape::BYTES || ch.after != ch.at.line)
        ++moves;
    auto it = colourings.find(ch.buffer);
    if (it == colourings.end())
        return;
    Colouring& c = it->second;
    switch (ch.shape) {
    case TextShape::FREED: colourings.erase(it); return;
    case TextShape::CHANGING: return;
    case TextShape::RESET:
        forget(c);
        c.chosen = c.byhand = false;
        return;
    default: break;
    }
    c.walkline = nullptr;
    c.longline = nullptr;
    if (ch.at.line == ch.buffer->header->next)
        c.firstchanged = true;
    if (!syntaxon || c.syn == nullptr)
        return;
    long n = placeline(ch);
    if (ch.shape == TextShape::BYTES && !bytesnotice(ch, c, n))
        return;
    c.complete = false;
    switch (ch.shape) {
    case TextShape::NEWLAST: c.states.inserted(std::max(n - 1, 0L), 1); break;
    case TextShape::SPLIT: c.states.inserted(n, 1); break;
    case TextShape::JOIN: c.states.removed(n, 1); break;
    case TextShape::DROPLAST:
        if (n > 0)
            c.states.removed(n - 1, 1);
        break;
    case TextShape::LINES: c.states.inserted(std::max(n - 1, 0L), ch.lines); break;
    default: break;
    }
    if (ch.shape != TextShape::BYTES)
        redrawbuffer(ch.buffer);
    wantpause();
}

bool syntaxstate(const Buffer* bp, long line, SyntaxState* state) {
    auto it = colourings.find(bp);
    if (it == colourings.end())
        return false;
    *state = it->second.states.get(line);
    return it->second.states.known(line);
}

bool syntaxbehind() { return syntaxon && behindbuffer() != nullptr; }

void syntaxstep() {
    Buffer* bp = syntaxon ? behindbuffer() : nullptr;
    if (bp == nullptr)
        return;
    Colouring& c = colourings[bp];
    walk(bp, c, LONG_MAX, nullptr, 0, STEP_BYTES, true);
    c.gaveup = false;
    if (c.guessedfrom >= 0 && c.states.frontier() > c.guessedfrom) {
        c.guessedfrom = -1;
        redrawbuffer(bp);
        idledue(redrawtask, 0);
    }
}

int setsyntaxon(bool on) {
    if (on && !syntaxon)
        for (auto& [bp, c] : colourings)
            forget(c);
    syntaxon = on;
    for (Window* wp = wheadp; wp != nullptr; wp = wp->next)
        wp->flags |= WIN_HARD;
    wantpause();
    return STATUS_TRUE;
}

int setsyntax(int, int) {
    std::string name;
    int s = mlreply("Syntax: ", name, STRING_SIZE, REPLY_SYNTAX);
    if (s != STATUS_TRUE)
        return s;
    if (name == NO_SYNTAX) {
        setchoice(curbp, nullptr);
        mlwrite("[No syntax]");
        return STATUS_TRUE;
    }
    std::string error;
    Syntax* syn = syntaxbyname(name, error);
    if (syn == nullptr) {
        if (error.empty())
            mlwrite("[No syntax %s]", name);
        else
            mlwrite("[%s]", error);
        return STATUS_FALSE;
    }
    setchoice(curbp, syn);
    wantpause();
    return STATUS_TRUE;
}

int describesyntax(int, int) {
    const Colouring& c = colouringof(curbp);
    const Syntax* syn = c.syn;
    std::string off = syntaxon ? "" : ", colour off";
    if (syn != nullptr)
        mlwrite("[Syntax %s%s]", syn->name, off);
    else if (!c.fault.empty())
        mlwrite("[No syntax: %s]", c.fault);
    else
        mlwrite("[No syntax%s]", off);
    return STATUS_TRUE;
}
