#include "text/notice.h"

#include <algorithm>
#include <cstdlib>

#include "text/line.h"

namespace {

constexpr int OBSERVERS_MAX = 8;
TextObserver observers[OBSERVERS_MAX];
int observercount = 0;

constexpr long UP_FIRST = 32;  // lines looked at above a line before walking both ways

// The number of a line of the current buffer, from the line whose number is
// known or from an end, whichever is nearest. Changes mostly come after the
// last one, so the lines just above are looked at first; then the walk goes
// both ways at once, so it is as long as the distance to the nearest of the
// three.
[[gnu::noinline]] LineNumber numberline(const Buffer* bp, Line* lp) {
    const TextPlace& k = bp->numbered;
    Line* const known = k.line;
    Line* const head = bp->header;
    auto fromknown = [&k](long d) { return LineNumber{k.number.ref, k.number.number + (k.number.ref == LINE_FROM_TOP ? d : -d)}; };
    if (lp == head)
        return {LINE_FROM_BOTTOM, 0};
    Line* up = lp;
    for (long d = 1; d <= UP_FIRST; ++d) {
        up = up->prev;
        if (up == head)  // the header above the first line, not the one below the last
            return {LINE_FROM_TOP, d - 1};
        if (up == known)
            return fromknown(d);
    }
    Line* down = lp;
    for (long d = 1;; ++d) {
        up = up->prev;
        down = down->next;
        if (up == head)
            return {LINE_FROM_TOP, UP_FIRST + d - 1};
        if (up == known)
            return fromknown(UP_FIRST + d);
        if (down == known)
            return fromknown(-d);
        if (down == head)
            return {LINE_FROM_BOTTOM, d};
    }
}

// The number of the line where a change leaves its place: the lines above
// the change keep their numbers from the top, those below it from the
// bottom.
LineNumber endnumber(const TextChange& c) {
    LineNumber n = c.at.number;
    bool top = n.ref == LINE_FROM_TOP;
    switch (c.shape) {
    case TextShape::NEWLAST: n.number += top ? 0 : 1; break;
    case TextShape::SPLIT: n.number += top ? 1 : 0; break;
    case TextShape::JOIN:
    case TextShape::DROPLAST: n.number -= top ? 0 : 1; break;
    case TextShape::LINES: n.number += top ? c.lines : 0; break;
    default: break;
    }
    return n;
}

}  // namespace

void textobserve(TextObserver observer) {
    for (int i = 0; i < observercount; ++i)
        if (observers[i] == observer)
            return;
    if (observercount < OBSERVERS_MAX)
        observers[observercount++] = observer;
}

// The observers hear the change first; then the end of the change is where
// the next line number is counted from.
void textpublish(const TextChange& change) {
    for (int i = 0; i < observercount; ++i)
        observers[i](change);
    switch (change.shape) {
    case TextShape::CHANGING:
    case TextShape::FREED: break;
    case TextShape::RESET: change.buffer->numbered = TextPlace{}; break;
    default: change.buffer->numbered = changeend(change); break;
    }
}

TextPlace textplace(Line* lp, int offset) { return {lp, offset, numberof(curbp, lp)}; }

LineNumber numberof(const Buffer* bp, Line* lp) {
    const TextPlace& k = bp->numbered;
    return lp == k.line ? k.number : numberline(bp, lp);
}

TextPlace changeend(const TextChange& c) {
    TextPlace end{c.after, c.at.offset, endnumber(c)};
    switch (c.shape) {
    case TextShape::BYTES: end.offset += static_cast<int>(c.inserted.size()); break;
    case TextShape::NEWLAST: end.offset = static_cast<int>(c.inserted.size()); break;
    case TextShape::SPLIT:
    case TextShape::LINES: end.line = c.at.line; end.offset = 0; break;
    case TextShape::DROPLAST: end.offset = 0; break;
    default: break;
    }
    return end;
}

Line* numberedline(const LineNumber& n) {
    Line* head = curbp->header;
    Line* lp = n.ref == LINE_FROM_TOP ? head->next : head;
    long steps = n.ref == LINE_FROM_TOP ? n.number : -n.number;  // lines forward
    const TextPlace& k = curbp->numbered;
    if (k.line != nullptr && k.number.ref == n.ref) {
        long fromknown = n.ref == LINE_FROM_TOP ? n.number - k.number.number : k.number.number - n.number;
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

Line* lineat(long index) {
    Line* lp = numberedline({LINE_FROM_TOP, std::max(index, 0L)});
    return lp != nullptr ? lp : curbp->header;
}

// A number from the bottom counts the lines up to the top as well.
long lineindex(const Buffer* bp, Line* lp) {
    LineNumber n = numberof(bp, lp);
    if (n.ref == LINE_FROM_TOP)
        return n.number;
    long above = 0;
    for (const Line* l = lp->prev; l != bp->header; l = l->prev)
        ++above;
    return above;
}

void textnumbered(Line* lp, const LineNumber& n) { curbp->numbered = {lp, 0, n}; }

void textlinesapart(Line* from, Line* to, long lines) {
    const TextPlace& k = curbp->numbered;
    if (k.line == from && from != to)
        textnumbered(to, {k.number.ref, k.number.number + (k.number.ref == LINE_FROM_TOP ? lines : -lines)});
}
