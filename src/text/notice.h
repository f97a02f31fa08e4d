// Change notices. The line primitives publish each change they make to a
// buffer's text once, as it is made, to the observers registered at start
// (the undo history, the recovery journal, the positions kept in windows
// and buffers); each observer takes what it needs from the notice alone.
//
// When a notice comes, the lines are linked as after the change and the
// bytes it inserted stand in them, while every line it released and every
// byte it removed can still be read: a line goes only after its notice,
// and bytes deleted within a line move only after theirs. So an observer
// may compare the notice's line pointers with its own, and read `removed`
// and `inserted`, but reads no line's text beyond what the notice names.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

struct Buffer;
struct Line;

// A line's number counts the lines between it and one end of its buffer:
// from the top, the lines above it; from the bottom, the lines from it down
// to the header (the header itself is 0). A change keeps the numbers from
// the top of the lines above it and those from the bottom of the lines
// below it, so a number near either end is cheap to find and to keep.
constexpr int LINE_FROM_TOP = 0;
constexpr int LINE_FROM_BOTTOM = 1;

struct LineNumber {
    int ref = LINE_FROM_TOP;  // the end counted from
    long number = 0;          // the distance from it
};

// A place in the current buffer and its line's number.
struct TextPlace {
    Line* line = nullptr;
    int offset = 0;
    LineNumber number;
};

// How a change moved the lines. The place is where the change begins.
enum class TextShape {
    BYTES,     // bytes within the place's line, whose block is now `after` (the same, or a larger copy)
    NEWLAST,   // at the header, a new last line `after` made for the inserted bytes; a line break follows them
    SPLIT,     // the place's line broken at the offset: its head is the new line `after` above it
    JOIN,      // the place's line, at its end, and the line `joined` after it made one: `after`
    DROPLAST,  // the empty last line (the place's) removed; `after` is the header
    LINES,     // `lines` whole lines, from `after` on, inserted before the place's line (at offset 0)
    MOVED,     // no text changed: the place's line (at offset 0) now lives in the block `after`
    CHANGING,  // the buffer, marked unchanged, is about to change: no text moved yet
    RESET,     // the buffer's whole text was emptied, not through the primitives; `after` is its header
    FREED,     // the buffer is about to be released
};

struct TextChange {
    Buffer* buffer = nullptr;
    TextShape shape = TextShape::BYTES;
    TextPlace at{};                // the place, as it was before the change
    std::string_view removed{};    // the bytes removed at the place; a line break is '\n'
    std::string_view inserted{};   // the bytes inserted there (LINES: none, the lines hold them)
    bool inplace = false;          // BYTES: as many bytes written over these where they stood
    Line* after = nullptr;         // as the shape says
    Line* joined = nullptr;        // JOIN: the second line, released after the notice
    long lines = 0;                // LINES: how many
    const std::vector<size_t>* steps = nullptr;  // offsets within `inserted` where typing them key by key begins undo steps
};

using TextObserver = void (*)(const TextChange& change);

// Registers an observer; each once, in the order they are to hear changes.
void textobserve(TextObserver observer);
// Gives a change to every observer. The primitives, and the few places that
// replace a buffer's text wholesale, call it.
void textpublish(const TextChange& change);

// A place in the current buffer, numbered, before a change there. Walks
// only from the line where the last change ended, or from an end,
// whichever is nearest.
TextPlace textplace(Line* lp, int offset);
// The number of a line of a buffer, found the same way.
LineNumber numberof(const Buffer* bp, Line* lp);
// Where the change leaves its place: after the bytes it inserted (NEWLAST:
// at the new line's end, before its line break), numbered.
TextPlace changeend(const TextChange& change);
// The line of the current buffer with that number; null when there is none.
Line* numberedline(const LineNumber& n);
// Line `index` (from 0) of the current buffer; its header past the end.
Line* lineat(long index);
// The index from the top (0 for the first line) of a line of a buffer,
// the header's being the count of lines.
long lineindex(const Buffer* bp, Line* lp);
// Line `lp` of the current buffer has number `n`, as a walk that found it
// knows: the next numbers are counted from it.
void textnumbered(Line* lp, const LineNumber& n);
// Line `to` of the current buffer stands `lines` lines after `from`
// (before, when negative), as a scan that went from one to the other
// counted: a change at `to` then needs no walk to find its line's number.
void textlinesapart(Line* from, Line* to, long lines);
