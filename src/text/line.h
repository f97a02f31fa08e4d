// Text records (line, buffer, window), the global editor state that points
// into them, the line primitives through which every text change passes,
// and the kill buffer.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/killring.h"
#include "text/notice.h"

struct Line;
struct Window;
struct History;
struct HistoryFree {
    void operator()(History* h) const;
};

// A link from one line to another in 6 bytes: it reads and assigns as a
// Line*. A process on 64-bit Linux gets addresses below 2^48 (the whole
// user half of a 48-bit address space, bit 47 included, as on 64-bit ARM;
// larger spaces only to a process that asks for them), so 48 bits hold
// any line's address; a record at an address past them is never made.
// Links exist only in line records, where at least 2 more bytes of the
// record follow each: a link is read in one 8-byte load.
static_assert(sizeof(void*) == 8);
constexpr uint64_t LINK_ADDRESSES = uint64_t{1} << 48;  // the addresses a link holds lie below this

class __attribute__((packed)) LineLink {
public:
    LineLink(const LineLink&) = delete;
    operator Line*() const { return reinterpret_cast<Line*>(withfollowing() & (LINK_ADDRESSES - 1)); }
    Line* operator->() const { return *this; }
    LineLink& operator=(Line* lp) {
        uint64_t address = reinterpret_cast<uint64_t>(lp);
        low_ = static_cast<uint32_t>(address);
        high_ = static_cast<uint16_t>(address >> 32);
        return *this;
    }
    LineLink& operator=(const LineLink& other) { return *this = static_cast<Line*>(other); }

private:
    friend struct Line;
    LineLink() = default;
    // The link's 6 bytes and the 2 of its record that follow.
    uint64_t withfollowing() const {
        uint64_t bits;
        std::memcpy(&bits, this, sizeof bits);
        return bits;
    }

    uint32_t low_ = 0;   // address bits 0 to 31
    uint16_t high_ = 0;  // address bits 32 to 47
};

// One line of text: a 16-byte record and its text area, in one allocation
// at any byte address. A line read from a file has a text area of exactly
// its length, so the record needs no size field: a file's lines are most of
// the editor's memory. A line made with room to grow (roomy) has its size
// in the 4 bytes before the record; a line without room becomes roomy the
// first time it is edited.
struct __attribute__((packed)) Line {
    LineLink next;         // the following line
    LineLink prev;         // the preceding line
    int used : 31;         // bytes of text in use, 0 <= used <= lsize(line)
    bool roomy : 1;        // the size is before the record
    char text[];           // the characters; no terminator, any byte value
};
static_assert(sizeof(Line) == 16 && alignof(Line) == 1);

// The byte at offset n of a line, as an unsigned value 0..255.
inline int lgetc(const Line* lp, int n) { return static_cast<unsigned char>(lp->text[n]); }

// The text of a line.
inline std::string_view ltext(const Line* lp) { return {lp->text, static_cast<size_t>(lp->used)}; }

int lsize(const Line* lp);  // bytes of text area the line has

// A buffer's file as it was read or last written, to tell when another
// program has changed it since.
struct FileStamp {
    bool known = false;       // false: no file was read whole or written
    uint64_t device = 0;      // its device and inode: the same file
    uint64_t inode = 0;
    long long size = 0;       // bytes; -1: there was no such file
    long long mtime_sec = 0;  // its modification time
    long mtime_nsec = 0;
    uint64_t digest = 0;      // of its bytes (file/digest.h)
};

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
    long line_count = -1;        // lines in the buffer (the header not counted); -1 until counted (text/rows.h)
    std::string file_name;       // the file name; empty for none
    std::string name;            // the buffer name, at most BUFFER_NAME_MAX characters
    std::unique_ptr<History, HistoryFree> history;  // the changes undo and redo replay; null until the first
    TextPlace numbered;          // where the last change ended, its line numbered; null line: none known
    FileStamp disk;              // its file as read or last written
};

