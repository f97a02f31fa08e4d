// The virtual and physical screen images, the redisplay that reconciles
// them, the mode lines and the message line.
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "text/hooks.h"

struct Line;
struct Window;

// One cell of a screen image: what one column of the terminal shows, as
// the bytes sent for it, and its face. A character two columns wide fills
// its cell and makes the next one its right half; combining marks follow
// the bytes of the character they are drawn with, each whole, as many as
// the cell has room for (the rest are not drawn).
struct Cell {
    static constexpr int MAX_BYTES = 14;
    char bytes[MAX_BYTES] = {};  // the bytes sent; those not in use are 0
    unsigned char len = 0;       // bytes in use; 0 for the right half of a wide character
    unsigned char face = 0;      // what the cell shows: a FACE_* (screen/face.h)
};

inline bool operator==(const Cell& a, const Cell& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The cell that shows one ASCII character.
constexpr Cell cellof(char c) {
    Cell cell;
    cell.bytes[0] = c;
    cell.len = 1;
    return cell;
}

// One row of a screen image.
struct ScreenRow {
    int flags = 0;          // ROW_* bits (virtual rows only)
    std::vector<Cell> text; // max_cols cells; cols are in use
};

constexpr int ROW_CHANGED = 0x01;       // must be compared and sent
constexpr int ROW_EXTENDED = 0x02;      // shows the dot line scrolled sideways
constexpr int ROW_REVERSED = 0x04;      // the terminal shows it in reverse video
constexpr int ROW_WANT_REVERSE = 0x08;  // to be shown in reverse video

// What an update sends of a row: the characters from `first` up to `stop`,
// then an erase to end of line when `stop` is before `end`; `first` is the
// width in use when the row needs nothing.
struct RowStretch {
    int first;
    int stop;
    int end;
};
RowStretch rowstretch(const ScreenRow& v, const ScreenRow& p, bool reversed);

extern std::vector<ScreenRow> vscreen;  // what the screen should show
extern std::vector<ScreenRow> pscreen;  // what the terminal shows
extern int currow, curcol;              // the dot's screen row and display column in its line
extern int lbound;                      // line column shown in the first text column of the dot row
extern bool sgarbf;                     // the screen is garbage: repaint it all
extern int mpresf;                      // a message is showing

extern const char* const VERSION;

void vtinit();
// Makes both screen images `rows` rows of `cols` blank cells, flags 0: the
// physical image then stands for a blank terminal, and the next update
// repaints everything. At start and for a new size.
void vtalloc(int rows, int cols);
void vttidy();
// Hands the terminal back as the editor found it, for a shell command or a
// stop: the cursor to the last row, the editor's screen left (term.screen),
// the saved modes restored.
void vtgive();
// Takes it again in raw mode after that; the screen keeps the size of its
// images (followsize adopts a new one).
void vtreopen();
// vtreopen, the editor's screen entered again, and a full repaint to come.
void vtretake();
// Repaints the whole screen at once, the message line as it was; with
// `onml` the cursor goes back to the message line (a prompt being
// answered), else it is at dot.
void vtrepaint(bool onml);
// Draws what updates left undrawn while keys came faster than the screen
// (nothing when none did), the message line and the cursor left as they
// are: for the key reader when it has to wait for the next key.
void vtcatchup();
int update(bool force);
// Registers the key reader's tests for keys on their way, when update
// skips its work: a keyboard macro playing, and keys read ahead of the
// screen (a key pushed back, bytes that are no key yet) besides the
// terminal's own (typahead).
void setkeysqueued(bool (*playing)(), bool (*ahead)());
int upscreen(int f, int n);
void movecursor(int row, int col);
void upmode();
// Asks the next update to draw again the rows that show a line, in every
// window: for a change of how they look, their text being the same.
void redrawline(const Line* lp);
void modeline(Window* wp);


void mlerase();
void mlwritev(std::string_view fmt, std::initializer_list<MsgArg> args);
template <typename... A>
void mlwrite(std::string_view fmt, const A&... args) {
    mlwritev(fmt, {MsgArg(args)...});
}
// The message line is written up to its second-to-last column, so that a
// long message or echo is cut there rather than making the terminal wrap
// and scroll the screen: the first column never written.
int mlend();
// Writes one character of one column at the cursor and counts it in ttcol.
// The message line is kept as if it had no end (a repaint at another width shows it
// again), but nothing is written from mlend() on. Elsewhere (the "[End]"
// after a shell command, where the cursor is not tracked) nothing is cut.
void mlputc(int c);
void mlputs(std::string_view s);
// Takes back the last cols columns of the message line (both of a wide
// character's, when one of them is in): backspaces, blanks, backspaces over
// those of them that were shown.
void mlunputc(int cols);
// Puts the message line's cursor at column col of it (the terminal's at
// the last column it shows, when col lies beyond).
void mlat(int col);
int resterr();  // refuses in restricted mode: "[That command is RESTRICTED]"
void mlputi(long i, int base);
void mlputf(long s);
