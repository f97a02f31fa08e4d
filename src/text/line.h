// Text records (line, buffer, window), the global editor state that points
// into them, the line primitives through which every text change passes,
// and the kill buffer.
#pragma once

#include <memory>
#include <string>
#include <string_view>

struct Window;
struct History;
struct HistoryFree {
    void operator()(History* h) const;
};

// One line of text: the record and its text area are one allocation.
// Records are packed on 4-byte boundaries: a file's lines are most of the
// editor's memory, and 8-byte boundaries would waste 2 bytes a line more.
struct __attribute__((packed, aligned(4))) Line {
    Line* next;   // the following line
    Line* prev;   // the preceding line
    int size;     // bytes of text area allocated
    int used;     // bytes of text in use, 0 <= used <= size
    char text[];  // the characters; no terminator, any byte value
};

// The byte at offset n of a line, as an unsigned value 0..255.
inline int lgetc(const Line* lp, int n) { return static_cast<unsigned char>(lp->text[n]); }

// The text of a line.
inline std::string_view ltext(const Line* lp) { return {lp->text, static_cast<size_t>(lp->used)}; }

// A named piece of text, possibly tied to a file.
struct Buffer {
    Buffer* next = nullptr;      // next buffer in the buffer list
    Line* dot_line = nullptr;    // saved dot line while no window shows the buffer
    int dot_offset = 0;          // saved dot offset
    Line* mark_line = nullptr;   // saved mark line; null for no mark
    int mark_offset = 0;         // saved mark offset
    Line* header = nullptr;      // header line of the circular line list
    bool active = true;          // false: the file is still to be read when first shown
    int window_count = 0;        // number of windows that show this buffer
    int flags = 0;               // BUF_* bits
    int modes = 0;               // MODE_* bits
    std::string file_name;       // the file name; empty for none
    std::string name;            // the buffer name, at most BUFFER_NAME_MAX characters
    std::unique_ptr<History, HistoryFree> history;  // the changes undo and redo replay; null until the first
};

// One horizontal region of the screen showing a buffer.
struct Window {
    Window* next = nullptr;      // the window below; null for the lowest
    Buffer* buffer = nullptr;    // the buffer shown
    Line* top_line = nullptr;    // the line on the window's first text row
    Line* dot_line = nullptr;    // the cursor position: its line
    int dot_offset = 0;          // the cursor's byte offset in that line
    Line* mark_line = nullptr;   // the mark's line; null when no mark is set
    int mark_offset = 0;         // the mark's offset
    int top_row = 0;             // screen row of the first text row
    int rows = 0;                // number of text rows; the mode line follows them
    int force_row = 0;           // where the next reframe puts the dot line (0: middle)
    int flags = 0;               // WIN_* redisplay bits
};

constexpr int BUFFER_NAME_MAX = 15;

// Buffer flags.
constexpr int BUF_TEMP = 0x01;     // internal buffer: never listed, never asked about
constexpr int BUF_CHANGED = 0x02;  // changed since last read or written

// Window flags, consumed by the redisplay.
constexpr int WIN_FORCE = 0x01;  // reframe using force_row even if dot is visible
constexpr int WIN_MOVE = 0x02;   // only the cursor moved
constexpr int WIN_EDIT = 0x04;   // only the dot line's text changed
constexpr int WIN_HARD = 0x08;   // redraw every row
constexpr int WIN_MODE = 0x10;   // redraw the mode line

// Buffer modes, in the order of modename and modecode.
constexpr int MODE_WRAP = 0x01;
constexpr int MODE_CMODE = 0x02;
constexpr int MODE_SPELL = 0x04;
constexpr int MODE_EXACT = 0x08;
constexpr int MODE_VIEW = 0x10;
constexpr int MODE_OVER = 0x20;
constexpr int MODE_MAGIC = 0x40;
constexpr int NUM_MODES = 7;

extern const char* const modename[NUM_MODES];
extern const char modecode[];

extern Buffer* curbp;   // the current buffer
extern Window* curwp;   // the current window
extern Buffer* bheadp;  // head of the buffer list
extern Window* wheadp;  // head of the window list (the top window)
extern Buffer* blistp;  // the buffer-list buffer "[List]"
extern int gmode;       // modes that a new buffer starts with

// Line primitives. All work on curbp at the dot of curwp.
// The longest text area a line can have, and so the longest line a file
// may bring. Rounding a length up to the allocation steps never passes it.
constexpr long LINE_MAX_BYTES = 0x7FFFFF00;
static_assert(LINE_MAX_BYTES % 16 == 0 && LINE_MAX_BYTES % alignof(Line) == 0);
Line* lalloc(long used);
Line* lallocfit(long used);
void lrelease(Line* lp);
void llinkbefore(Line* lp, Line* before);  // links lp into a list just before `before`
// Appends a new line holding `text` to a list: links it just before
// `before` (a buffer's header line, to append to the buffer). lappendfit
// gives it no room to grow, for text that is seldom edited. Null when the
// line cannot be allocated.
Line* lappend(Line* before, std::string_view text);
Line* lappendfit(Line* before, std::string_view text);
void lfree(Line* lp);
void lchange(int flag);
int linsert(int n, int c);
int lnewline();
int ldelete(long n, bool kflag);
int ldelnewline();
int insspace(int f, int n);
int linsertblock(std::string_view bytes);  // bytes (no newline) at dot, one line change
int linsertc(int c);                       // one character; a newline splits the line
int linsertstr(std::string_view text);     // the text; each newline splits the line
void lputc(Line* lp, int off, int c);      // overwrites one byte in place; the caller calls lchange
std::string linestext(const Line* first, const Line* end);  // the lines' text, each line with its newline

// Kill buffer.
constexpr int KILL_BLOCK = 250;
void kdelete();
int kinsert(int c);
int yank(int f, int n);

struct KillChunk {
    KillChunk* next;          // the next block; null for the last
    char data[KILL_BLOCK];    // characters of the killed text
};
extern KillChunk* kbufh;  // first block; null when empty
extern KillChunk* kbufp;  // last block, where characters are appended
extern int kused;         // characters used in the last block

// Visits every byte of the kill text, in order.
template <typename F>
void kwalk(F&& visit) {
    for (KillChunk* kp = kbufh; kp != nullptr; kp = kp->next) {
        int n = kp->next == nullptr ? kused : KILL_BLOCK;
        for (int i = 0; i < n; ++i)
            visit(static_cast<unsigned char>(kp->data[i]));
    }
}
