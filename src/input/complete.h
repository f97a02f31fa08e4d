// Completion of file names and buffer names in prompts, and the window
// that lists the names a reply may become.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The names a typed reply may complete to, and what it completes to: the
// one name, or the longest beginning that several share (cut at a whole
// character).
struct Completion {
    std::vector<std::string> names;  // sorted; a directory's with a '/' after it
    std::string common;              // the longest beginning of them all
};

// File names: the entries of the directory the reply names so far (the
// current one when it names none) that begin as its last component does;
// those that begin with '.' only when it does. A leading "~/" stands for
// the home directory and stays in the names.
Completion completefile(std::string_view typed);
// The names of the buffers that begin with the reply, internal ones aside.
Completion completebuffer(std::string_view typed);
// For replies of another kind, the names a module gives for it (syntax
// names), those that begin with the reply; none when no module gives any.
void setnames(int kind, std::vector<std::string> (*names)());
Completion completenames(int kind, std::string_view typed);
// Whether replies of a kind complete on a tab.
bool completes(int kind);

// A file name with a leading "~/" made the home directory's.
std::string expandhome(std::string_view name);

// Shows names in a window other than the current one (the current one
// split when it is alone), the prompt going on; false when there is no
// room for one. Asked again for the same names, it shows the next
// windowful of them, and their start again after their end.
bool showcompletions(const std::vector<std::string>& names);
// Puts the windows back as they were before showcompletions.
void hidecompletions();
