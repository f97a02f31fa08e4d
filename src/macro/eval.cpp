#include "macro/eval.h"

#include <algorithm>
#include <climits>

#include "edit/basic.h"
#include "edit/random.h"
#include "file/recovery.h"
#include "input/input.h"
#include "input/main.h"
#include "macro/exec.h"
#include "screen/clipboard.h"
#include "screen/display.h"
#include "screen/reports.h"
#include "screen/screensize.h"
#include "screen/tcap.h"
#include "search/shown.h"
#include "syntax/highlight.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/linepool.h"
#include "text/undo.h"
#include "text/utf8.h"
#include "text/window.h"

const char* const truem = "TRUE";
const char* const falsem = "FALSE";
const char* const errorm = "ERROR";

UserVariable uv[NUM_USER_VARIABLES];
int flickcode = 0;
int macbug = 0;
int cmdstatus = STATUS_TRUE;

void varinit() {
    for (UserVariable& v : uv)
        v = UserVariable{};
}

// The number of a text: its digits in turn, each taken in by `append`,
// negated by every '-'; other characters are passed over.
template <typename T, typename Append>
static T readnumber(std::string_view text, Append append) {
    T number = 0;
    bool negative = false;
    for (char c : text) {
        if (c == '-')
            negative = !negative;
        else if (c >= '0' && c <= '9')
            number = append(number, static_cast<T>(c - '0'));
    }
    return negative ? static_cast<T>(T{0} - number) : number;
}

int strtoint(std::string_view text) {
    // Unsigned arithmetic wraps at 32 bits instead of overflowing.
    return static_cast<int>(readnumber<unsigned>(text, [](unsigned n, unsigned d) { return n * 10 + d; }));
}

long strtosize(std::string_view text) {
    return readnumber<long>(text, [](long n, long d) { return n > (LONG_MAX - d) / 10 ? LONG_MAX : n * 10 + d; });
}

std::string inttostr(long i) { return std::to_string(i); }

bool stobool(std::string_view text) {
    if (!text.empty() && text[0] == 'F')
        return false;
    if (!text.empty() && text[0] == 'T')
        return true;
    return strtoint(text) != 0;
}

int gettyp(std::string_view token) {
    if (token.empty())
        return TOKEN_NONE;
    switch (token[0]) {
    case '@': return TOKEN_ARG;
    case '#': return TOKEN_BUFFER;
    case '%': return TOKEN_VARIABLE;
    case '$': return TOKEN_ENV;
    case '&': return TOKEN_FUNCTION;
    case '!': return TOKEN_DIRECTIVE;
    case '*': return TOKEN_LABEL;
    case '"': return TOKEN_STRING;
    default: return token[0] >= '0' && token[0] <= '9' ? TOKEN_NUMBER : TOKEN_COMMAND;
    }
}

// The next line of a buffer, read at its dot, which then moves on a line.
// A buffer shown in windows is read at its first window's dot, since the
// saved dot is not kept up to date while it is shown.
static std::string bufferline(std::string_view name) {
    Buffer* bp = bfind(getval(name), false, 0);
    if (bp == nullptr)
        return errorm;
    Line** dot = &bp->dot_line;
    int* off = &bp->dot_offset;
    for (Window* wp = wheadp; wp != nullptr && bp->window_count > 0; wp = wp->next) {
        if (wp->buffer == bp) {
            dot = &wp->dot_line;
            off = &wp->dot_offset;
            break;
        }
    }
    if (*dot == bp->header)
        return errorm;
    Line* lp = *dot;
    std::string value(lp->text, std::min(lp->used, STRING_SIZE));
    *dot = lp->next;
    *off = 0;
    return value;
}

std::string getval(std::string_view token) {
    switch (gettyp(token)) {
    case TOKEN_NONE:
        return "";
    case TOKEN_ARG: {
        std::string answer;
        int status = getstring(getval(token.substr(1)), answer, STRING_SIZE, ctoec('\n'));
        return status == STATUS_ABORT ? errorm : answer;
    }
    case TOKEN_BUFFER:
        return bufferline(token.substr(1));
    case TOKEN_VARIABLE:
        return gtusr(token.substr(1));
    case TOKEN_ENV:
        return gtenv(token.substr(1));
    case TOKEN_FUNCTION:
        return gtfun(token.substr(1));
    case TOKEN_DIRECTIVE:
        return errorm;
    case TOKEN_LABEL:
        return "1";  // a label as a value
    case TOKEN_STRING:
        return std::string(token.substr(1));
    default:
        return std::string(token);
    }
}

std::string gtusr(std::string_view name) {
    for (const UserVariable& v : uv)
        if (!v.name.empty() && v.name == name)
            return v.value;
    return errorm;
}

// A truth value as a value of the language.
static std::string truth(bool b) { return b ? truem : falsem; }

