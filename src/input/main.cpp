// Start-up, the command loop, key reading with prefixes, numeric
// arguments, and the small commands of the loop itself.
#include "input/main.h"

#include <algorithm>
#include <bitset>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <unistd.h>
#include <string>
#include <vector>

#include "edit/basic.h"
#include "edit/paste.h"
#include "edit/random.h"
#include "edit/word.h"
#include "file/crashsave.h"
#include "file/diskcheck.h"
#include "file/file.h"
#include "file/identity.h"
#include "file/positions.h"
#include "file/recovery.h"
#include "input/bind.h"
#include "input/idle.h"
#include "input/input.h"
#include "input/keyread.h"
#include "input/keyseq.h"
#include "input/mouse.h"
#include "input/names.h"
#include "input/signals.h"
#include "macro/eval.h"
#include "screen/clipboard.h"
#include "screen/display.h"
#include "screen/tcap.h"
#include "search/search.h"
#include "search/shown.h"
#include "syntax/highlight.h"
#include "text/buffer.h"
#include "text/column.h"
#include "text/hooks.h"
#include "text/line.h"
#include "text/notice.h"
#include "text/positions.h"
#include "text/rows.h"
#include "text/undo.h"
#include "text/utf8.h"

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

KeyEvent kbdm[KBD_MAX + 1];
int kbdptr = 0;
int kbdend = 0;
int kbdmode = KBD_STOP;
int kbdrep = 0;

static std::optional<KeyEvent> eaten;  // the key pushed back, read before any other

void pushkey(KeyEvent ev) {
    if (!eaten)
        eaten = std::move(ev);
}

bool keypushed() { return eaten.has_value(); }

// The next key of the macro being played. The abort key typed meanwhile
// stops the playing and is the key.
static KeyEvent playkey() {
    if (interrupted()) {
        kbdmode = KBD_STOP;
        return keyevent(ectoc(abortc));
    }
    return kbdm[kbdptr++];
}

// Stores a key read while a macro is being recorded.
static void recordkey(const KeyEvent& ev) {
    kbdm[kbdptr++] = ev;
    kbdend = kbdptr;
    if (kbdptr == KBD_MAX) {
        kbdmode = KBD_STOP;
        term.beep();
    }
}

// Reads one key, a character or a key that the terminal sent as a
// sequence: from the keyboard macro while one plays, else from the
// terminal, recording it while a macro is being recorded. A key that was
// pushed back comes first, and is not recorded again: a macro being
// recorded already holds it once.
KeyEvent tgetevent() {
    if (eaten) {
        KeyEvent ev = std::move(*eaten);
        eaten.reset();
        return ev;
    }
    if (kbdmode == KBD_PLAY) {
        if (kbdptr < kbdend)
            return playkey();
        if (--kbdrep >= 1 && kbdend > 0) {
            kbdptr = 0;
            return playkey();
        }
        kbdmode = KBD_STOP;
        update(false);
    }
    KeyEvent ev = readkey();
    if (kbdmode == KBD_RECORD)
        recordkey(ev);
    return ev;
}

int tgetc() { return tgetevent().code; }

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

KeyEvent tgetquoted() {
    quotebytes(true);
    KeyEvent ev = tgetevent();
    quotebytes(false);
    return ev;
}

KeyEvent get1event(bool quoted) {
    KeyEvent ev = quoted ? tgetquoted() : tgetevent();
    ev.code = ctoec(ev.code);
    return ev;
}

int get1key() { return get1event().code; }

// The rest of a sequence whose introducer came as a key of its own after
// the meta prefix, read key by key; the key that ends it unfinished is
// pushed back whole.
static KeyEvent prefixedseq(int intro) {
    KeyEvent ev, last;
    ev.code = readseq(
        intro, [&last] { return (last = get1event()).code; }, [&last](int) { pushkey(std::move(last)); }, &ev.mouse);
    if (ev.code == KEY_PASTE)
        ev.code = KEY_UNKNOWN;
    return ev;
}

