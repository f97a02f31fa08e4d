// Where a window's screen rows begin: the geometry of lines on rows that
// the redisplay, the motion commands and the window commands share. A line
// takes one row, or in SOFTWRAP mode as many as it needs at the width the
// text of a row has: a row breaks after the last space (or tab) that fits,
// else before the first character that does not, never inside a
// character, so that a wide character that does not fit goes whole to the
// next row. In NUMBER mode a gutter of line numbers takes the first
// columns of every row.
#pragma once

#include "text/line.h"

extern int rowcols;  // the columns of a screen row: the display keeps it at the screen's width

// One screen row of a window: the part of a line it shows. The buffer's
// header line has one row of its own, the one below the last line, where
// dot at the end of the buffer is.
struct RowSpan {
    Line* line;   // the line
    int start;    // the offset where the row begins
    int end;      // the offset where the next row of the line begins; the line's length on its last row
    int col;      // the line's own display column at start
    int endcol;   // and at end
    bool last;    // the line's last row, which holds the line's end too
};

inline bool samerow(const RowSpan& a, const RowSpan& b) { return a.line == b.line && a.start == b.start; }
// Whether offset off of the row's line is on the row.
inline bool rowholds(const RowSpan& r, int off) { return off >= r.start && (off < r.end || r.last); }

bool softwraps(const Window* wp);
// The columns of the line-number gutter: the digits of the buffer's last
// line's number and a blank, in NUMBER mode; 0 otherwise. A row keeps one
// column for text at least.
int gutterwidth(const Window* wp);
int textwidth(const Window* wp);  // the columns a row has for text

// The row that begins at `start` of a line, where the line's column is col.
RowSpan rowat(const Window* wp, Line* lp, int start, int col);
RowSpan firstrow(const Window* wp, Line* lp);
RowSpan lastrow(const Window* wp, Line* lp);
// The row of a line that holds offset off (rowholds).
RowSpan rowholding(const Window* wp, Line* lp, int off);
// The row after, or before, a row; false (the row unchanged) at the
// header's row, or at the buffer's first row.
bool nextrow(const Window* wp, RowSpan* r);
bool prevrow(const Window* wp, RowSpan* r);
// The offset of the row's character whose columns hold line column col;
// left of the row its first; right of its text its last character, or on
// the line's last row the line's end. Walked from the row's start, or from
// `from` when that is a place on the row before col.
int rowoffset(const RowSpan& r, int col, const LinePlace* from = nullptr);
// Steps n rows forward (n > 0) or -n back, stopping at either end as
// nextrow and prevrow do; returns the rows stepped, signed. *lines, when
// given, gets the lines crossed, signed.
long steprows(const Window* wp, RowSpan* r, long n, long* lines = nullptr);

// The window's first text row.
RowSpan toprow(const Window* wp);
// Makes a row the window's first; the number of its line is `lines` away
// from the old top's (when that was known), or, with `known` false, not
// known.
void settop(Window* wp, const RowSpan& r, long lines, bool known = true);
// Makes a row anywhere in the buffer the window's first. A known top
// number is carried over by walking from the old top line to the new one
// (and in from the ends of the buffer, whichever meets it first).
void placetop(Window* wp, const RowSpan& r);
// Makes a line the window's first from its start, its number not known.
void resettop(Window* wp, Line* lp);
// Moves the window's top n rows (as steprows) and redraws the window;
// returns the rows moved.
long movetop(Window* wp, long n);
// The window row (from 0) that holds dot, or -1 when dot is not on any of
// its rows; *span, when given, gets that row.
int dotrow(const Window* wp, RowSpan* span = nullptr);
// Moves a place back over characters until it is at or before `offset`
// and at or left of column `col`; false, the place unusable, at a tab
// (whose width depends on what is before it) or at the line's start
// without getting there.
bool placeback(std::string_view text, LinePlace& p, int offset, int col);
// The line column of dot: walked from the nearest place the window
// remembers before it (its dot place, its left place, or the line's
// start; one just after it is moved back to it), which it then remembers
// as its dot place.
int dotcolumn(Window* wp);

// Frames the window after a change from place a to place b (a not after
// b; dot at one of them): when the rows from a to b fit in it, they are
// shown, in its middle unless they are already; else dot is, with as much
// of the change as fits.
void showchange(Window* wp, Line* a, int aoff, Line* b, int boff);

// The number of the window's top line, counted when it is not known.
long topnumber(Window* wp);
// The lines in a buffer (the header not counted), counted once and then
// kept by rowsfollow.
long linecount(Buffer* bp);

extern unsigned long textstamp;  // changes with every change to any buffer's text

struct TextChange;
// The observer of text changes that keeps the buffers' line counts, the
// windows' top numbers and their column places; it must hear a change
// before the windows' positions move.
void rowsfollow(const TextChange& c);