// The editor variables: each reads its value and takes a new one. Setting
// one without a setter ($ram) changes nothing. The variables that commands
// set give them their values as counts. The file name cannot be set in
// restricted mode: a save would then write wherever it names.
struct EnvVar {
    const char* name;                      // the name without its "$"
    std::string (*get)();                  // the value
    int (*set)(const std::string& value);  // takes a value, returns a status; null: read only
};

static const EnvVar envars[] = {
    {"fillcol", [] { return inttostr(fillcol); },
     [](const std::string& v) { fillcol = strtoint(v); return STATUS_TRUE; }},
    {"pagelen", [] { return inttostr(term.rows + 1); },
     [](const std::string& v) { return newsize(true, safecount(strtoint(v))); }},
    {"curcol", [] { return inttostr(getccol(false)); },
     [](const std::string& v) { return setccol(strtoint(v)); }},
    {"curline", [] { return inttostr(getcline()); },
     [](const std::string& v) { return gotoline(true, safecount(strtoint(v))); }},
    {"ram", [] { return inttostr(static_cast<long>(poolinuse() / 1024)); }, nullptr},
    {"flicker", [] { return truth(flickcode); },
     [](const std::string& v) { flickcode = stobool(v); return STATUS_TRUE; }},
    {"curwidth", [] { return inttostr(term.cols); },
     [](const std::string& v) { return newwidth(true, safecount(strtoint(v))); }},
    {"cbufname", [] { return curbp->name; },
     [](const std::string& v) {
         curbp->name = v.substr(0, charcut(v, BUFFER_NAME_MAX));
         curwp->flags |= WIN_MODE;
         return STATUS_TRUE;
     }},
    {"cfname", [] { return curbp->file_name; },
     [](const std::string& v) {
         if (restflag)
             return resterr();
         curbp->file_name = v;
         curwp->flags |= WIN_MODE;
         return STATUS_TRUE;
     }},
    {"sres", [] { return sres; }, [](const std::string& v) { return term.rez(v.c_str()); }},
    {"debug", [] { return truth(macbug); },
     [](const std::string& v) { macbug = stobool(v); return STATUS_TRUE; }},
    {"status", [] { return truth(cmdstatus); },
     [](const std::string& v) { cmdstatus = stobool(v); return STATUS_TRUE; }},
    {"hilite", [] { return truth(hilite); },
     [](const std::string& v) {
         hilite = stobool(v);
         if (!hilite)
             hidematches();
         return STATUS_TRUE;
     }},
    {"syntax", [] { return truth(syntaxon); },
     [](const std::string& v) { return setsyntaxon(stobool(v)); }},
    {"undosize", [] { return inttostr(undosize); },
     [](const std::string& v) { undosetsize(strtosize(v)); return STATUS_TRUE; }},
    {"recovery", [] { return truth(recoveryon); },
     [](const std::string& v) { recoveryset(stobool(v)); return STATUS_TRUE; }},
    {"clipboard", [] { return truth(clipboardwanted()); },
     [](const std::string& v) { setclipboard(stobool(v)); return STATUS_TRUE; }},
    {"mouse", [] { return truth(mouseon); },
     [](const std::string& v) {
         mouseon = stobool(v);
         applyreports();
         return STATUS_TRUE;
     }},
};

static const EnvVar* findenvar(std::string_view name) {
    for (const EnvVar& ev : envars)
        if (name == ev.name)
            return &ev;
    return nullptr;
}

std::string gtenv(std::string_view name) {
    const EnvVar* ev = findenvar(name);
    return ev != nullptr ? ev->get() : errorm;
}

static int setenvvar(const EnvVar* ev, const std::string& value) {
    return ev->set != nullptr ? ev->set(value) : STATUS_TRUE;
}

// The characters of s from position `from` (0-based), at most `count`.
static std::string piece(const std::string& s, long from, long count) {
    if (from < 0) {
        count += from;
        from = 0;
    }
    if (from >= static_cast<long>(s.size()) || count <= 0)
        return "";
    return s.substr(static_cast<size_t>(from), static_cast<size_t>(count));
}

// Arithmetic results wrap to 32 bits.
static std::string wrapped(long r) { return inttostr(static_cast<int>(static_cast<unsigned long>(r) & 0xFFFFFFFFu)); }

// A quotient or a remainder. Division by zero, and the quotient that does
// not fit (the most negative number divided by -1), give "ERROR"; the
// remainder of a division by -1 is 0.
static std::string divide(const std::string& a, const std::string& b, bool remainder) {
    long x = strtoint(a), y = strtoint(b);
    if (y == 0 || (x == INT_MIN && y == -1))
        return remainder && y == -1 ? "0" : errorm;
    return wrapped(remainder ? x % y : x / y);
}

constexpr int FUNCTION_ARGS_MAX = 3;

