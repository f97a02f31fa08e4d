// Each buffer's history of changes, and the commands that take changes back
// and put them again. The line primitives record every change they make; a
// step is everything one command changed, and the command loop says where
// steps begin. A change is kept as its place, the bytes it removed and the
// bytes it inserted, so that it can be replayed either way through the
// same primitives.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

struct Buffer;
struct Line;

constexpr long UNDO_SIZE_DEFAULT = 32L << 20;
extern long undosize;  // $undosize: the bytes one buffer's history may hold; 0 records nothing

// The next change, in whatever buffer, begins a new step. The command loop
// calls it before each command typed (a paste is one command), and within
// a run of typed text where the keys typed one by one would begin one.
void undostep();
void undosetsize(long bytes);       // sets undosize, trimming every history to it
long undobytes(const Buffer* bp);   // the bytes the buffer's history holds
// Which state of its history the buffer's text is: one more for each step
// recorded or redone, one less for each undone; 0 before the first step.
long undostate(const Buffer* bp);
void undoforget(Buffer* bp);        // the text was replaced unrecorded: start afresh

// The place of a change about to be made in the current buffer, taken
// before the change, while the lines are still as they were. Made and read
// by the history only.
struct History;
struct UndoSpot {
    History* history = nullptr;  // the current buffer's; null: the change is not recorded
    Line* line = nullptr;
    int offset = 0;
    int ref = 0;                 // the end of the buffer that `number` counts from
    long number = 0;             // the line's distance from that end
};

UndoSpot undospot(Line* lp, int offset);
// Line `to` of the current buffer stands `lines` lines after `from`
// (before, when negative), as a scan that went from one to the other
// counted: a change at `to` then needs no walk to find its line's number.
void undolinesapart(Line* from, Line* to, long lines);
// After an insertion at the spot, of bytes of which `breaks` are line
// breaks; dot stands just after them. `lineafter`: the bytes went into a
// new last line, made for them.
void undoinserted(const UndoSpot& at, std::string_view bytes, long breaks, bool lineafter);
// The same for bytes without line breaks, recorded as steps: a new step
// begins at each of the offsets `steps` within them.
void undoinsertedsteps(const UndoSpot& at, std::string_view bytes, const std::vector<size_t>& steps, bool lineafter);
// The same for the whole lines from `first` up to `end`, inserted before
// the spot's line: their text is copied only when the history keeps it.
void undoinsertedlines(const UndoSpot& at, const Line* first, const Line* end, long breaks);
// Before (within one line) or after (a line break) a deletion at the spot,
// of bytes of which `breaks` are line breaks; `now` is the line that holds
// the spot after it.
void undodeleted(const UndoSpot& at, std::string_view bytes, long breaks, Line* now);
// Before bytes at the spot are overwritten in place by as many others.
void undooverwrote(const UndoSpot& at, std::string_view was, std::string_view now);
// The current buffer, marked unchanged, is about to change: its text is
// what its file holds.
void undounchanged();
// The current buffer's text was just written to its file: the next change
// begins a new step, so that undo can come back to the text saved.
void undosaved();
// After a command: a buffer marked unchanged is at its saved text, and one
// marked changed whose history stands at the saved text again is not
// changed (the command changed nothing, or undid what was changed).
void undosettle();
// Runs `rewrite`, which replaces the current buffer's whole text without
// the line primitives (reading a file into it), and records it as one
// change; returns what `rewrite` returns.
int undorewrite(const std::function<int()>& rewrite);

int undo(int f, int n);
int redo(int f, int n);
