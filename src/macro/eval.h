// Values of the command language: tokens, variables and functions.
#pragma once

#include <string>
#include <string_view>

extern const char* const truem;   // "TRUE"
extern const char* const falsem;  // "FALSE"
extern const char* const errorm;  // "ERROR"

// Token types, by the token's first character.
constexpr int TOKEN_NONE = 0;
constexpr int TOKEN_ARG = 1;
constexpr int TOKEN_BUFFER = 2;
constexpr int TOKEN_VARIABLE = 3;
constexpr int TOKEN_ENV = 4;
constexpr int TOKEN_FUNCTION = 5;
constexpr int TOKEN_DIRECTIVE = 6;
constexpr int TOKEN_LABEL = 7;
constexpr int TOKEN_NUMBER = 8;
constexpr int TOKEN_STRING = 9;
constexpr int TOKEN_COMMAND = 10;

constexpr int NUM_USER_VARIABLES = 100;
constexpr int VARIABLE_NAME_MAX = 15;

struct UserVariable {
    std::string name;   // the name without its "%"; empty when the slot is free
    std::string value;  // the value
};

extern UserVariable uv[NUM_USER_VARIABLES];
extern int flickcode;  // the $flicker setting
extern int macbug;     // $debug: show each command line before it runs
extern int cmdstatus;  // $status: the status of the last command-line command

void varinit();
int gettyp(std::string_view token);
std::string getval(std::string_view token);
std::string gtusr(std::string_view name);
std::string gtenv(std::string_view name);
std::string gtfun(std::string_view name);
// The command language's number conversion: every digit counts, every '-'
// flips the sign, anything else is passed over; the result wraps to 32 bits.
int strtoint(std::string_view text);
// The value of a text read as strtoint reads it, for a size in bytes:
// beyond the 32 bits of an int, and held at LONG_MAX instead of wrapping.
long strtosize(std::string_view text);
std::string inttostr(long i);
// The truth of a value. (Named apart from std::stol, which argument-
// dependent lookup would otherwise pick for a std::string.)
bool stobool(std::string_view text);
int setvar(int f, int n);
