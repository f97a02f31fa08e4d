// Buffers whose files another program changed while they were being
// edited. The check costs one stat for each buffer on the screen; it runs
// when a key comes after a second or more without input (and in such a
// pause), after a shell command, when the editor is resumed or gets the
// focus back, and for a buffer when it comes on the screen. A buffer
// without unsaved changes is read again, dot kept on its line and column,
// the reading one step that undo takes back; one with changes is left as
// it is, with a message, and its save asks first.
#pragma once

struct TextChange;

constexpr long DISK_PAUSE_MS = 1000;  // input paused this long makes the files worth a look

// The check falls due as soon as the command loop waits for a command.
void diskcheckdue();
// Between commands: checks every buffer on the screen now; whether one's
// file had changed.
bool diskcheck();
// After a command: a buffer that came on the screen is checked, and the
// check falls due after a pause.
void diskcheckafter();
// Forgets a buffer that is released, so that a later one in its place is
// not taken for it.
void diskchecknotice(const TextChange& change);
