#include "macro/eval.h"

#include <algorithm>
#include <climits>

#include "edit/basic.h"
#include "edit/random.h"
#include "input/input.h"
#include "input/main.h"
#include "macro/exec.h"
#include "screen/display.h"
#include "screen/tcap.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/undo.h"
#include "text/window.h"

const char* const truem = "TRUE";
const char* const falsem = "FALSE";
const char* const errorm = "ERROR";

UserVariable uv[NUM_USER_VARIABLES];
int flickcode = 0;
int macbug = 0;
int cmdstatus = STATUS_TRUE;
static long envram = 0;

void varinit() {
    for (UserVariable& v : uv)
        v = UserVariable{};
}

int atoi(std::string_view text) {
    // Unsigned arithmetic wraps at 32 bits instead of overflowing.
    unsigned number = 0;
    bool negative = false;
    for (char c : text) {
        if (c == '-')
            negative = !negative;
        else if (c >= '0' && c <= '9')
            number = number * 10 + static_cast<unsigned>(c - '0');
    }
    return static_cast<int>(negative ? 0u - number : number);
}

std::string itoa(long i) { return std::to_string(i); }

bool stobool(std::string_view text) {
    if (!text.empty() && text[0] == 'F')
        return false;
    if (!text.empty() && text[0] == 'T')
        return true;
    return atoi(text) != 0;
}

const char* ltos(bool b) { return b ? truem : falsem; }

int gtlbl() { return 1; }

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
    std::string value(lp->text, std::min(lp->used, 128));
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
        int status = getstring(getval(token.substr(1)), answer, 128, ctoec('\n'));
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
        return itoa(gtlbl());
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

static const char* const envars[] = {"fillcol", "pagelen", "curcol", "curline", "ram", "flicker",
                                     "curwidth", "cbufname", "cfname", "sres", "debug", "status", "undosize"};
constexpr int NUM_ENVARS = sizeof envars / sizeof envars[0];

enum EnvVar { EV_FILLCOL, EV_PAGELEN, EV_CURCOL, EV_CURLINE, EV_RAM, EV_FLICKER,
              EV_CURWIDTH, EV_CBUFNAME, EV_CFNAME, EV_SRES, EV_DEBUG, EV_STATUS, EV_UNDOSIZE };

static int envindex(std::string_view name) {
    for (int i = 0; i < NUM_ENVARS; ++i)
        if (name == envars[i])
            return i;
    return -1;
}

std::string gtenv(std::string_view name) {
    switch (envindex(name)) {
    case EV_FILLCOL: return itoa(fillcol);
    case EV_PAGELEN: return itoa(term.rows + 1);
    case EV_CURCOL: return itoa(getccol(false));
    case EV_CURLINE: return itoa(getcline());
    case EV_RAM: return itoa(envram / 1024);
    case EV_FLICKER: return ltos(flickcode);
    case EV_CURWIDTH: return itoa(term.cols);
    case EV_CBUFNAME: return curbp->name;
    case EV_CFNAME: return curbp->file_name;
    case EV_SRES: return sres;
    case EV_DEBUG: return ltos(macbug);
    case EV_STATUS: return ltos(cmdstatus);
    case EV_UNDOSIZE: return itoa(undosize);
    default: return errorm;
    }
}

