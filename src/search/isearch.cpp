// Incremental search: the pattern is searched for while it is typed.
#include "search/isearch.h"

#include <algorithm>

#include "edit/basic.h"
#include "input/input.h"
#include "input/keyread.h"
#include "input/main.h"
#include "macro/exec.h"
#include "screen/display.h"
#include "screen/tcap.h"
#include "search/scan.h"
#include "search/search.h"
#include "search/shown.h"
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

static std::string pasted;    // a paste's characters still to be taken as typed
static size_t pastedpos = 0;  // the next of them

static KeyEvent ending;  // the mouse event that ends the search, to run after it

// The next key typed, or the key of the next character of a paste, which
// is typed into the pattern: its text, tabs and line breaks, other control
// characters left out. A mouse event is kept to run when it has ended the
// search.
static int typedkey(bool quoted) {
    for (;;) {
        while (pastedpos < pasted.size()) {
            int len;
            int c = textkey(pasted, pastedpos, &len);
            pastedpos += static_cast<size_t>(len);
            if (!iscontrol(c) || c == '\t' || c == '\n')
                return ctoec(c);
        }
        KeyEvent ev = get1event(quoted);
        if (ev.code == KEY_POINTER)
            ending = ev;
        if (ev.code != KEY_PASTE)
            return ev.code;
        pasted = std::move(ev.text);
        pastedpos = 0;
    }
}

static int shownfrom = 1;  // the direction of the search whose matches show

int get_char(bool quoted) {
    if (cmd_reexecute >= 0) {
        int c = cmd_buff[cmd_reexecute++];
        if (c != 0)
            return c;
    }
    cmd_reexecute = -1;
    showmatches(shownfrom >= 0, true);
    update(false);
    if (cmd_offset >= CMDBUFLEN - 1) {
        mlwrite("? command too long");
        promptshown = false;
        return metac;
    }
    int c = typedkey(quoted);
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
    return textcols(tpat);
}

// Echoes one character of the pattern (its bytes). The echo column runs
// on past the message line's end; the cursor stops there, and the message
// line writes nothing further.
int echochar(std::string_view ch, int col) {
    mlat(col);
    std::string shown = ch == "\t" ? "<TAB>" : echoform(ch);
    mlputs(shown);
    term.flush();
    return col + textcols(shown);
}

bool match_pat(const std::string& patrn) {
    TextPos past;
    return readsforward({curwp->dot_line, curwp->dot_offset}, patrn, searchcase(), curbp->header, &past);
}

bool checknext(std::string_view ch, const std::string& patrn, int dir) {
    shownfrom = dir;
    if (dir <= 0)
        return match_pat(patrn);
    TextPos past;
    if (!readsforward({curwp->dot_line, curwp->dot_offset}, ch, searchcase(), curbp->header, &past))
        return false;
    curwp->dot_line = past.line;
    curwp->dot_offset = past.off;
    curwp->flags |= WIN_MOVE;
    return true;
}

bool scanmore(const std::string& patrn, int dir) {
    shownfrom = dir;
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
    pasted.clear();
    cmd_reexecute = -1;
    cmd_offset = 0;
    cmd_buff[0] = 0;
    std::string savedpat = pat;
    Line* startline = curwp->dot_line;
    int startoff = curwp->dot_offset;
    int initdir = n;
    int dir = n;
    shownfrom = n;
    for (;;) {  // each pass is a fresh start, replaying the recorded keys
        int col = promptpattern("ISearch: ");
        size_t len = 0;  // bytes of pat typed in this search
        bool status = true;
        int c = get_char();
        int e = ectoc(c);
        if (isrepeat(e)) {
            for (size_t i = 0, next; i < pat.size(); i = next) {
                next = nextchar(pat, i);
                col = echochar(std::string_view(pat).substr(i, next - i), col);
            }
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
            if (c & KEY_FN) {  // a special key ends the search and runs
                pushkey(keyevent(c));
                return STATUS_TRUE;
            }
            if (c == KEY_POINTER) {  // as does the mouse
                pushkey(ending);
                return STATUS_TRUE;
            }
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
                e = ectoc(get_char(true));
            } else if (e < ' ' && e != '\t' && e != '\n') {
                pushkey(keyevent(e));
                return STATUS_TRUE;
            }
            std::string ch = keytext(e);
            if (len + ch.size() > PATTERN_MAX) {
                mlwrite("? Search string too long");
                promptshown = false;
                return STATUS_TRUE;
            }
            pat.resize(len);
            pat += ch;
            len += ch.size();
            col = echochar(ch, col);
            if (status) {
                status = checknext(ch, pat, dir);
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
