// The layout of a window's text rows: each screen row is the part of a
// line that text/rows.h says it shows, drawn into cells after the
// line-number gutter, and then given to the passes that re-face its cells
// (search matches, syntax classes). Also the way back from a screen
// position to the text it shows.
#pragma once

#include "text/rows.h"

// A text row as a pass sees it, just drawn.
struct RowText {
    const Window* wp;  // the window
    int row;           // its screen row
    Line* line;        // the line it shows
    int start;         // the first byte of the line the row shows
    int end;           // the byte after the last it shows
};

// A pass over a drawn row: it re-faces cells with facebytes. Passes run
// in their order, lowest first, so that a later one (the matches) wins
// over an earlier (syntax); each is given only the rows on the screen.
using RowPass = void (*)(const RowText& row);
constexpr int PASS_SYNTAX = 10;
constexpr int PASS_MATCHES = 20;
void addrowpass(int order, RowPass pass);
// Gives the cells of a row that show bytes from..to of its line a face.
void facebytes(const RowText& row, int from, int to, int face);

// How a row is drawn: its screen row, the row of text, the number its
// gutter shows (0: none, a continuation row or the buffer's end), and for
// the dot row scrolled sideways the line column at its left edge.
struct RowDraw {
    int row;          // screen row
    RowSpan span;     // what it shows
    long number;      // the line number in the gutter; 0 for a blank gutter
    int left = 0;     // sideways scroll: the line column shown first (0: none)
    int gutter = -1;  // the gutter's width, when the caller knows it; -1: found here
};
// Draws a window's text row into the virtual screen and runs the passes.
// A row scrolled sideways starts from the window's left place when that
// lies before its left edge, and remembers the place it found there.
void layoutrow(Window* wp, const RowDraw& d);
// Draws a row of a window that shows nothing: past the buffer's end.
void blankrow(const Window* wp, int row);

// Writes a text on the mode line of screen row `row` from column col, in
// the mode line's face, as far as the row goes ('$' in its last column
// when the text goes on); returns the column after it.
int modetext(int row, int col, std::string_view text);

// What a screen position shows.
struct ScreenPlace {
    Window* wp;     // the window; null on the message line
    bool modeline;  // the window's mode line
    Line* line;     // the line shown there (a text row); the header below the buffer's end
    int offset;     // the character there: on the gutter the line's start,
                    // beyond a row's text the row's last character (the line's end on its last row)
};
// The window and text at screen row `row`, column `col`, as the last
// update laid them out; false off the screen.
bool screenplace(int row, int col, ScreenPlace* out);