// The functions: each gets its arguments' values, already evaluated.
struct FunctionSpec {
    const char* name;                             // three letters
    int args;                                     // how many arguments it reads, at most FUNCTION_ARGS_MAX
    std::string (*eval)(const std::string* arg);  // its value from the arguments' values
};

static const FunctionSpec funcs[] = {
    {"add", 2, [](const std::string* a) { return wrapped(static_cast<long>(strtoint(a[0])) + strtoint(a[1])); }},
    {"sub", 2, [](const std::string* a) { return wrapped(static_cast<long>(strtoint(a[0])) - strtoint(a[1])); }},
    {"tim", 2, [](const std::string* a) { return wrapped(static_cast<long>(strtoint(a[0])) * strtoint(a[1])); }},
    {"div", 2, [](const std::string* a) { return divide(a[0], a[1], false); }},
    {"mod", 2, [](const std::string* a) { return divide(a[0], a[1], true); }},
    {"neg", 1, [](const std::string* a) { return wrapped(-static_cast<long>(strtoint(a[0]))); }},
    {"cat", 2, [](const std::string* a) { return a[0] + a[1]; }},
    {"lef", 2, [](const std::string* a) { return piece(a[0], 0, strtoint(a[1])); }},
    {"rig", 2, [](const std::string* a) { return piece(a[0], strtoint(a[1]) - 1L, static_cast<long>(a[0].size())); }},
    {"mid", 3, [](const std::string* a) { return piece(a[0], strtoint(a[1]) - 1L, strtoint(a[2])); }},
    {"not", 1, [](const std::string* a) { return truth(!stobool(a[0])); }},
    {"equ", 2, [](const std::string* a) { return truth(strtoint(a[0]) == strtoint(a[1])); }},
    {"les", 2, [](const std::string* a) { return truth(strtoint(a[0]) < strtoint(a[1])); }},
    {"gre", 2, [](const std::string* a) { return truth(strtoint(a[0]) > strtoint(a[1])); }},
    {"seq", 2, [](const std::string* a) { return truth(a[0] == a[1]); }},
    {"sle", 2, [](const std::string* a) { return truth(a[0] < a[1]); }},
    {"sgr", 2, [](const std::string* a) { return truth(a[0] > a[1]); }},
    {"ind", 1, [](const std::string* a) { return getval(a[0]); }},
};

std::string gtfun(std::string_view name) {
    std::string_view fname = name.substr(0, 3);
    for (const FunctionSpec& f : funcs) {
        if (fname != f.name)
            continue;
        std::string arg[FUNCTION_ARGS_MAX];
        for (int i = 0; i < f.args; ++i)
            if (macarg(arg[i]) != STATUS_TRUE)
                return errorm;
        return f.eval(arg);
    }
    return errorm;
}

// A variable named for the set command: an editor variable, or a user
// variable's slot.
struct VariableRef {
    const EnvVar* envar = nullptr;
    UserVariable* user = nullptr;
};

// The name comes from the command line, taken literally, or is asked for.
static int readvarname(std::string& name) {
    if (clexec) {
        execstr = token(execstr, name);
        return STATUS_TRUE;
    }
    return mlreply("Variable to set: ", name, VARIABLE_NAME_MAX);
}

static bool resolve(std::string name, VariableRef* ref) {
    for (;;) {
        if (!name.empty() && name[0] == '$') {
            ref->envar = findenvar(std::string_view(name).substr(1));
            return ref->envar != nullptr;
        }
        if (!name.empty() && name[0] == '%') {
            std::string_view vname = std::string_view(name).substr(1, VARIABLE_NAME_MAX);
            UserVariable* freeslot = nullptr;
            for (UserVariable& v : uv) {
                if (!v.name.empty() && v.name == vname) {
                    ref->user = &v;
                    return true;
                }
                if (v.name.empty() && freeslot == nullptr)
                    freeslot = &v;
            }
            if (freeslot == nullptr || vname.empty())
                return false;
            freeslot->name = vname;
            ref->user = freeslot;
            return true;
        }
        if (name.rfind("&ind", 0) == 0) {
            std::string next;
            if (macarg(next) != STATUS_TRUE)
                return false;
            name = next;
            continue;
        }
        return false;
    }
}

int setvar(int f, int n) {
    std::string name;
    int status = readvarname(name);
    if (status != STATUS_TRUE)
        return status;
    VariableRef ref;
    if (!resolve(name, &ref)) {
        mlwrite("%%No such variable");
        return STATUS_FALSE;
    }
    std::string value;
    if (f) {
        value = inttostr(n);
    } else {
        status = mlreply("Value: ", value, STRING_SIZE);
        if (status != STATUS_TRUE)
            return status;
    }
    if (ref.user != nullptr) {
        ref.user->value = value;
        return STATUS_TRUE;
    }
    return setenvvar(ref.envar, value);
}
