// Syntax colour in the buffers: each buffer's syntax, chosen by its file's
// name and first line or by hand; the start state of each of its lines,
// kept up to date from the change notices; the pass that gives the rows
// drawn the faces of their classes; and the steps, in the pauses between
// keys, that work the states out down to the end of the buffer.
//
// A row is coloured from its line's start state. A change marks the line
// after it; the lines below are worked out again only until one comes out
// in the state it had. When a row is drawn whose state is not known yet,
// the states are worked out down to it, as far as a bound allows; beyond
// that, the row is coloured from the nearest state known and drawn again
// once the pauses have worked its state out.
#pragma once

#include "syntax/syntax.h"

struct Buffer;
struct TextChange;

extern bool syntaxon;  // $syntax: colour for every buffer

// Registers the change observer, the row pass and the pause task.
void syntaxinit();
// The observer of the change notices.
void syntaxnotice(const TextChange& change);
// The state kept for line `line` (from 0) of a buffer; false when it is
// not known to be right yet. For tests.
bool syntaxstate(const Buffer* bp, long line, SyntaxState* state);
// Whether the pauses have states left to work out; for tests and the
// benchmarks, which run the steps themselves.
bool syntaxbehind();
// One step of that work: a bounded number of lines of one buffer.
void syntaxstep();
// Turns $syntax on or off, redrawing every window.
int setsyntaxon(bool on);

// Commands.
int setsyntax(int f, int n);       // set-syntax: chooses the current buffer's syntax by name
int describesyntax(int f, int n);  // describe-syntax: names it
