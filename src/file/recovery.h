// Recovery data: for every buffer with a file name and unsaved changes, a
// copy of its text and a journal of its changes since, in the state
// directory, written in the pauses between keys (a second after the last
// change, two at most after the first one not written), so that a kill, a
// crash or a power cut loses at most the last two seconds of work. After
// the copy, a write costs what the changes cost; a fresh copy is made when
// the journal has grown larger than the text.
#pragma once

#include <string>

struct Buffer;
struct TextChange;

extern bool recoveryon;  // $recovery: recovery data is kept

// The observer of change notices that journals them.
void recoverynotice(const TextChange& change);
// Turns recovery data on or off; off removes what this editor wrote.
void recoveryset(bool on);
// The buffer was saved: its recovery data goes, with what earlier sessions
// left for its file and the user kept for later.
void recoverysaved(Buffer* bp);
// A normal exit: the recovery data of every buffer goes.
void recoveryend();
// For the emergency saves: removes the buffer's recovery data by one
// unlink of a name made beforehand, so it is safe in a signal handler.
void recoverydropsafe(const Buffer* bp);
// The recovery file of the buffer as written so far; empty for none.
std::string recoverypath(const Buffer* bp);
// While a copy of the buffer's text is being made, the lines before the
// next one to copy; -1 when none is being made.
long recoverycopying(const Buffer* bp);

// The buffer's recovery data is to be the file `path`, which it was
// recovered from: its first copy replaces that. `target` is its file's
// canonical path.
void recoveryadopt(Buffer* bp, const std::string& target, const std::string& path);
// An earlier session's data for the buffer's file, which the user keeps
// for later: it stays until the buffer is saved.
void recoverykeep(Buffer* bp, const std::string& path);

// After a file was read into the current buffer for the user: recovery
// data that an editor still running keeps for the file opens the buffer in
// VIEW mode; data that one no longer running left is offered back with a
// question (none in restricted mode or without a terminal: the data is
// kept). Returns whether the buffer now holds recovered text.
bool recoveryoffer();
