// The syntax definitions on this system: one file NAME.syntax per language,
// found in the user's own directory ($XDG_CONFIG_HOME/vedra/syntax, by
// default ~/.config/vedra/syntax) and then in the directories the program
// names at start; a user's file of a name hides the others of that name.
// Files are read when first needed, and a definition is compiled when a
// buffer first uses it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct Syntax;

void addsyntaxdir(const std::string& dir);
std::string usersyntaxdir();

// The names of the definitions, sorted.
std::vector<std::string> syntaxnames();
// The definition of that name, read and compiled; null, with `error` set
// when it has faults (empty when there is no such definition).
Syntax* syntaxbyname(std::string_view name, std::string& error);
// The definition for a file: the first whose file patterns match the last
// component of its name, else the first that names the program of a "#!"
// first line; null when none is for it (or, with `error`, when the one
// that is has faults).
Syntax* syntaxfor(std::string_view filename, std::string_view firstline, std::string& error);
// The program a "#!" line runs ("python3" for "#!/usr/bin/env python3");
// empty when the line is no such line.
std::string interpreterof(std::string_view firstline);
// Forgets every definition read, so that the next use reads the
// directories again.
void syntaxforget();
