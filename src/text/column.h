// Display columns: how each character of a text shows on the screen and
// how wide it is. Every column computation (the cursor, the goal column,
// indentation, the redisplay, the mode line and the message line) asks
// here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/utf8.h"

constexpr int TAB_STOP = 8;     // a tab advances to the next multiple of this column
constexpr int ESCAPE_COLS = 4;  // a byte shown escaped: a backslash and three octal digits

// A byte that shows as '^' and a letter: a control character or DEL.
inline bool iscontrol(int c) { return c < 0x20 || c == 0x7F; }

// Whether a byte is a character that shows as itself in one column:
// printable ASCII, and outside UTF-8 mode the bytes from 0xA0 up.
inline bool plainbyte(int c) { return c < 0x80 ? !iscontrol(c) : !utf8mode && c >= 0xA0; }

// How a character that starts with a byte from 0x80 up shows.
enum CharForm {
    FORM_GLYPH,    // as itself, in its columns
    FORM_MARK,     // as itself in no column, drawn with the character before it
    FORM_ALONE,    // a mark with nothing before it to go with: drawn on a blank, one column
    FORM_ESCAPED,  // every byte escaped: a stray byte, a character that cannot be shown
};

struct CharShape {
    CharForm form;
    int len;   // bytes of the character
    int cols;  // columns it takes
};

// The shape of the character at text[off], whose byte is 0x80 or more:
// outside UTF-8 mode 0x80 to 0x9F are escaped (terminals may take them
// for controls) and 0xA0 to 0xFF show as themselves; in UTF-8 mode a
// character takes the columns wcwidth gives it, and a stray byte or a
// character that cannot be shown is escaped.
CharShape charshape(std::string_view text, size_t off);

// The columns the character at text[off] takes where a tab has no stop to
// go to (the mode line and the message line show it as ^I).
inline int charwidth(std::string_view text, size_t off) {
    int c = static_cast<unsigned char>(text[off]);
    if (plainbyte(c))
        return 1;
    if (c < 0x80)
        return 2;
    return utf8mode ? charshape(text, off).cols : ESCAPE_COLS;
}

// The display columns the character at text[off] takes when it starts at
// display column col: a tab reaches the next tab stop, a control character
// takes two, others as charwidth says. Inline: the redisplay asks for
// every character it draws.
inline int charcols(std::string_view text, size_t off, int col) {
    if (text[off] == '\t')
        return TAB_STOP - col % TAB_STOP;
    return charwidth(text, off);
}

// The display column after the character at text[off], which starts at col.
inline int nextcol(std::string_view text, size_t off, int col) { return col + charcols(text, off, col); }

// The display column at which offset off of a line's text starts.
int linecol(std::string_view text, size_t off);
// The offset of the first character of a line's text that does not end
// by display column col; the text's size when every one does.
size_t colcut(std::string_view text, int col);

// The columns a text takes on the message line.
int textcols(std::string_view text);

// The escaped form of a byte, ESCAPE_COLS characters: \351 for 0xE9.
void escapebyte(unsigned char c, char* out);

// The bytes that show the character at text[off] harmlessly where text
// goes to a terminal raw (standard error): a control character as '^' and
// a letter; a C1 control, and in a UTF-8 locale a byte that is no
// character, escaped byte by byte; any other character as itself. Writes
// at most VISIBLE_MAX bytes to out, returns how many, and moves off past
// the character. Safe in a signal handler.
constexpr int VISIBLE_MAX = 2 * ESCAPE_COLS;
int visiblechar(std::string_view text, size_t& off, char* out);
// A whole text in that form.
std::string visibletext(std::string_view text);
