#include "search/shown.h"

#include <algorithm>

#include "input/main.h"
#include "screen/face.h"
#include "screen/layout.h"
#include "search/scan.h"
#include "search/search.h"
#include "text/line.h"
#include "text/utf8.h"

bool hilite = true;

namespace {

struct Shown {
    bool on = false;     // matches are shown
    bool magic = false;  // as the compiled magic pattern
    bool atend = false;  // the match at dot ends at dot; else it begins there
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
void reach(long* breaks, long* bytes) {
    if (!shown.magic) {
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

// Faces the matches that show on a row: those that begin on its line
// before the row's end, or on the lines just above when a match may hold
// line breaks, from a bounded distance before the row.
void matchpass(const RowText& row) {
    if (!shown.on || !hilite)
        return;
    const Line* header = row.wp->buffer->header;
    long breaks, bytes;
    reach(&breaks, &bytes);
    Line* lp = row.line;
    for (long k = 0; k < breaks && lp->prev != header; ++k)
        lp = lp->prev;
    int off = lp == row.line ? std::max(0L, row.start - bytes) : std::max(0L, lp->used - bytes);
    off = static_cast<int>(charstart(ltext(lp), static_cast<size_t>(off)));
    for (;;) {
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

void showmatches(bool atend, bool plain) {
    thisflag |= CMD_SEARCH;
    Shown now{hilite && !pat.empty(), !plain && magicpattern(), atend};
    if (now.on || shown.on)
        redrawall();
    shown = now;
}

void hidematches() {
    if (shown.on)
        redrawall();
    shown.on = false;
}
