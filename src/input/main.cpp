// Start-up, the command loop, key reading with prefixes, numeric
// arguments, and the small commands of the loop itself.
#include "input/main.h"

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "edit/basic.h"
#include "edit/random.h"
#include "edit/word.h"
#include "file/file.h"
#include "input/bind.h"
#include "input/input.h"
#include "input/names.h"
#include "macro/eval.h"
#include "screen/display.h"
#include "screen/tcap.h"
#include "search/search.h"
#include "text/buffer.h"
#include "text/column.h"
#include "text/line.h"
#include "text/undo.h"

int thisflag = 0, lastflag = 0;
int restflag = 0;
int metac = KEY_CTRL | '[';
int ctlxc = KEY_CTRL | 'X';
int reptc = KEY_CTRL | 'U';
int abortc = KEY_CTRL | 'G';
int quotec = ctrlchar('Q');

int ectoc(int c) {
    if (c & KEY_CTRL)
        c = c & ~(KEY_CTRL | 0x40);
    if (c & KEY_FN)
        c &= 0xFF;
    return c;
}

int ctoec(int c) {
    if (c >= 0x00 && c <= 0x1F)
        c = KEY_CTRL | (c + 0x40);
    return c;
}

int kbdm[KBD_MAX + 1];
int kbdptr = 0;
int kbdend = 0;
int kbdmode = KBD_STOP;
int kbdrep = 0;

static int eaten_char = -1;  // the key pushed back, read before any other; -1 for none

void pushkey(int c) {
    if (eaten_char == -1)
        eaten_char = c;
}

bool keypushed() { return eaten_char != -1; }

// Reads one raw character: from the keyboard macro while one plays, else
// from the terminal, recording it while a macro is being recorded. A key
// that was pushed back comes first, and is not recorded again: a macro
// being recorded already holds it once.
int tgetc() {
    if (eaten_char != -1) {
        int c = eaten_char;
        eaten_char = -1;
        return c;
    }
    if (kbdmode == KBD_PLAY) {
        if (kbdptr < kbdend)
            return kbdm[kbdptr++];
        if (--kbdrep >= 1 && kbdend > 0) {
            kbdptr = 0;
            return kbdm[kbdptr++];
        }
        kbdmode = KBD_STOP;
        update(false);
    }
    int c = term.getchar();
    if (kbdmode == KBD_RECORD) {
        kbdm[kbdptr++] = c;
        kbdend = kbdptr;
        if (kbdptr == KBD_MAX) {
            kbdmode = KBD_STOP;
            term.beep();
        }
    }
    return c;
}

int ctlxlp(int, int) {
    if (kbdmode != KBD_STOP) {
        mlwrite("%%Macro already active");
        return STATUS_FALSE;
    }
    mlwrite("[Start macro]");
    kbdptr = kbdend = 0;
    kbdmode = KBD_RECORD;
    return STATUS_TRUE;
}

int ctlxrp(int, int) {
    if (kbdmode == KBD_STOP) {
        mlwrite("%%Macro not active");
        return STATUS_FALSE;
    }
    if (kbdmode == KBD_RECORD) {
        mlwrite("[End macro]");
        kbdmode = KBD_STOP;
    }
    return STATUS_TRUE;
}

int ctlxe(int, int n) {
    if (kbdmode != KBD_STOP) {
        mlwrite("%%Macro already active");
        return STATUS_FALSE;
    }
    if (n <= 0)
        return STATUS_TRUE;
    kbdrep = n;
    kbdmode = KBD_PLAY;
    kbdptr = 0;
    return STATUS_TRUE;
}

int get1key() { return ctoec(tgetc()); }

int getcmd() {
    int c = get1key();
    if (c == metac) {
        c = get1key();
        if (c == '[')
            return KEY_FN | upperc(get1key());
        return KEY_META | upperc(c);
    }
    if (c == ctlxc)
        return KEY_CTLX | upperc(get1key());
    return c;
}

static bool selfinserting(int c) { return (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFE); }