// A place in a line whose display column is known, so that the column of
// a place after it is found from there; the line primitives forget it
// (line null) when the text before it changes or the line goes.
struct LinePlace {
    Line* line = nullptr;  // the line; null for none
    int offset = 0;        // a byte offset in it
    int col = 0;           // the display column there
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
    int top_offset = 0;          // soft wrap: the offset in top_line where the first text row begins
    long top_number = 0;         // the number of top_line, from 1; 0 while not known
    LinePlace left_place;        // the dot row scrolled sideways: where it begins at the left edge
    LinePlace dot_place;         // dot's place and column at the last update
};

constexpr int BUFFER_NAME_MAX = 15;

// Buffer flags.
constexpr int BUF_TEMP = 0x01;     // internal buffer: never listed, never asked about
constexpr int BUF_CHANGED = 0x02;  // changed since last read or written
constexpr int BUF_PARTIAL = 0x04;  // its file was not read whole: saving over it asks first
constexpr int BUF_RUNNING = 0x08;  // its lines are being executed: it cannot be deleted
constexpr int BUF_HELP = 0x10;     // the help file's text: save-file does not write it there
constexpr int BUF_FAILED = 0x20;   // a script file's lines, kept where one failed; the next failure replaces it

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
constexpr int MODE_NUMBER = 0x80;     // line numbers in a gutter
constexpr int MODE_SOFTWRAP = 0x100;  // long lines shown on as many rows as they need
constexpr int NUM_MODES = 9;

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
constexpr long LINE_MAX_BYTES = 0x3FFFFF00;
static_assert(LINE_MAX_BYTES % 16 == 0 && LINE_MAX_BYTES < (1L << 30));  // a length fits `used`
// New lines of `used` bytes, not yet linked; null, with a message, when
// there is no memory. lalloc gives room to grow; lallocfit gives none, for
// text read from files, which is seldom edited.
Line* lalloc(long used);
Line* lallocfit(long used);
// Gives a line without room that is not yet linked (a line being read) a
// text area of exactly `used` bytes, keeping its text as far as it goes;
// the line may move. Null, with a message and the line released, when
// there is no memory.
Line* lresizefit(Line* lp, long used);
void lrelease(Line* lp);
void llinkbefore(Line* lp, Line* before);  // links lp into a list just before `before`
// Appends a new line holding `text` to a list: links it just before
// `before` (a buffer's header line, to append to the buffer). Null when the
// line cannot be allocated.
Line* lappend(Line* before, std::string_view text);
void lchange(int flag);
int linsert(int n, int c);
int linsertchars(int n, std::string_view ch);  // n copies of a character's bytes, one line change
int lnewline();
int ldelete(long n, bool kflag);
int ldelnewline();
int insspace(int f, int n);
// Bytes (no newline) at dot, one line change; the undo history begins a
// new step at each of the offsets `steps` within them (ascending, none 0),
// as typing them key by key may.
int linsertblock(std::string_view bytes, const std::vector<size_t>& steps = {});
int linsertc(int c);                       // one character; a newline splits the line
int linsertstr(std::string_view text);     // the text; each newline splits the line
// Overwrites bytes of a line where they stand with as many others; the
// caller calls lchange.
void loverwrite(Line* lp, int off, std::string_view bytes);
// Moves dot back over bytes of the current buffer, a line break counting
// one: to the start of text just inserted before it.
void lbackbytes(long bytes);
std::string linestext(const Line* first, const Line* end);  // the lines' text, each line with its newline
size_t linesbytes(const Line* first, const Line* end);      // the size of that text

// Kill buffer.
constexpr int KILL_BLOCK = 250;
void kdelete();
int kinsert(int c);

struct KillChunk {
    KillChunk* next;          // the next block; null for the last
    char data[KILL_BLOCK];    // characters of the killed text
};
extern KillChunk* kbufh;  // first block; null when empty
extern KillChunk* kbufp;  // last block, where characters are appended
extern int kused;         // characters used in the last block
extern unsigned long kchanges;  // changes made to the kill text, counted: a new count is a new text

// Visits every byte of the kill text, in order.
template <typename F>
void kwalk(F&& visit) {
    for (KillChunk* kp = kbufh; kp != nullptr; kp = kp->next) {
        int n = kp->next == nullptr ? kused : KILL_BLOCK;
        for (int i = 0; i < n; ++i)
            visit(static_cast<unsigned char>(kp->data[i]));
    }
}
