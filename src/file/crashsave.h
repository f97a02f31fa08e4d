// The emergency saves, when the editor must end at once (a terminating
// signal, a lost terminal, a crash).
#pragma once

#include <string_view>

// Notes the home directory, the last place an emergency file is tried.
void emergencyprepare();

// Writes every changed buffer to a new emergency file: name.save (then
// name.save.1, ...) beside its file, else vedra.save in the working
// directory, else in the home directory; a file that cannot take the
// whole text is removed and the next place tried. Only async-signal-safe
// calls and no allocation: the heap may be what failed.
void emergencysave();

// What the last emergencysave did, a line for each buffer ("vedra: saved
// buffer NAME in FILE"), the names' control bytes in their visible form.
std::string_view emergencyreport();

// For a crash: emergencysave, then its report on standard error.
void crashsave();