constexpr int TYPING_STEP_MAX = 20;  // characters one step of typing holds at most

// Marks where a step begins, before a command read from the keyboard. A
// typed character joins the step of the characters typed just before it,
// until the step holds TYPING_STEP_MAX characters or a word begins after
// other characters; every other command begins a step of its own.
static void markstep(int c, int n) {
    static int typed = -1;        // characters in the current step of typing; -1: none
    static bool inword = false;   // the last of them was a word character
    if (getbind(c) != nullptr || !selfinserting(c)) {
        typed = -1;
        undostep();
        return;
    }
    int count = n > 0 ? n : 0;
    bool word = wordchar(c);
    if (typed < 0 || typed + count > TYPING_STEP_MAX || (word && !inword)) {
        typed = 0;
        undostep();
    }
    typed += count;
    inword = word;
}

// Whether typing a space now must first run the word-wrap hook.
static bool wrapdue(int c, int n) {
    return c == ' ' && n >= 0 && (curbp->modes & MODE_VIEW) == 0 && pastfill();
}

// In OVER mode the character under dot goes first. A tab goes only when
// dot's byte offset (not its column) is 7, 15, 23, ...; elsewhere the typed
// character goes in before the tab.
static void overwrite() {
    Line* lp = curwp->dot_line;
    int doto = curwp->dot_offset;
    if ((curbp->modes & MODE_OVER) == 0 || doto >= lp->used)
        return;
    if (lgetc(lp, doto) != '\t' || doto % TAB_STOP == TAB_STOP - 1)
        ldelete(1, false);
}

// Inserts a typed character n times; in C mode a closing brace is outdented
// and '#' goes to column 0.
static int selfinsert(int c, int n) {
    if (curbp->modes & MODE_CMODE) {
        if (c == '}')
            return insbrace(n, c);
        if (c == '#')
            return inspound();
    }
    return linsert(n, c);
}

int execute(int c, int f, int n) {
    if (CommandFn fn = getbind(c)) {
        thisflag = 0;
        int status = fn(f, n);
        lastflag = thisflag;
        return status;
    }
    if (wrapdue(c, n))
        execute(KEY_WRAP_HOOK, false, 1);
    if (!selfinserting(c)) {
        term.beep();
        mlwrite("[Key not bound]");
        lastflag = 0;
        return STATUS_FALSE;
    }
    if (n <= 0) {
        lastflag = 0;
        return n == 0 ? STATUS_TRUE : STATUS_FALSE;
    }
    thisflag = 0;
    overwrite();
    int status = selfinsert(c, n);
    if (status == STATUS_TRUE && (curbp->modes & MODE_CMODE) && (c == ')' || c == ']' || c == '}'))
        fmatch(c);
    lastflag = thisflag;
    return status;
}

int quit(int f, int n) {
    (void)n;
    int s = STATUS_TRUE;
    if (f || !anycb() || (s = mlyesno("Modified buffers exist. Leave anyway")) == STATUS_TRUE) {
        vttidy();
        std::exit(0);
    }
    mlwrite("");
    return s;
}

// Saves every changed buffer, then leaves. After a failed save the
// current buffer is again the current window's.
int quickexit(int f, int n) {
    for (Buffer* bp = bheadp; bp != nullptr; bp = bp->next) {
        if ((bp->flags & BUF_CHANGED) == 0 || (bp->flags & BUF_TEMP))
            continue;
        curbp = bp;
        mlwrite("[Saving %s]\n", bp->file_name);
        int s = filesave(f, n);
        curbp = curwp->buffer;
        if (s != STATUS_TRUE)
            return s;
    }
    return quit(f, n);
}

int ctrlg(int, int) {
    term.beep();
    kbdmode = KBD_STOP;
    mlwrite("[Aborted]");
    return STATUS_ABORT;
}

int meta(int, int) { return STATUS_TRUE; }
int cex(int, int) { return STATUS_TRUE; }
int unarg(int, int) { return STATUS_TRUE; }