// The meta prefix and '[' or 'O' typed as keys of their own (the prefix
// bound elsewhere than escape, or escape typed alone first) start a key
// sequence too. A paste or a mouse event after a prefix is that event
// still.
KeyEvent getcmdevent() {
    KeyEvent ev = get1event();
    int flag = ev.code == metac ? KEY_META : ev.code == ctlxc ? KEY_CTLX : 0;
    if (flag == 0)
        return ev;
    ev = get1event();
    if (isevent(ev.code))
        return ev;
    if (flag == KEY_META && (ev.code == '[' || ev.code == 'O'))
        return prefixedseq(ev.code);
    ev.code = flag | upperc(ev.code);
    return ev;
}

int getcmd() { return getcmdevent().code; }

// The printable ASCII characters, the bytes 0xA0 to 0xFE, and in a UTF-8
// locale the characters from U+00A0 up (U+0080 to U+009F are controls, as
// the bytes 0x80 to 0x9F are).
static bool selfinserting(int c) {
    return (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFE) || (ischarkey(c) && keychar(c) >= 0xA0);
}

constexpr int TYPING_STEP_MAX = 20;  // characters one step of typing holds at most

// The step of typing being recorded: the characters it holds (-1: none)
// and whether the last was a word character.
struct TypingStep {
    int typed = -1;
    bool inword = false;

    // Whether an undo step begins before a character typed n times: it
    // joins the step of the characters typed just before it, until the
    // step holds TYPING_STEP_MAX characters or a word begins after other
    // characters.
    bool begins(bool word, int n) {
        int count = std::max(n, 0);
        bool begin = typed < 0 || typed + count > TYPING_STEP_MAX || (word && !inword);
        if (begin)
            typed = 0;
        typed += count;
        inword = word;
        return begin;
    }
};

static TypingStep typingstep;

// Any command but a typed character begins a step of its own.
static bool commandstepbegins() {
    typingstep.typed = -1;
    return true;
}

// Marks where an undo step begins, before a command read from the keyboard.
static void markstep(int c, int n) {
    bool typed = selfinserting(c) && getbind(c) == nullptr;
    if (typed ? typingstep.begins(wordchar(charat(keytext(c), 0)), n) : commandstepbegins())
        undostep();
}

// Whether typing a space now must first run the word-wrap hook.
static bool wrapdue(int c, int n) {
    return c == ' ' && n >= 0 && (curbp->modes & MODE_VIEW) == 0 && pastfill();
}

// In OVER mode the character under dot (all its bytes, and its combining
// marks) goes first. A tab goes only when dot's byte offset (not its
// column) is 7, 15, 23, ...; elsewhere the typed character goes in before
// the tab.
static void overwrite() {
    Line* lp = curwp->dot_line;
    int doto = curwp->dot_offset;
    if ((curbp->modes & MODE_OVER) == 0 || doto >= lp->used)
        return;
    if (lgetc(lp, doto) != '\t' || doto % TAB_STOP == TAB_STOP - 1)
        ldelete(static_cast<long>(nextcluster(ltext(lp), doto) - doto), false);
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
    return linsertchars(n, keytext(c));
}

