#include "macro/exec.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "file/file.h"
#include "input/input.h"
#include "input/main.h"
#include "input/signals.h"
#include "input/names.h"
#include "macro/eval.h"
#include "screen/display.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/utf8.h"

constexpr int EXEC_DEPTH_MAX = 250;  // buffers, macros and files run inside one another

int clexec = 0;
const char* execstr = nullptr;
int execlevel = 0;
std::string golabel;
int mstore = 0;
Buffer* bstore = nullptr;
static int execdepth = 0;  // buffer runs under way, one inside the other

// The character that "~" followed by c stands for.
static char tildechar(char c) {
    switch (c) {
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    default: return c;
    }
}

const char* token(const char* src, std::string& tok) {
    tok.clear();
    while (*src == ' ' || *src == '\t')
        ++src;
    bool quoted = false;
    while (*src != '\0') {
        if (*src == '~') {
            if (*++src == '\0')
                break;
            tok += tildechar(*src++);
            continue;
        }
        if (!quoted && (*src == ' ' || *src == '\t'))
            break;
        if (*src == '"') {
            if (quoted)
                break;
            quoted = true;
        }
        tok += *src++;
    }
    if (*src != '\0')
        ++src;
    return src;
}

int nextarg(std::string_view prompt, std::string& buf, int size, int eolchar, ReplyKind kind) {
    if (!clexec)
        return getstring(prompt, buf, size, eolchar, kind);
    std::string tok;
    if (execstr != nullptr)
        execstr = token(execstr, tok);
    buf = getval(tok);
    return STATUS_TRUE;
}

int macarg(std::string& buf) {
    int saved = clexec;
    clexec = 1;
    int status = nextarg("", buf, STRING_SIZE, ctoec('\n'));
    clexec = saved;
    return status;
}

// Shows a line about to run and waits for a key; false when it is control-G.
static bool debugshow(const std::string& cline) {
    std::string outline = "<<<" + inttostr(execlevel) + ":" + cline + ">>>";
    std::replace(outline.begin(), outline.end(), '%', ':');
    mlwrite(std::string_view(outline).substr(0, STRING_SIZE - 1));
    update(true);
    if (tgetc() == ctrlchar('G')) {
        mlwrite("[Macro aborted]");
        return false;
    }
    return true;
}

// Appends a line to the macro being stored.
static int storeline(std::string_view text) {
    if (lappend(bstore->header, text) == nullptr) {
        mlwrite("Out of memory while storing macro");
        return STATUS_FALSE;
    }
    return STATUS_TRUE;
}

// Runs a directive; `force` is set by the force directive, whose line then
// goes on as a command line.
static int directive(const char* word, bool* force) {
    std::string two(word + 1, std::min<size_t>(2, std::strlen(word + 1)));
    while (*execstr != '\0' && *execstr != ' ' && *execstr != '\t')
        ++execstr;
    if (two == "fo") {
        *force = true;
        return STATUS_TRUE;
    }
    if (two == "if") {
        if (execlevel > 0) {
            ++execlevel;
            return STATUS_TRUE;
        }
        std::string cond;
        int status = macarg(cond);
        if (status != STATUS_TRUE)
            return status;
        if (!stobool(cond))
            execlevel = 1;
        return STATUS_TRUE;
    }
    if (two == "el") {
        if (execlevel <= 1)
            execlevel = 1 - execlevel;
        return STATUS_TRUE;
    }
    if (two == "en") {
        if (execlevel > 0)
            --execlevel;
        return STATUS_TRUE;
    }
    if (two == "re")
        return execlevel == 0 ? STATUS_RETURN : STATUS_TRUE;
    if (two == "go") {
        if (execlevel > 0)
            return STATUS_TRUE;
        while (*execstr == ' ' || *execstr == '\t')
            ++execstr;
        golabel = std::string(execstr).substr(0, STRING_SIZE - 1);
        return STATUS_GOTO;
    }
    mlwrite("%%Unknown Directive");
    return STATUS_FALSE;
}

