#include "search/shown.h"

#include <algorithm>
#include <string>

#include "core.h"
#include "input/main.h"
#include "screen/display.h"
#include "screen/face.h"
#include "screen/layout.h"
#include "search/scan.h"
#include "search/search.h"
#include "text/line.h"
#include "text/rows.h"
#include "text/utf8.h"

bool hilite = true;

namespace {

struct Shown {
    bool on = false;           // matches are shown
    bool magic = false;        // as the compiled magic pattern
    bool atend = false;        // the match at dot ends at dot; else it begins there
    std::string pattern;       // the pattern shown
    const Line* dot = nullptr; // dot's line when they were shown
    unsigned long stamp = 0;   // textstamp then
    long breaks = 0;           // the line breaks a match may hold
    long bytes = 0;            // and the bytes it may take, as far as looked back for one
    bool bytewise = false;     // a plain pattern found as its bytes are (ASCII, no line break, no case to fold)
};
Shown shown;

constexpr int LOOKBACK_MAX = 4096;  // bytes before a row looked at for a match reaching into it

// Every window is drawn again, with or without the matches.
void redrawall() {
    for (Window* wp = wheadp; wp != nullptr; wp = wp->next)
        wp->flags |= WIN_HARD;
}

bool magicpattern() { return (curbp->modes & MODE_MAGIC) && magical && mcpat[0].kind != PE_END; }

// The line breaks a match may hold, and the bytes it may take (at most
// LOOKBACK_MAX: a repeated element may take a line).
void reach(bool magic, long* breaks, long* bytes) {
    if (!magic) {
        *breaks = std::count(pat.begin(), pat.end(), '\n');
        *bytes = static_cast<long>(pat.size());
        return;
    }
    *breaks = 0;
    *bytes = 0;
    for (const PatternElement& pe : mcpat) {
        int kind = pe.kind & ~PE_REPEAT;
        if (pe.kind & PE_REPEAT)
            *bytes = LOOKBACK_MAX;
        else if (kind == PE_NOT_CLASS || kind == PE_CLASS || (kind == PE_CHAR && pe.value == '\n'))
            ++*breaks;
        *bytes += 4;
    }
    *bytes = std::min<long>(*bytes + *breaks, LOOKBACK_MAX);
}

// The match that begins at p, read forward; false for none. A line break
// into the buffer's header ends the text.
bool matchat(TextPos p, const Line* header, Match* m) {
    TextPos end = p;
    if (!shown.magic) {
        if (!readsforward(p, pat, searchcase(), header, &end))
            return false;
    } else {
        long saved = mclen;
        bool ok = amatch(mcpat.data(), SCAN_FORWARD, &end.line, &end.off);
        mclen = saved;
        if (!ok)
            return false;
    }
    *m = {p, end};
    return true;
}

// The bytes of line lp a match covers, when it covers some: it begins on
// lp or within `breaks` lines above, and ends on it or below.
bool coverage(const Match& m, const Line* lp, long breaks, int* from, int* to) {
    const Line* at = m.start.line;
    for (long k = 0; at != lp && k < breaks && at != m.end.line; ++k)
        at = at->next;
    if (at != lp)
        return false;
    *from = m.start.line == lp ? m.start.off : 0;
    *to = m.end.line == lp ? m.end.off : lp->used;
    return *from < *to || (m.start.line != lp && m.end.line != lp);
}

bool atdot(const Match& m) {
    TextPos dot{curwp->dot_line, curwp->dot_offset};
    return shown.atend ? m.end == dot : m.start == dot;
}

// The next offset from `off` on in a line where a match may begin, short
// of `end`: for a plain pattern the next byte that its first byte matches
// (both cases of a letter when folding), else the next character.
int nextcandidate(const Line* lp, int off, int end) {
    std::string_view text = ltext(lp);
    if (shown.magic || off >= end)
        return off;
    unsigned char first = static_cast<unsigned char>(pat[0]);
    const unsigned char* table = searchcase();
    char both[3] = {static_cast<char>(first), static_cast<char>(first), 0};
    if (table[first ^ 0x20] == table[first])
        both[1] = static_cast<char>(first ^ 0x20);
    size_t at = text.substr(0, static_cast<size_t>(end)).find_first_of(both, static_cast<size_t>(off));
    return at == std::string_view::npos ? end : static_cast<int>(at);
}

// Whether a plain pattern is found by its bytes alone.
bool bytewisepattern() {
    bool exact = (curbp->modes & MODE_EXACT) != 0;
    return std::all_of(pat.begin(), pat.end(), [exact](char c) {
        return c != '\n' && static_cast<unsigned char>(c) < 0x80 && (exact || upperc(c) == lowerc(c));
    });
}

// The matches of a pattern found by its bytes, on a row.
void facebytewise(const RowText& row) {
    std::string_view text = ltext(row.line).substr(0, static_cast<size_t>(row.end) + pat.size() - 1);
    int atdotoff = curwp->dot_line == row.line ? curwp->dot_offset : -1;
    size_t from = static_cast<size_t>(std::max(0L, row.start - static_cast<long>(pat.size()) + 1));
    for (size_t at; (at = text.find(pat, from)) != std::string_view::npos && at < static_cast<size_t>(row.end);
         from = at + pat.size()) {
        int end = static_cast<int>(at + pat.size());
        bool dotmatch = shown.atend ? end == atdotoff : static_cast<int>(at) == atdotoff;
        facebytes(row, std::max(static_cast<int>(at), row.start), std::min(end, row.end),
                  dotmatch ? FACE_MATCH_DOT : FACE_MATCH);
    }
}

// Faces the matches that show on a row: those that begin on its line
// before the row's end, or on the lines just above when a match may hold
// line breaks, from a bounded distance before the row.
void matchpass(const RowText& row) {
    if (!shown.on || !hilite)
        return;
    if (shown.bytewise) {
        facebytewise(row);
        return;
    }
    const Line* header = row.wp->buffer->header;
    long breaks = shown.breaks, bytes = shown.bytes;
    Line* lp = row.line;
    for (long k = 0; k < breaks && lp->prev != header; ++k)
        lp = lp->prev;
    int off = lp == row.line ? std::max(0L, row.start - bytes) : std::max(0L, lp->used - bytes);
    off = static_cast<int>(charstart(ltext(lp), static_cast<size_t>(off)));
    for (;;) {
        off = nextcandidate(lp, off, lp == row.line ? row.end : lp->used);
        if (lp == row.line && off >= row.end)
            return;
        Match m;
        if (matchat({lp, off}, header, &m)) {
            int from, to;
            bool covers = coverage(m, row.line, breaks, &from, &to);
            if (covers)
                facebytes(row, std::max(from, row.start), std::min(to, row.end), atdot(m) ? FACE_MATCH_DOT : FACE_MATCH);
            if ((covers && m.end.line != row.line) || m.end.line == header)
                return;  // it runs on past the row's line
            if (!(m.end == m.start)) {
                lp = m.end.line;
                off = m.end.off;
                continue;
            }
        }
        if (off < lp->used) {
            off = static_cast<int>(nextchar(ltext(lp), static_cast<size_t>(off)));
        } else {
            if (lp == row.line || lp->next == header)
                return;
            lp = lp->next;
            off = 0;
        }
    }
}

}  // namespace

void matchesinit() { addrowpass(PASS_MATCHES, matchpass); }

// The same matches of the same text shown again: only the rows of the
// match at dot, the old one and the new, are drawn again (a pattern that
// may hold a line break has its match at dot on more than one line).
void showmatches(bool atend, bool plain) {
    thisflag |= CMD_SEARCH;
    Shown now{hilite && !pat.empty(), !plain && magicpattern(), atend, pat, curwp->dot_line, textstamp};
    if (now.on) {
        reach(now.magic, &now.breaks, &now.bytes);
        now.bytewise = !now.magic && bytewisepattern();
    }
    bool same = now.on && shown.on && now.magic == shown.magic && now.atend == shown.atend &&
                now.pattern == shown.pattern && now.stamp == shown.stamp && now.breaks == 0;
    if (same) {
        redrawline(shown.dot);
        redrawline(now.dot);
    } else if (now.on || shown.on) {
        redrawall();
    }
    shown = std::move(now);
}

void hidematches() {
    if (shown.on)
        redrawall();
    shown.on = false;
}