// Runs the command of a key, or inserts it.
static int runcommand(int c, int f, int n) {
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

// The matches a search shows stay until a command that is no search.
static int hidingmatches(int status) {
    if ((lastflag & CMD_SEARCH) == 0)
        hidematches();
    return status;
}

int execute(int c, int f, int n) { return hidingmatches(runcommand(c, f, n)); }

// The exit status tells a program that started the editor and waits for
// it whether the work was kept: 1 when changed text is left unsaved.
int quit(int f, int n) {
    (void)n;
    int s = STATUS_TRUE;
    if (f || !anycb() || (s = mlyesno("Modified buffers exist. Leave anyway")) == STATUS_TRUE) {
        int status = anycb() ? 1 : 0;
        positionkeepall();
        recoveryend();
        vttidy();
        std::exit(status);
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

void lostterminal() {
    static bool ending = false;  // already ending: a signal that comes during the save changes nothing
    if (ending)
        return;
    ending = true;
    positionkeepall();
    emergencysave();
    vtgive();
    std::string_view report = emergencyreport();
    (void)!write(2, report.data(), report.size());
    std::exit(1);
}

static bool macroplaying() { return kbdmode == KBD_PLAY; }

// Keys read ahead of the screen: a key pushed back, bytes the key reader
// holds.
static bool keysahead() { return keypushed() || keyswaiting(); }

// What the text layer asks of the layers above it.
static void registerhooks() {
    sethooks({
        .message = mlwritev,
        .erase = mlerase,
        .beep = [] { term.beep(); },
        .yesno = mlyesno,
        .buffername = [](std::string_view prompt, std::string& answer, int size) {
            return mlreply(prompt, answer, size, REPLY_BUFFER);
        },
        .interrupted = interrupted,
        .aborted = [] { return ctrlg(false, 0); },
        .page = [](bool down, int f, int n) { return down ? forwpage(f, n) : backpage(f, n); },
        .readin = [](const std::string& fname) { return visitfile(fname); },
        .repaint = [] { sgarbf = true; },
        .modelines = upmode,
        .screenrows = [] { return term.rows; },
        .leave = positionkeep,
    });
}

// What hears of every change to a buffer's text. The rows hear it before
// the positions move, as they compare the windows' tops with the change.
static void registerobservers() {
    textobserve(rowsfollow);
    textobserve(positionsfollow);
    textobserve(undonotice);
    textobserve(recoverynotice);
    textobserve(diskchecknotice);
}

void edinit(const char* bname) {
    registerhooks();
    registerobservers();
    setfocushook([](bool gained) {
        if (gained)
            diskcheckdue();
    });
    matchesinit();
    syntaxinit();
    setlostterminal(lostterminal);
    setkeysqueued(macroplaying, keysahead);
    Buffer* bp = bfind(bname, true, 0);
    blistp = bfind("[List]", true, BUF_TEMP);
    Window* wp = new (std::nothrow) Window;
    if (bp == nullptr || blistp == nullptr || wp == nullptr) {
        vtgive();
        std::exit(1);
    }
    curbp = bp;
    wheadp = curwp = wp;
    wp->buffer = bp;
    bp->window_count = 1;
    wp->top_line = wp->dot_line = bp->header;
    wp->rows = term.rows - 1;
    wp->flags = WIN_MODE | WIN_HARD;
}

static bool isdigitkey(int c) { return c >= '0' && c <= '9'; }

// n (0 or more) with the digit key c appended; the digits stop growing it
// at the largest count.
static int appenddigit(int n, int c) { return safecount(static_cast<long long>(n) * 10 + (c - '0')); }

// Digits typed after the meta prefix: escape 1 2 gives 12, escape - gives 0.
// What is shown is the count the command gets.
static int metadigits(KeyEvent& ev) {
    int sign = 1;
    int n = 0;
    int c = ev.code & ~KEY_META;
    ev.code = c;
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
        ev = getcmdevent();
        c = ev.code;
    }
    return sign * n;
}

// The universal argument: powers of four, digits, and a leading minus.
// What is shown is the count the command would get.
static int universal(KeyEvent& ev) {
    enum { UNSET, PLUS, MINUS } state = UNSET;
    int n = 4;
    auto count = [&] { return state != MINUS ? n : n != 0 ? -n : -1; };
    mlwrite("Arg: 4");
    ev = getcmdevent();
    for (int c = ev.code; isdigitkey(c) || c == reptc || c == '-'; c = ev.code) {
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
        mlwrite("Arg: %d", count());
        ev = getcmdevent();
    }
    return count();
}

// Whether a key, as the key reader gives it, is one of the prefixes.
static bool isprefixkey(int c) {
    for (int prefix : {metac, ctlxc, reptc, abortc})
        if (ectoc(prefix) == c)
            return true;
    return false;
}

// What may join a run of typed text: the self-inserting characters that
// no key binding or prefix takes, and the Return key while it runs
// newline, which then only breaks the line.
struct RunKeys {
    std::bitset<256> bytes;   // the bytes (in a UTF-8 locale, those below 0x80)
    bool charsbound = false;  // a character key from U+0080 up is bound: each must be looked up
};

static RunKeys runkeys() {
    RunKeys keys;
    for (int c = 0; c < 256; ++c)
        keys.bytes[c] = selfinserting(c) && !isprefixkey(c);
    keys.bytes['\r'] = getbind(ctoec('\r')) == newline;
    for (const KeyBinding* kp = keytab; kp->function != nullptr; ++kp) {
        if (kp->code >= 0 && kp->code < 256)
            keys.bytes[kp->code] = false;
        keys.charsbound |= ischarkey(kp->code);
    }
    return keys;
}

// Inserts typed text in the undo steps its keys make typed one by one: a
// line break is the newline command, a step of its own. The first key was
// marked by the command loop. Each line's text goes in at once.
static void insertrun(std::string_view run) {
    std::vector<size_t> steps;  // where steps begin within a line's text
    for (size_t start = 0, first = nextchar(run, 0);; first = start) {
        size_t end = std::min(run.find('\n', start), run.size());
        steps.clear();
        for (size_t pos = first; pos < end;) {
            TextChar ch = charat(run, pos);
            if (typingstep.begins(wordchar(ch), 1)) {
                if (pos == start)
                    undostep();
                else
                    steps.push_back(pos - start);
            }
            pos += static_cast<size_t>(ch.len);
        }
        if (linsertblock(run.substr(start, end - start), steps) != STATUS_TRUE || end == run.size())
            return;
        commandstepbegins();
        undostep();
        if (lnewline() != STATUS_TRUE)
            return;
        start = end + 1;
    }
}

// Plain characters and line breaks typed faster than the screen is drawn
// (a paste where the terminal does not mark pastes) go in as one block:
// the text the keys would make one by one, where typing does nothing else
// (no word wrap, C mode or overwriting, no keyboard macro to record them).
static bool typedrun(int c) {
    constexpr int TYPING_MODES = MODE_WRAP | MODE_CMODE | MODE_OVER | MODE_VIEW;
    if (!selfinserting(c) || kbdmode != KBD_STOP || keypushed() || (curbp->modes & TYPING_MODES) || !keyswaiting())
        return false;
    RunKeys keys = runkeys();
    auto charjoins = [&keys](int key) {
        return selfinserting(key) && !isprefixkey(key) && (!keys.charsbound || getbind(key) == nullptr);
    };
    if (ischarkey(c) ? !charjoins(c) : !keys.bytes[c])
        return false;
    std::string run = keytext(c);
    takerun(run, keys.bytes, charjoins);
    for (char* p = run.data(); (p = static_cast<char*>(std::memchr(p, '\r', run.data() + run.size() - p))) != nullptr;)
        *p++ = '\n';
    thisflag = 0;
    insertrun(run);
    lastflag = 0;
    return true;
}

// Runs what a key stands for: a paste goes in, a mouse event acts on the
// windows, any other key runs its command.
static int runkey(const KeyEvent& ev, int f, int n) {
    if (ev.code == KEY_PASTE) {
        lastflag = 0;
        int status = insertpaste(ev.text);
        if (ev.unended)
            mlwrite("[Paste ended without its end mark]");
        return hidingmatches(status);
    }
    if (ev.code == KEY_POINTER) {
        thisflag = 0;
        int status = mouseevent(ev.mouse);
        lastflag = thisflag;
        return hidingmatches(status);
    }
    return execute(ev.code, f, n);
}

void editstep() {
    update(false);
    long waited = idlenow();
    idlebetween(true);
    KeyEvent ev = getcmdevent();
    idlebetween(false);
    if (mpresf) {
        mlerase();
        update(false);
    }
    if (idlenow() - waited >= DISK_PAUSE_MS)  // what the check says shows until the next key
        diskcheck();
    bool f = false;
    int n = 1;
    int plain = ev.code & ~KEY_META;
    if ((ev.code & KEY_META) && (isdigitkey(plain) || plain == '-')) {
        f = true;
        n = metadigits(ev);
    }
    if (ev.code == reptc) {
        f = true;
        n = universal(ev);
    }
    int c = ev.code;
    if (kbdmode != KBD_PLAY)  // keys a keyboard macro plays back stay in the step of its execute-macro
        markstep(c, n);
    if (f || !typedrun(c)) {
        runkey(ev, f, n);
        curwp->dot_offset = static_cast<int>(charstart(ltext(curwp->dot_line), curwp->dot_offset));  // never inside a character
    }
    undosettle();
    clipboardsync();  // a kill or a copy made a new kill text
    diskcheckafter();
}

// The line number of "-g": the decimal value of the text, 0 for text that
// is no number, held within the range of a count.
static int gotoarg(const char* text) { return safecount(std::strtoll(text, nullptr, 10)); }

// A position argument, "+LINE" or "+LINE:COLUMN" in digits, gives the line
// and the column (0 for none); any other argument is no position.
static bool positionarg(const char* arg, int& line, int& col) {
    if (arg[0] != '+' || !isdigitkey(arg[1]))
        return false;
    char* end;
    long long l = std::strtoll(arg + 1, &end, 10);
    long long c = 0;
    if (*end == ':') {
        if (!isdigitkey(end[1]))
            return false;
        c = std::strtoll(end + 1, &end, 10);
    }
    if (*end != '\0')
        return false;
    line = safecount(l);
    col = safecount(c);
    return true;
}

// Dot to a line of the current buffer and to a display column of it
// counted from 1 (0: none), or to its end when it is shorter.
static void gotoposition(int line, int col) {
    if (gotoline(true, line) == STATUS_FALSE) {
        update(false);
        mlwrite("[Bogus goto argument]");
    } else if (col > 0 && setccol(col - 1) != STATUS_TRUE) {
        gotoeol(false, 1);
    }
}

// The buffer for a file argument after the first, read when first shown.
// A file named twice keeps its one buffer; two files whose names end alike
// get different buffer names.
static Buffer* laterfile(const char* arg) {
    if (Buffer* bp = filebuffer(arg))
        return bp;
    Buffer* bp = bfind(unusedname(makename(arg), nullptr), true, 0);
    if (bp != nullptr) {
        bp->file_name = arg;
        bp->active = false;
    }
    return bp;
}

// The file argument that stands for standard input, and the name of its
// buffer.
static bool isstdinarg(const char* arg) { return std::strcmp(arg, "-") == 0; }
static const char STDIN_NAME[] = "stdin";

// The buffer for standard input after another file argument, read now.
static Buffer* laterstdin() {
    Buffer* bp = bfind(unusedname(STDIN_NAME, nullptr), true, 0);
    if (bp != nullptr)
        readheld(bp);
    return bp;
}

// The buffer of a file argument ("-" for standard input): the first goes
// into the current buffer, read at once; later ones get buffers of their
// own. Null when no buffer can be had.
static Buffer* filearg(const char* arg, bool first) {
    if (!first)
        return isstdinarg(arg) ? laterstdin() : laterfile(arg);
    Buffer* bp = curbp;
    if (isstdinarg(arg)) {
        bp->name = unusedname(STDIN_NAME, bp);
        if (readheld(bp) == STATUS_ABORT)
            bp->name = "main";
    } else {
        bp->name = unusedname(makename(arg), bp);
        bp->file_name = arg;
        if (visitfile(arg) == STATUS_ABORT) {
            bp->name = "main";
            bp->file_name.clear();
        }
    }
    bp->dot_line = bp->header;
    bp->dot_offset = 0;
    return bp;
}

// "-s" searches the first file from its top, wherever dot was left in it
// last time.
static int searchfromtop() {
    curwp->dot_line = curbp->header->next;
    curwp->dot_offset = 0;
    return forwhunt(false, 0);
}

// Options, start-up files and positions come before "--"; every argument
// after it names a file. "-" names standard input, read once.
void startargs(int argc, char** argv) {
    bool viewflag = false;
    bool gotoflag = false;
    bool searchflag = false;
    int gline = 0;
    int gcol = 0;
    bool firstfile = true;
    bool startflag = false;
    bool optionsdone = false;
    bool stdinread = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (!optionsdone && std::strcmp(arg, "--") == 0) {
            optionsdone = true;
            continue;
        }
        if (!optionsdone && arg[0] == '@') {
            if (startup(arg + 1) == STATUS_TRUE)
                startflag = true;
            continue;
        }
        if (!optionsdone && positionarg(arg, gline, gcol)) {
            gotoflag = true;
            continue;
        }
        if (!optionsdone && arg[0] == '-' && arg[1] != '\0') {
            switch (arg[1]) {
            case 'e': case 'E': viewflag = false; break;
            case 'g': case 'G':
                gotoflag = true;
                gline = gotoarg(arg + 2);
                gcol = 0;
                break;
            case 's': case 'S':
                searchflag = true;
                pat = arg + 2;
                pat.resize(charcut(pat, PATTERN_MAX));
                break;
            case 'r': case 'R': restflag = 1; break;
            case 'v': case 'V': viewflag = true; break;
            default: break;
            }
            continue;
        }
        bool fromstdin = isstdinarg(arg);
        if (fromstdin && stdinread)
            continue;
        stdinread |= fromstdin;
        if (!startflag) {
            startup("");
            startflag = true;
        }
        if (!fromstdin)
            argfile(arg);
        Buffer* bp = filearg(arg, firstfile);
        firstfile = false;
        if (bp == nullptr)
            continue;
        if (viewflag)
            bp->modes |= MODE_VIEW;
    }
    if (!startflag)
        startup("");
    if (gotoflag && searchflag) {
        update(false);
        mlwrite("[Can not search and goto at the same time!]");
    } else if (gotoflag) {
        gotoposition(gline, gcol);
    } else if (searchflag && searchfromtop() != STATUS_TRUE) {
        update(false);
    }
    lastflag = 0;
    curbp->modes |= gmode;
    curwp->flags |= WIN_MODE;
}

static const char USAGE[] =
    "usage: vedra [-e] [-g<line>] [-r] [-s<pattern>] [-v] [+line[:column]]\n"
    "             [@startup-file] [--] [file | - ...]\n"
    "  -e          open the following files for editing (the default)\n"
    "  -g<line>    go to that line of the first file\n"
    "  +line[:col] the same, and to that column (counted from 1)\n"
    "  -r          restricted mode: no file commands but save-file, no shell commands\n"
    "  -s<pattern> search the first file for the pattern\n"
    "  -v          open the following files read-only (VIEW mode)\n"
    "  @file       run this start-up file instead of vedra.rc\n"
    "  --          the arguments after it are file names\n"
    "  -           standard input, read into a buffer of its own\n"
    "  --help      show this summary; --version show the version\n";

// The two long options answer before the terminal is touched.
static bool longoption(int argc, char** argv) {
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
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
    for (int i = 1; i < argc; ++i)
        if (isstdinarg(argv[i]))
            holdstdin();
    std::setlocale(LC_CTYPE, "");  // text goes by UTF-8 character when the locale's character set says so
    charinit();
    vtinit();
    edinit("main");
    varinit();
    catchsignals();
    update(false);  // the first full repaint comes before any message of start-up
    startargs(argc, argv);
    for (;;)
        editstep();
}
