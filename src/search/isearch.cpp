// Incremental search: the pattern is searched for while it is typed.
#include "search/isearch.h"

#include <algorithm>

#include "edit/basic.h"
#include "input/main.h"
#include "macro/exec.h"
#include "screen/display.h"
#include "screen/tcap.h"
#include "search/scan.h"
#include "search/search.h"
#include "text/column.h"
#include "text/line.h"

constexpr int CMDBUFLEN = 256;

int cmd_buff[CMDBUFLEN];
int cmd_offset = 0;
int cmd_reexecute = -1;
static bool promptshown = false;  // the message line still shows the search prompt

static void ringbell() {
    term.putchar(ctrlchar('G'));
    term.flush();
}

int get_char() {
    if (cmd_reexecute >= 0) {
        int c = cmd_buff[cmd_reexecute++];
        if (c != 0)
            return c;
    }
    cmd_reexecute = -1;
    update(false);
    if (cmd_offset >= CMDBUFLEN - 1) {
        mlwrite("? command too long");
        promptshown = false;
        return metac;
    }
    int c = get1key();
    cmd_buff[cmd_offset++] = c;
    cmd_buff[cmd_offset] = 0;
    return c;
}

int promptpattern(const char* prompt) {
    std::string shown;
    expandp(pat, shown, PROMPT_PATTERN_BUDGET);
    std::string tpat = std::string(prompt) + " [" + shown + "]<META>: ";
    if (!clexec)
        mlwrite(tpat);
    promptshown = true;
    return static_cast<int>(tpat.size());
}

// The echo column runs on past the message line's end; the cursor stops
// there, and the message line writes nothing further.
int echochar(int c, int col) {
    movecursor(term.rows, std::min(col, mlend()));
    std::string shown;
    if (c == '\n') {
        shown = "<NL>";
    } else if (c == '\t') {
        shown = "<TAB>";
    } else if (iscontrol(c)) {
        shown = {'^', static_cast<char>(ctrlchar(c))};
    } else {
        shown = std::string(1, static_cast<char>(c));
    }
    mlputs(shown);
    term.flush();
    return col + static_cast<int>(shown.size());
}

// The text character at (lp, off), stepping past it; a line end reads as
// a newline. False at the end of the buffer.
static bool stepchar(Line*& lp, int& off, int* c) {
    if (off < lp->used) {
        *c = lgetc(lp, off++);
        return true;
    }
    lp = lp->next;
    off = 0;
    *c = '\n';
    return lp != curbp->header;
}

bool match_pat(const std::string& patrn) {
    TextPos past;
    return readsforward({curwp->dot_line, curwp->dot_offset}, patrn, searchcase(), curbp->header, &past);
}

bool checknext(int chr, const std::string& patrn, int dir) {
    if (dir <= 0)
        return match_pat(patrn);
    Line* lp = curwp->dot_line;
    int off = curwp->dot_offset;
    int c;
    if (!stepchar(lp, off, &c) || !eq(c, chr))
        return false;
    curwp->dot_line = lp;
    curwp->dot_offset = off;
    curwp->flags |= WIN_MOVE;
    return true;
}

bool scanmore(const std::string& patrn, int dir) {
    int found;
    if (dir < 0) {
        tap = rvstrcpy(patrn);
        found = scanner(tap, SCAN_REVERSE, LEAVE_AT_START);
    } else {
        found = scanner(patrn, SCAN_FORWARD, LEAVE_AT_END);
    }
    if (!found)
        ringbell();
    return found;
}

static bool isrepeat(int e) { return e == ctrlchar('S') || e == ctrlchar('X') || e == ctrlchar('R'); }

int isearch(int, int n) {
    cmd_reexecute = -1;
    cmd_offset = 0;
    cmd_buff[0] = 0;
    std::string savedpat = pat;
    Line* startline = curwp->dot_line;
    int startoff = curwp->dot_offset;
    int initdir = n;
    int dir = n;
    for (;;) {  // each pass is a fresh start, replaying the recorded keys
        int col = promptpattern("ISearch: ");
        size_t len = 0;  // characters of pat typed in this search
        bool status = true;
        int c = get_char();
        int e = ectoc(c);
        if (isrepeat(e)) {
            for (unsigned char pc : pat)
                col = echochar(pc, col);
            len = pat.size();
            if (e == ctrlchar('R')) {
                dir = -1;
                backchar(true, 1);
            } else {
                dir = 1;
            }
            status = scanmore(pat, dir);
            c = get_char();
            e = ectoc(c);
        }
        bool restart = false;
        while (!restart) {
            if (c == metac)
                return STATUS_TRUE;
            if (e == ctrlchar('G'))
                return STATUS_FALSE;
            if (isrepeat(e)) {
                dir = e == ctrlchar('R') ? -1 : 1;
                status = scanmore(pat, dir);
                c = get_char();
                e = ectoc(c);
                continue;
            }
            if (e == ctrlchar('H') || e == ctrlchar('?')) {
                if (cmd_offset <= 1)
                    return STATUS_TRUE;
                cmd_offset -= 2;
                cmd_buff[cmd_offset] = 0;
                curwp->dot_line = startline;
                curwp->dot_offset = startoff;
                curwp->flags |= WIN_MOVE;
                dir = initdir;
                pat = savedpat;
                cmd_reexecute = 0;
                restart = true;
                continue;
            }
            if (e == ctrlchar('M')) {
                e = '\n';
            } else if (e == ctrlchar('Q') || e == ctrlchar('V')) {
                e = ectoc(get_char());
            } else if (e < ' ' && e != '\t' && e != '\n') {
                pushkey(e);
                return STATUS_TRUE;
            }
            if (len >= PATTERN_MAX) {
                mlwrite("? Search string too long");
                promptshown = false;
                return STATUS_TRUE;
            }
            pat.resize(len++);
            pat += static_cast<char>(e);
            col = echochar(e, col);
            if (status) {
                status = checknext(e, pat, dir);
                if (!status)
                    status = scanmore(pat, dir);
            } else {
                ringbell();
            }
            c = get_char();
            e = ectoc(c);
        }
    }
}

// Ends a search: an abort puts dot back where the search began; otherwise
// the prompt is erased, but a message saying why the search ended stays.
static int isearchend(int status, Line* line, int off) {
    if (status == STATUS_FALSE) {
        curwp->dot_line = line;
        curwp->dot_offset = off;
        curwp->flags |= WIN_MOVE;
        update(false);
        mlwrite("[search failed]");
        return STATUS_FALSE;
    }
    if (promptshown)
        mlerase();
    return STATUS_TRUE;
}

int fisearch(int f, int n) {
    Line* line = curwp->dot_line;
    int off = curwp->dot_offset;
    return isearchend(isearch(f, n), line, off);
}

int risearch(int f, int n) {
    Line* line = curwp->dot_line;
    int off = curwp->dot_offset;
    backchar(true, 1);
    return isearchend(isearch(f, -n), line, off);
}
