// The virtual and physical screen images, the redisplay that reconciles
// them, the mode lines and the message line.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

struct Window;

// One row of a screen image.
struct ScreenRow {
    int flags = 0;                    // ROW_* bits (virtual rows only)
    std::vector<unsigned char> text;  // max_cols characters; cols are in use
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
extern int vtrow, vtcol;                // the virtual cursor
extern int taboff;                      // tab-stop offset of a sideways-scrolled line
extern int currow, curcol;              // the dot's screen row and display column
extern int lbound;                      // line column shown in screen column 0 of the dot row
extern bool sgarbf;                     // the screen is garbage: repaint it all
extern int mpresf;                      // a message is showing

extern const char* const VERSION;

void vtinit();
void vttidy();
void vtmove(int row, int col);
void vtputc(std::string_view text, size_t off);  // the character at text[off]
void vteeol();
int update(bool force);
// Registers the key reader's test for keys that are on their way without
// being typed (a keyboard macro playing): update then skips its work.
void setkeysqueued(bool (*queued)());
int upscreen(int f, int n);
void movecursor(int row, int col);
void upmode();
void modeline(Window* wp);

// One argument of a message: an integer or a text. The formatter reads only
// the arguments actually passed.
struct MsgArg {
    bool is_text;
    long number;
    std::string_view text;
    MsgArg(int v) : is_text(false), number(v) {}
    MsgArg(long v) : is_text(false), number(v) {}
    MsgArg(const char* s) : is_text(true), number(0), text(s) {}
    MsgArg(const std::string& s) : is_text(true), number(0), text(s) {}
    MsgArg(std::string_view s) : is_text(true), number(0), text(s) {}
};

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
// Writes one character at the cursor and counts it in ttcol; on the
// message line nothing is written from mlend() on. Elsewhere (the "[End]"
// after a shell command, where the cursor is not tracked) nothing is cut.
void mlputc(int c);
void mlputs(std::string_view s);
int rdonly();   // refuses a change in VIEW mode: "[Key illegal in VIEW mode]"
int resterr();  // refuses in restricted mode: "[That command is RESTRICTED]"
void mlputi(long i, int base);
void mlputf(long s);
