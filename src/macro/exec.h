// Command lines: reading their tokens, and answering prompts from them.
#pragma once

#include <string>
#include <string_view>

extern int clexec;            // prompts take their answers from the command line
extern const char* execstr;   // read position in the command line being executed

const char* token(const char* src, std::string& tok);
int nextarg(std::string_view prompt, std::string& buf, int size, int eolchar);
int macarg(std::string& buf);
