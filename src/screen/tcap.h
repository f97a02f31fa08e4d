// The terminal driver: the only code that talks to the terminal. Every other
// part reaches it through the operation table `term`.
#pragma once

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
    int (*getblock)(unsigned char* buf, int max);  // read the characters that wait, at least one, all 8 bits
    void (*putchar)(int c); // write one character (buffered)
    void (*flush)();        // send buffered output
    void (*move)(int row, int col);
    void (*eeol)();         // erase to end of line
    void (*eeop)();         // erase the whole screen
    void (*beep)();
    void (*rev)(int on);    // start or end reverse video (the mode line's look)
    void (*face)(int face); // show the look of a face (FACE_*) from the next character on
    int (*rez)(const char* resolution);
    bool (*ready)(int ms);               // input can be read within ms milliseconds (0: at once)
    // Waits up to ms milliseconds (negative: without end) for input, or for
    // the input layer's news (setwakeup); whether input can be read.
    bool (*wait)(int ms);
    void (*screen)(bool on);             // enter or leave the editor's screen (below)
    bool (*size)(int* lines, int* cols); // the terminal's size now; false when it tells none
    void (*reports)(int set);            // turn the reports in set (REPORT_*) on, the others off
    void (*clipboard)(const std::string& base64);  // put text (in base64) on the terminal's clipboard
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

// Puts n columns in use, with the sideways-scroll margin and step that fit
// them: a tenth of the width, and the width less two margins (8 and 64 for
// 80 columns).
void setcols(int n);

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
// For the driver's own files: a capability of the description, empty when
// it lacks it; the bytes a capability string sends, delays included; a
// parameterised capability with its parameters put in.
std::string optcap(const char* id);
long padcost(const std::string& s);
std::string expand(const std::string& cap, int p1, int p2 = 0);
// The editor's screen: cursor-addressing mode (the alternate screen of an
// xterm) and the reports the editor wants (screen/reports), where the
// terminal has them; on from start to exit, off while a shell command or a
// suspended editor has the terminal.
void tcapscreen(bool on);
// For a crash: leaves the editor's screen with one write(2) of bytes made
// ready beforehand, so it is safe in a signal handler.
void tcapcrashleave();
// Sends escape ] 52 ; c ; base64 and a bell, at once.
void tcapclipboard(const std::string& base64);
bool tcapscroll(int top, int bottom, int n, long budget);
void tcapstep(int fromrow, int fromcol, int row, int col);

// termio: raw mode and buffered byte I/O on descriptors 0 and 1.
void ttopen();
void ttclose();
void ttcrashmodes();  // restores the saved modes; safe in a signal handler
int ttgetblock(unsigned char* buf, int max);
bool ttready(int ms);
bool ttwait(int ms);
bool ttsize(int* lines, int* cols);
void ttputc(int c);
void ttflush();
int typahead();  // input waits on the terminal: term.ready(0)

// Registers what the terminal reader runs when the terminal is gone; the
// hook does not return.
void setlostterminal(void (*hook)());
// Registers what the terminal reader runs before each wait for input, and
// a descriptor that ends such a wait when it becomes readable (the input
// layer's news of a signal); the hook takes that news.
void setwakeup(int fd, void (*hook)());