// Runs the command named at execstr, with its numeric argument.
static int commandline(bool force) {
    if (execlevel > 0)
        return STATUS_TRUE;
    lastflag = thisflag;
    thisflag = 0;
    bool f = false;
    int n = 1;
    std::string tkn;
    int status = macarg(tkn);
    if (status != STATUS_TRUE)
        return status;
    if (gettyp(tkn) != TOKEN_COMMAND) {
        f = true;
        n = safecount(strtoint(getval(tkn)));
        status = macarg(tkn);
        if (status != STATUS_TRUE)
            return status;
    }
    CommandFn fn = fncmatch(tkn);
    if (fn == nullptr) {
        mlwrite("[No such Function]");
        return STATUS_FALSE;
    }
    int saved = clexec;
    clexec = 1;
    status = fn(f, n);
    clexec = saved;
    cmdstatus = status;
    return force ? STATUS_TRUE : status;
}

int docmd(const std::string& cline) {
    if (macbug && !debugshow(cline))
        return STATUS_FALSE;
    if (!cline.empty() && (cline[0] == ';' || cline[0] == '*'))
        return STATUS_TRUE;
    const char* line = cline.c_str();
    while (*line == ' ' || *line == '\t')
        ++line;
    if (std::strncmp(line, "!endm", 5) == 0) {
        mstore = 0;
        bstore = nullptr;
        return STATUS_TRUE;
    }
    if (mstore)
        return storeline(line);
    const char* saved = execstr;
    execstr = line;
    bool force = false;
    int status = STATUS_TRUE;
    if (*line == '!')
        status = directive(line, &force);
    if (*line != '!' || force)
        status = commandline(force);
    execstr = saved;
    return status;
}

// The index of the last label line of `lines` that begins with golabel.
static long findlabel(const std::vector<std::string>& lines) {
    long target = -1;
    for (size_t i = 0; i < lines.size(); ++i)
        if (!lines[i].empty() && lines[i][0] == '*' && lines[i].compare(1, golabel.size(), golabel) == 0)
            target = static_cast<long>(i);
    return target;
}

// Puts every window on the buffer, and its saved dot, at line `index`.
static Buffer* failedbuffer = nullptr;  // the buffer whose line failed last

static void markfailure(Buffer* bp, long index) {
    failedbuffer = bp;
    Line* lp = bp->header->next;
    while (index-- > 0 && lp->next != bp->header)
        lp = lp->next;
    for (Window* wp = wheadp; wp != nullptr; wp = wp->next) {
        if (wp->buffer == bp) {
            wp->dot_line = lp;
            wp->dot_offset = 0;
            wp->flags |= WIN_HARD;
        }
    }
    bp->dot_line = lp;
    bp->dot_offset = 0;
}

// Runs the lines of a buffer. They are copied first, so commands that edit
// the buffer being run cannot pull lines from under the run.
static int runlines(Buffer* bp) {
    std::vector<std::string> lines;
    for (Line* lp = bp->header->next; lp != bp->header; lp = lp->next)
        lines.emplace_back(lp->text, static_cast<size_t>(lp->used));
    execlevel = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        size_t start = lines[i].find_first_not_of(" \t");
        if (start == std::string::npos || lines[i][start] == ';')
            continue;
        int status = interrupted() ? ctrlg(false, 0) : docmd(lines[i].substr(start));
        if (status == STATUS_GOTO) {
            long target = findlabel(lines);
            if (target < 0) {
                mlwrite("%%No such label");
                return STATUS_FALSE;
            }
            i = static_cast<size_t>(target);
            continue;
        }
        if (status == STATUS_RETURN)
            break;
        if (status != STATUS_TRUE) {
            markfailure(bp, static_cast<long>(i));
            execlevel = 0;
            return status;
        }
    }
    execlevel = 0;
    return STATUS_TRUE;
}

// A macro or a file that runs itself, directly or through others, stops at
// a depth the stack can hold. The buffer cannot be deleted while it runs.
int dobuf(Buffer* bp) {
    if (execdepth >= EXEC_DEPTH_MAX) {
        mlwrite("%%Execution nested too deeply");
        return STATUS_FALSE;
    }
    int running = bp->flags & BUF_RUNNING;
    bp->flags |= BUF_RUNNING;
    ++execdepth;
    int status = runlines(bp);
    --execdepth;
    bp->flags = (bp->flags & ~BUF_RUNNING) | running;
    return status;
}

static bool keptfailure = false;  // a file run within the running one kept its buffer

