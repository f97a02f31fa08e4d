// The reader of syntax definition files.
//
// A definition is lines of fields separated by blanks; empty lines and
// lines whose first field begins with "#" are passed over. A rule's last
// field, its pattern, is the rest of the line with the blanks at its ends
// removed.
//
//   files GLOB...              file names it is for (matched on the last component)
//   interpreters NAME...       programs on a "#!" first line it is for
//   wordchars SET              what a keyword is made of besides the bytes
//                              beyond ASCII, as the inside of a bracket
//                              expression (default A-Za-z0-9_)
//   caseless                   keywords match in either case
//   context NAME [CLASS] [line]  begins a context; the first is where a file starts;
//                              "line": it ends with its line
//   match CLASS PATTERN        colours a match
//   push CLASS CONTEXT PATTERN colours it and enters the context
//   defer CLASS CONTEXT PATTERN colours it and enters the context on the next line
//   pop CLASS PATTERN          colours it and leaves the context
//   continue CLASS PATTERN     colours it; a match at the line's end keeps a line context
//   token CLASS PATTERN        colours a match in the text no rule matched
//   keywords CLASS WORD...     colours these words there
//   calls CLASS                colours there a word followed by "(" (blanks between)
//
// In the patterns of a context, %1 stands for the text that group 1 of the
// push or defer that entered it matched, taken literally; %% for "%".
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct Syntax;

// Reads a definition's text into `syn` (named `name`, read from `path`);
// false with `error` naming the path, the line and the fault.
bool readsyntax(std::string_view text, const std::string& name, const std::string& path, Syntax& syn,
                std::string& error);
// Reads only what a definition says it is for: its file patterns and
// interpreters, appended to those given.
void readheads(std::string_view text, std::vector<std::string>& files, std::vector<std::string>& interpreters);
