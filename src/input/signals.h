// Signals and the abort key while the editor runs. The handlers only set
// flags (and wake the key reader's wait); the key reader acts on them
// before it waits for a key, and long commands through interrupted().
#pragma once

// Installs the handlers. Terminating signals (hangup, termination,
// interrupt and quit from kill, the user and timer signals, the CPU limit
// and the rest) save every changed buffer and exit with status 1; a crash
// (a bad address, an illegal instruction, a failed abort) saves what it can
// with async-signal-safe calls alone and ends by the signal; a stop hands
// the terminal back first; a changed window size is followed.
void catchsignals();

// Acts on the signals that arrived: a terminating one saves and exits, a
// stop suspends the editor until it continues, a continued editor or a new
// window size gets its screen again, repainted once.
void actonsignals();

// Waits for a child process (a shell command) to end and returns its wait
// status, -1 when it cannot be waited for. A terminating signal that comes
// meanwhile does not wait for it: the child gets the signal too, as a
// shell passes it on, and the changed buffers are saved at once.
int waitchild(int pid);

// For loops that may run long: true when the user typed the abort key,
// which is then taken from the input with the keys typed before it. A
// terminating signal saves and exits from here, a stop suspends. Cheap
// enough for every step: a count and a flag test; the input is looked at
// only every few thousand steps. A step that does much work (a yank of a
// long text) counts as the `steps` it weighs.
bool interrupted(long steps = 1);

// "suspend-editor": stops the editor as a stop signal does (the terminal
// handed back, the screen repainted when it goes on); refused in
// restricted mode.
int suspendeditor(int f, int n);
