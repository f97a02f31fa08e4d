#include "text/positions.h"

#include <algorithm>

#include "text/line.h"

namespace {

// A position within the bytes that a change replaced keeps its offset as
// far as the new bytes reach; one after them shifts with the text after.
void followbytes(const TextChange& c, Line*& lp, int& off) {
    int d = c.at.offset;
    auto removed = static_cast<int>(c.removed.size());
    auto inserted = static_cast<int>(c.inserted.size());
    lp = c.after;
    if (off > d + removed)
        off += inserted - removed;
    else if (off > d)
        off = std::min(off, d + inserted);
}

// A dot or mark on a line the change touched.
void follow(const TextChange& c, Line*& lp, int& off) {
    if (lp == nullptr)
        return;
    switch (c.shape) {
    case TextShape::BYTES:
    case TextShape::MOVED:
        if (lp == c.at.line)
            followbytes(c, lp, off);
        break;
    case TextShape::SPLIT:
        if (lp == c.at.line) {
            if (off < c.at.offset)
                lp = c.after;
            else
                off -= c.at.offset;
        }
        break;
    case TextShape::JOIN:
        if (lp == c.at.line) {
            lp = c.after;
        } else if (lp == c.joined) {
            lp = c.after;
            off += c.at.offset;
        }
        break;
    case TextShape::DROPLAST:
    case TextShape::RESET:
        if (lp == c.at.line || c.shape == TextShape::RESET) {
            lp = c.after;
            off = 0;
        }
        break;
    default: break;
    }
}

// A window's top line: the line that now holds the start of its text, or
// for an empty window the new last line.
void followtop(const TextChange& c, Line*& lp) {
    switch (c.shape) {
    case TextShape::LINES:
    case TextShape::CHANGING:
    case TextShape::FREED: break;
    case TextShape::JOIN:
        if (lp == c.at.line || lp == c.joined)
            lp = c.after;
        break;
    default:
        if (lp == c.at.line || c.shape == TextShape::RESET)
            lp = c.after;
        break;
    }
}

}  // namespace

// Emptied, a buffer's text is its header alone (the change's `after`):
// every window on it shows the header, and the buffer's saved mark is gone.
void positionsfollow(const TextChange& c) {
    Buffer* bp = c.buffer;
    for (Window* wp = wheadp; wp != nullptr; wp = wp->next) {
        if (wp->buffer != bp)
            continue;
        followtop(c, wp->top_line);
        follow(c, wp->dot_line, wp->dot_offset);
        follow(c, wp->mark_line, wp->mark_offset);
    }
    follow(c, bp->dot_line, bp->dot_offset);
    follow(c, bp->mark_line, bp->mark_offset);
    if (c.shape == TextShape::RESET)
        bp->mark_line = nullptr;
}
