// The emergency save of a crash, run from a signal handler.
#pragma once

// Writes every changed buffer to a new emergency file named as the
// ordinary emergency save names it (name.save, name.save.1, ...; vedra.save
// for a buffer without a file or whose directory refuses) and reports each
// on standard error. Only async-signal-safe calls, no allocation: the heap
// may be what failed.
void crashsave();