static int setenvvar(int index, const std::string& value) {
    switch (index) {
    case EV_FILLCOL: fillcol = atoi(value); return STATUS_TRUE;
    case EV_PAGELEN: return newsize(STATUS_TRUE, atoi(value));
    case EV_CURCOL: return setccol(atoi(value));
    case EV_CURLINE: return gotoline(STATUS_TRUE, atoi(value));
    case EV_FLICKER: flickcode = stobool(value); return STATUS_TRUE;
    case EV_CURWIDTH: return newwidth(STATUS_TRUE, atoi(value));
    case EV_CBUFNAME:
        curbp->name = value.substr(0, BUFFER_NAME_MAX);
        curwp->flags |= WIN_MODE;
        return STATUS_TRUE;
    case EV_CFNAME:
        curbp->file_name = value;
        curwp->flags |= WIN_MODE;
        return STATUS_TRUE;
    case EV_SRES: return term.rez(value.c_str());
    case EV_DEBUG: macbug = stobool(value); return STATUS_TRUE;
    case EV_STATUS: cmdstatus = stobool(value); return STATUS_TRUE;
    case EV_UNDOSIZE: undosetsize(atoi(value)); return STATUS_TRUE;
    default: return STATUS_TRUE;  // $ram: setting it changes nothing
    }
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

struct FunctionSpec {
    const char* name;  // three letters
    int args;          // how many arguments it reads
};

static const FunctionSpec funcs[] = {
    {"add", 2}, {"sub", 2}, {"tim", 2}, {"div", 2}, {"mod", 2}, {"neg", 1}, {"cat", 2}, {"lef", 2}, {"rig", 2},
    {"mid", 3}, {"not", 1}, {"equ", 2}, {"les", 2}, {"gre", 2}, {"seq", 2}, {"sle", 2}, {"sgr", 2}, {"ind", 1},
};

// Arithmetic results wrap to 32 bits; a quotient that does not fit, or a
// division by zero, gives "ERROR".
static std::string arith(const std::string& op, long a, long b) {
    if ((op == "div" || op == "mod") && (b == 0 || (a == INT_MIN && b == -1)))
        return op == "mod" && b == -1 ? "0" : errorm;
    long r = op == "add" ? a + b : op == "sub" ? a - b : op == "tim" ? a * b : op == "div" ? a / b : a % b;
    return itoa(static_cast<int>(static_cast<unsigned long>(r) & 0xFFFFFFFFu));
}

std::string gtfun(std::string_view name) {
    std::string fname(name.substr(0, 3));
    const FunctionSpec* spec = nullptr;
    for (const FunctionSpec& f : funcs)
        if (fname == f.name)
            spec = &f;
    if (spec == nullptr)
        return errorm;
    std::string arg[3];
    for (int i = 0; i < spec->args; ++i)
        if (macarg(arg[i]) != STATUS_TRUE)
            return errorm;
    const std::string &a = arg[0], &b = arg[1], &c = arg[2];
    if (fname == "add" || fname == "sub" || fname == "tim" || fname == "div" || fname == "mod")
        return arith(fname, atoi(a), atoi(b));
    if (fname == "neg")
        return itoa(-static_cast<long>(atoi(a)));
    if (fname == "cat")
        return a + b;
    if (fname == "lef")
        return piece(a, 0, atoi(b));
    if (fname == "rig")
        return piece(a, atoi(b) - 1L, static_cast<long>(a.size()));
    if (fname == "mid")
        return piece(a, atoi(b) - 1L, atoi(c));
    if (fname == "not")
        return ltos(!stobool(a));
    if (fname == "equ")
        return ltos(atoi(a) == atoi(b));
    if (fname == "les")
        return ltos(atoi(a) < atoi(b));
    if (fname == "gre")
        return ltos(atoi(a) > atoi(b));
    if (fname == "seq")
        return ltos(a == b);
    if (fname == "sle")
        return ltos(a < b);
    if (fname == "sgr")
        return ltos(a > b);
    return getval(a);
}

// A variable named for the set command: an editor variable's index, or a
// user variable's slot.
struct VariableRef {
    int envar = -1;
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
            ref->envar = envindex(std::string_view(name).substr(1));
            return ref->envar >= 0;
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
        value = itoa(n);
    } else {
        status = mlreply("Value: ", value, 128);
        if (status != STATUS_TRUE)
            return status;
    }
    if (ref.user != nullptr) {
        ref.user->value = value;
        return STATUS_TRUE;
    }
    return setenvvar(ref.envar, value);
}
