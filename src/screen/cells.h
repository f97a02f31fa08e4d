// How text shows as screen cells: the one renderer of text rows, mode
// lines and the message line. It says what cells a character makes; where
// they go is the caller's.
#pragma once

#include <string_view>

#include "core.h"
#include "screen/display.h"
#include "text/column.h"

constexpr Cell BLANK = cellof(' ');
constexpr Cell RIGHT_HALF{};  // the second column of a wide character

// Adds a combining mark's bytes to a cell when they all fit; a mark that
// does not fit is left out whole, so that no character is ever cut.
void cellappend(Cell& c, std::string_view bytes);

// Whether terminals disagree on how many columns a cell's character takes:
// one joined to the next (a zero-width joiner), a presentation selector, a
// skin tone, a keycap, a flag's regional indicator or a tag. Such a cell
// is drawn so that the row comes out right whatever the terminal counted.
bool disputedcell(const Cell& c);

// Sends the cells of the character at text[off], which starts at display
// column col, to a sink: sink.cell(cell, cols) for a cell of one or two
// columns, sink.mark(bytes) for a combining mark drawn with the cell
// before it. A tab shows as blanks to its tab stop where `tabstops`, else
// (the mode line, the message line) as '^' and 'I', as every control
// character shows; a byte that is no character shows escaped. Returns the
// offset after the character. Inline: the redisplay asks for every
// character it draws.
template <typename Sink>
size_t charcells(std::string_view text, size_t off, int col, bool tabstops, Sink& sink) {
    int c = static_cast<unsigned char>(text[off]);
    if (plainbyte(c)) {
        sink.cell(cellof(static_cast<char>(c)), 1);
        return off + 1;
    }
    if (c < 0x80) {
        if (c == '\t' && tabstops) {
            for (int cols = charcols(text, off, col); cols > 0; --cols)
                sink.cell(BLANK, 1);
        } else {
            sink.cell(cellof('^'), 1);
            sink.cell(cellof(static_cast<char>(ctrlchar(c))), 1);
        }
        return off + 1;
    }
    CharShape sh = charshape(text, off);
    std::string_view bytes = text.substr(off, sh.len);
    Cell cell = sh.form == FORM_ALONE ? BLANK : Cell{};
    switch (sh.form) {
    case FORM_ESCAPED:
        for (unsigned char b : bytes) {
            char shown[ESCAPE_COLS];
            escapebyte(b, shown);
            for (char e : shown)
                sink.cell(cellof(e), 1);
        }
        break;
    case FORM_MARK:
        sink.mark(bytes);
        break;
    case FORM_ALONE:
    case FORM_GLYPH:
        cellappend(cell, bytes);
        sink.cell(cell, sh.form == FORM_ALONE ? 1 : sh.cols);
        break;
    }
    return off + sh.len;
}
