// Display columns: how wide each character of a text shows on the screen.
// Every column computation (the cursor, the goal column, indentation and
// the redisplay) asks here.
#pragma once

#include <cstddef>
#include <string_view>

constexpr int TAB_STOP = 8;  // a tab advances to the next multiple of this column

// A byte that shows as '^' and a letter: a control character or DEL.
inline bool iscontrol(int c) { return c < 0x20 || c == 0x7F; }

// The display columns the character at text[off] takes when it starts at
// display column col: a tab reaches the next tab stop, a control character
// takes two, any other byte one. Inline: the redisplay asks for every
// character it draws.
inline int charcols(std::string_view text, size_t off, int col) {
    int c = static_cast<unsigned char>(text[off]);
    if (c == '\t')
        return TAB_STOP - col % TAB_STOP;
    return iscontrol(c) ? 2 : 1;
}

// The display column after the character at text[off], which starts at col.
inline int nextcol(std::string_view text, size_t off, int col) { return col + charcols(text, off, col); }