// The terminal is gone or the editor was told to end: the changed text
// goes to emergency files first, and the report follows once the terminal
// is back in its normal modes.
static void lostterminal() {
    std::string report = emergencysave();
    term.close();
    std::fputs(report.c_str(), stderr);
    std::exit(1);
}

// Hangup and termination only set a flag, which the terminal read acts on;
// no restart, so that a read in progress returns at once.
static void catchsignals() {
    struct sigaction sa {};
    sa.sa_handler = onterminate;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGHUP, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

// A keyboard macro that plays feeds keys the screen need not show.
static bool macroplaying() { return kbdmode == KBD_PLAY; }

void edinit(const char* bname) {
    setlostterminal(lostterminal);
    setkeysqueued(macroplaying);
    Buffer* bp = bfind(bname, true, 0);
    blistp = bfind("[List]", true, BUF_TEMP);
    Window* wp = new (std::nothrow) Window;
    if (bp == nullptr || blistp == nullptr || wp == nullptr)
        std::exit(1);
    curbp = bp;
    wheadp = curwp = wp;
    wp->buffer = bp;
    bp->window_count = 1;
    wp->top_line = wp->dot_line = bp->header;
    wp->rows = term.rows - 1;
    wp->flags = WIN_MODE | WIN_HARD;
}

static bool isdigitkey(int c) { return c >= '0' && c <= '9'; }

// n with the digit key c appended, in 32-bit arithmetic that wraps.
static int appenddigit(int n, int c) {
    return static_cast<int>(static_cast<unsigned>(n) * 10u + static_cast<unsigned>(c - '0'));
}

// Digits typed after the meta prefix: escape 1 2 gives 12, escape - gives 0.
static int metadigits(int& c) {
    int sign = 1;
    int n = 0;
    c &= ~KEY_META;
    while (isdigitkey(c) || c == '-') {
        if (c == '-') {
            if (sign == -1 || n != 0)
                break;
            sign = -1;
        } else {
            n = appenddigit(n, c);
        }
        if (n == 0 && sign == -1)
            mlwrite("Arg:");
        else
            mlwrite("Arg: %d", sign * n);
        c = getcmd();
    }
    return sign * n;
}

// The universal argument: powers of four, digits, and a leading minus.
static int universal(int& c) {
    enum { UNSET, PLUS, MINUS } state = UNSET;
    int n = 4;
    mlwrite("Arg: 4");
    c = getcmd();
    while (isdigitkey(c) || c == reptc || c == '-') {
        if (c == reptc) {
            int product = static_cast<int>(static_cast<unsigned>(n) * 4u);
            n = (product > 0) == (n > 0) ? product : 1;
        } else if (c == '-') {
            if (state != UNSET)
                break;
            n = 0;
            state = MINUS;
        } else {
            if (state == UNSET) {
                n = 0;
                state = PLUS;
            }
            n = appenddigit(n, c);
        }
        mlwrite("Arg: %d", state == MINUS ? (n != 0 ? -n : -1) : n);
        c = getcmd();
    }
    if (state == MINUS) {
        if (n == 0)
            n = 1;
        n = -n;
    }
    return n;
}

void editstep() {
    update(false);
    int c = getcmd();
    if (mpresf) {
        mlerase();
        update(false);
    }
    bool f = false;
    int n = 1;
    int plain = c & ~KEY_META;
    if ((c & KEY_META) && (isdigitkey(plain) || plain == '-')) {
        f = true;
        n = metadigits(c);
    }
    if (c == reptc) {
        f = true;
        n = universal(c);
    }
    if (kbdmode != KBD_PLAY)  // keys a keyboard macro plays back stay in the step of its execute-macro
        markstep(c, n);
    execute(c, f, n);
}

// The line number of "-g": the decimal value of the text, 0 for text that
// is no number, held within the range of an int.
static int gotoarg(const char* text) {
    long n = std::strtol(text, nullptr, 10);
    return n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : static_cast<int>(n);
}

// A buffer name that no buffer but `self` has, made from `bname` by
// adding "<2>", "<3>", ... when needed.
static std::string unusedname(const std::string& bname, const Buffer* self) {
    std::string name = bname;
    for (int i = 2;; ++i) {
        const Buffer* bp = bfind(name, false, 0);
        if (bp == nullptr || bp == self)
            return name;
        std::string tag = "<";
        tag += std::to_string(i);
        tag += '>';
        name = bname.substr(0, BUFFER_NAME_MAX - tag.size()) + tag;
    }
}

// The buffer for a file argument after the first, read when first shown.
// A file named twice keeps its one buffer; two files whose names end alike
// get different buffer names.
static Buffer* laterfile(const char* arg) {
    for (Buffer* bp = bheadp; bp != nullptr; bp = bp->next)
        if (bp->file_name == arg)
            return bp;
    Buffer* bp = bfind(unusedname(makename(arg), nullptr), true, 0);
    if (bp != nullptr) {
        bp->file_name = arg;
        bp->active = false;
    }
    return bp;
}

void startargs(int argc, char** argv) {
    bool viewflag = false;
    bool gotoflag = false;
    bool searchflag = false;
    int gline = 0;
    bool firstfile = true;
    bool startflag = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (arg[0] == '@') {
            if (startup(arg + 1) == STATUS_TRUE)
                startflag = true;
            continue;
        }
        if (arg[0] == '-') {
            switch (arg[1]) {
            case 'e': case 'E': viewflag = false; break;
            case 'g': case 'G':
                gotoflag = true;
                gline = gotoarg(arg + 2);
                break;
            case 's': case 'S':
                searchflag = true;
                pat = std::string(arg + 2).substr(0, PATTERN_MAX);
                break;
            case 'r': case 'R': restflag = 1; break;
            case 'v': case 'V': viewflag = true; break;
            default: break;
            }
            continue;
        }
        if (!startflag) {
            startup("");
            startflag = true;
        }
        Buffer* bp = curbp;
        if (firstfile) {
            bp->name = unusedname(makename(arg), bp);
            bp->file_name = arg;
            if (readin(arg) == STATUS_ABORT) {
                bp->name = "main";
                bp->file_name.clear();
            }
            bp->dot_line = bp->header;
            bp->dot_offset = 0;
            firstfile = false;
        } else if ((bp = laterfile(arg)) == nullptr) {
            continue;
        }
        if (viewflag)
            bp->modes |= MODE_VIEW;
    }
    if (!startflag)
        startup("");
    if (gotoflag && searchflag) {
        update(false);
        mlwrite("[Can not search and goto at the same time!]");
    } else if (gotoflag && gotoline(true, gline) == STATUS_FALSE) {
        update(false);
        mlwrite("[Bogus goto argument]");
    } else if (searchflag && forwhunt(false, 0) != STATUS_TRUE) {
        update(false);
    }
    lastflag = 0;
    curbp->modes |= gmode;
    curwp->flags |= WIN_MODE;
}

static const char USAGE[] =
    "usage: vedra [-e] [-g<line>] [-r] [-s<pattern>] [-v] [@startup-file] [file ...]\n"
    "  -e          open the following files for editing (the default)\n"
    "  -g<line>    go to that line of the first file\n"
    "  -r          restricted mode: no file commands but save-file, no shell commands\n"
    "  -s<pattern> search the first file for the pattern\n"
    "  -v          open the following files read-only (VIEW mode)\n"
    "  @file       run this start-up file instead of vedra.rc\n"
    "  --help      show this summary; --version show the version\n";

// The two long options answer before the terminal is touched.
static bool longoption(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(USAGE, stdout);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("vedra %s\n", VERSION);
            return true;
        }
    }
    return false;
}

int vedramain(int argc, char** argv) {
    if (longoption(argc, argv))
        return 0;
    vtinit();
    edinit("main");
    varinit();
    catchsignals();
    update(false);  // the first full repaint comes before any message of start-up
    startargs(argc, argv);
    for (;;)
        editstep();
}
