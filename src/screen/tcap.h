// The terminal driver: the only code that talks to the terminal. Every other
// part reaches it through the operation table `term`.
#pragma once

#include <csignal>
#include <string>

struct TerminalDriver {
    int max_rows = 0;       // the largest value rows may take
    int rows = 0;           // terminal lines minus 1: the message line's row
    int max_cols = 0;       // the width the screen images are allocated with
    int cols = 0;           // columns in use
    int margin = 8;         // cursor column after a sideways scroll
    int scroll_size = 64;   // how far a long line scrolls sideways at a time
    long pause = 10;        // updates that make up the fence-display pause
    void (*open)();         // read the description, enter raw mode
    void (*close)();        // restore the saved terminal modes
    void (*kopen)();        // keyboard open hook
    void (*kclose)();       // keyboard close hook
    int (*getchar)();       // read one character
    void (*putchar)(int c); // write one character (buffered)
    void (*flush)();        // send buffered output
    void (*move)(int row, int col);
    void (*eeol)();         // erase to end of line
    void (*eeop)();         // erase the whole screen
    void (*beep)();
    void (*rev)(int on);    // start or end reverse video
    int (*rez)(const char* resolution);
    // Optional row operations, null when the terminal cannot do them.
    // Rows top to bottom move up by n rows (down for a negative n), the rows
    // they leave blank; done only when it takes at most `budget` bytes.
    // Returns whether it was done; the cursor may then be anywhere.
    bool (*scroll)(int top, int bottom, int n, long budget) = nullptr;
    // Moves the cursor from where it is believed to be by the cheapest of
    // the terminal's moves.
    void (*step)(int fromrow, int fromcol, int row, int col) = nullptr;
};

extern TerminalDriver term;

extern int eolexist;      // 1 when the terminal can erase to end of line
extern int revexist;      // 1 when the terminal has reverse video
extern int ttrow, ttcol;  // where the terminal's cursor is believed to be
constexpr int CURSOR_UNKNOWN = 1000;  // ttrow and ttcol before the first move: no real position
extern std::string sres;  // screen resolution name, "NORMAL"

void tcapopen();
void tcapkopen();
void tcapmove(int row, int col);
void tcapeeol();
void tcapeeop();
void tcapbeep();
void tcaprev(int on);
void tcapsetrev(int on);  // tcaprev, sent only when the video changes
int tcapcres(const char* resolution);
void putpad(const char* str);
bool tcapscroll(int top, int bottom, int n, long budget);
void tcapstep(int fromrow, int fromcol, int row, int col);

// termio: raw mode and buffered byte I/O on descriptors 0 and 1.
void ttopen();
void ttclose();
int ttgetc();
void ttputc(int c);
void ttflush();
int typahead();

extern volatile std::sig_atomic_t sigterminate;  // hangup or termination arrived
void onterminate(int);                            // the signal handler: sets sigterminate
// Registers what the terminal reader runs when the terminal is gone or a
// terminating signal arrived; the hook does not return.
void setlostterminal(void (*hook)());