// A file whose line failed stays in its buffer, for the user to see where:
// "[name]", which no buffer read from a file has, replacing one kept
// before under that name when no window shows it.
static void keepfailed(Buffer* bp, const std::string& fname) {
    std::string file = makename(fname);
    std::string base = "[";
    base.append(file, 0, charcut(file, BUFFER_NAME_MAX - 2));
    base += ']';
    Buffer* old = bfind(base, false, 0);
    if (old != nullptr && (old->flags & BUF_FAILED) && old->window_count == 0 && !(old->flags & BUF_RUNNING))
        zotbuf(old);
    bp->name = unusedname(base, nullptr);
    bp->flags |= BUF_FAILED;
    badd(bp);
    keptfailure = true;
}

// The file is read into a buffer of its own, outside the buffer list, so
// that no buffer of the user's is touched; it goes when the run ends,
// unless one of its lines failed (and no file it ran kept its own).
int dofile(const std::string& fname) {
    Buffer* bp = bmake(makename(fname), 0);
    if (bp == nullptr)
        return STATUS_FALSE;
    bp->modes = MODE_VIEW;
    Buffer* cb = curbp;
    curbp = bp;
    int status = readin(fname);
    curbp = cb;
    bool outer = keptfailure;
    keptfailure = false;
    failedbuffer = nullptr;
    if (status == STATUS_TRUE)
        status = dobuf(bp);
    bool inner = keptfailure;
    if (status != STATUS_TRUE && failedbuffer == bp && !inner)
        keepfailed(bp, fname);
    else
        bfree(bp);
    failedbuffer = nullptr;
    keptfailure = outer || keptfailure;
    return status;
}

// Runs `run` n times, stopping at the first failure or the abort key.
template <typename F>
static int repeat(int n, F run) {
    while (n-- > 0) {
        int status = interrupted() ? ctrlg(false, 0) : run();
        if (status != STATUS_TRUE)
            return status;
    }
    return STATUS_TRUE;
}

int namedcmd(int f, int n) {
    mlwrite(": ");
    CommandFn fn = getname();
    if (fn == nullptr) {
        mlwrite("[No such function]");
        return STATUS_FALSE;
    }
    return fn(f, n);
}

int execcmd(int, int) {
    std::string cline;
    int status = mlreply(": ", cline, STRING_SIZE, REPLY_COMMAND_LINE);
    if (status != STATUS_TRUE)
        return status;
    execlevel = 0;
    return docmd(cline);
}

static std::string macroname(int bufnum) {
    char name[BUFFER_NAME_MAX + 1];
    std::snprintf(name, sizeof name, "[Macro %02d]", bufnum);
    return name;
}

int storemac(int f, int n) {
    if (!f) {
        mlwrite("No macro specified");
        return STATUS_FALSE;
    }
    if (n < 1 || n > NUM_MACROS) {
        mlwrite("Macro number out of range");
        return STATUS_FALSE;
    }
    Buffer* bp = bfind(macroname(n), true, BUF_TEMP);
    if (bp == nullptr) {
        mlwrite("Can not create macro");
        return STATUS_FALSE;
    }
    bclear(bp);
    mstore = 1;
    bstore = bp;
    return STATUS_TRUE;
}

int execbuf(int, int n) {
    std::string bufn;
    int status = mlreply("Execute buffer: ", bufn, BUFFER_NAME_MAX + 1, REPLY_BUFFER);
    if (status != STATUS_TRUE)
        return status;
    Buffer* bp = bfind(bufn, false, 0);
    if (bp == nullptr) {
        mlwrite("No such buffer");
        return STATUS_FALSE;
    }
    return repeat(n, [bp] { return dobuf(bp); });
}

int cbuf(int, int n, int bufnum) {
    Buffer* bp = bfind(macroname(bufnum), false, 0);
    if (bp == nullptr) {
        mlwrite("Macro not defined");
        return STATUS_FALSE;
    }
    return repeat(n, [bp] { return dobuf(bp); });
}

// Refused in restricted mode, whatever runs it: only the start-up file is
// read then.
int execfile(int, int n) {
    if (restflag)
        return resterr();
    std::string fname;
    int status = mlreply("File to execute: ", fname, STRING_SIZE - 1, REPLY_FILE);
    if (status != STATUS_TRUE)
        return status;
    return repeat(n, [&fname] { return dofile(fname); });
}
