// Each buffer's history of changes, and the commands that take changes back
// and put them again. Every change the line primitives make comes to the
// history as a notice; a step is everything one command changed, and the
// command loop says where steps begin. A change is kept as its place, the bytes it removed and the
// bytes it inserted, so that it can be replayed either way through the
// same primitives.
#pragma once

#include <functional>
#include <string_view>

struct Buffer;
struct TextChange;

constexpr long UNDO_SIZE_DEFAULT = 32L << 20;
extern long undosize;  // $undosize: the bytes one buffer's history may hold; 0 records nothing

// The next change, in whatever buffer, begins a new step. The command loop
// calls it before each command typed (a paste is one command), and within
// a run of typed text where the keys typed one by one would begin one.
void undostep();
// The number of the step the next change goes into, for undojoin.
long undostepid();
// The running command's changes go into step `step` (a number undostepid
// gave) while that is still the current buffer's last step: two commands
// that make one change for the user, such as a yank and the yank-pop that
// turns it into an earlier kill, are one step to undo.
void undojoin(long step);
void undosetsize(long bytes);       // sets undosize, trimming every history to it
long undobytes(const Buffer* bp);   // the bytes the buffer's history holds
// Which state of its history the buffer's text is: one more for each step
// recorded or redone, one less for each undone; 0 before the first step.
long undostate(const Buffer* bp);
void undoforget(Buffer* bp);        // the text was replaced unrecorded: start afresh

// The observer of change notices that records them.
void undonotice(const TextChange& change);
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
