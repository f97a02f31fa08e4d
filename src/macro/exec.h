// Command lines: reading their tokens, and answering prompts from them.
#pragma once

#include <string>
#include <string_view>

#include "input/history.h"

constexpr int NUM_MACROS = 40;  // numbered macros, "[Macro 01]" to "[Macro 40]"

extern int clexec;            // prompts take their answers from the command line
extern const char* execstr;   // read position in the command line being executed

struct Buffer;

extern int execlevel;        // nesting depth of if directives being skipped
extern std::string golabel;  // the label of the last go directive
extern int mstore;           // lines are being stored into a macro
extern Buffer* bstore;       // the buffer receiving them

const char* token(const char* src, std::string& tok);
int docmd(const std::string& cline);
int dobuf(Buffer* bp);
int dofile(const std::string& fname);
int namedcmd(int f, int n);
int execcmd(int f, int n);
int storemac(int f, int n);
int execbuf(int f, int n);
int execfile(int f, int n);
int cbuf(int f, int n, int bufnum);
template <int N>
int cbufn(int f, int n) {
    return cbuf(f, n, N);
}
int nextarg(std::string_view prompt, std::string& buf, int size, int eolchar, ReplyKind kind = REPLY_PLAIN);
int macarg(std::string& buf);
