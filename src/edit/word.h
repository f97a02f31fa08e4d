// Words: motion, case, deletion, and the wrap of the last word at the fill
// column.
#pragma once

#include <array>

#include "text/utf8.h"

// The ASCII word characters, looked up without a branch: typed text is
// judged a character at a time.
inline constexpr auto ASCII_WORD = [] {
    std::array<bool, 0x80> word{};
    for (int c = 0; c < 0x80; ++c)
        word[c] = isalnumchar({c, 1}) || c == '$' || c == '_';
    return word;
}();

// A word character: a letter, a digit, '$' or '_'.
inline bool wordchar(TextChar ch) { return ch.code < 0x80 ? ASCII_WORD[ch.code] : widealnumchar(ch); }
bool inword();

int forwword(int f, int n);
int backword(int f, int n);
int upperword(int f, int n);
int lowerword(int f, int n);
int capword(int f, int n);
int delfword(int f, int n);
int delbword(int f, int n);
int wrapword(int f, int n);
