/*
 * Keeps keytab, the table that ties key codes to commands, and finds the start-up and help files.
 * A key comes in through getckey, typed or decoded by stock from command line text, and cmdstr
 * turns its code into text for messages and the binding list. The table is unordered and ends at
 * the first entry with a null function, a rule that unbindchar and bindtokey must keep. Prefix
 * commands also have their key in a variable, which bindtokey sets along with the table. The file
 * searches share flook, which gives the first name that opens.
 */
#include "input/bind.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "file/file.h"
#include "file/fileio.h"
#include "input/input.h"
#include "input/keyread.h"
#include "input/main.h"
#include "input/names.h"
#include "macro/exec.h"
#include "screen/display.h"
#include "screen/tcap.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/rows.h"
#include "text/window.h"

// The modifiers of a special key as its printed form shows them, before
// its "FN".
struct ModifierName {
    int flag;
    const char* name;
};
// cmdstr prints the modifiers in this order; takemodifiers accepts them in any.
constexpr ModifierName modifiernames[] = {{KEY_CONTROL, "C-"}, {KEY_ALT, "A-"}, {KEY_SHIFT, "S-"}};

std::string cmdstr(int c) {
    if (c == KEY_PASTE)
        return "PASTE";
    if (c == KEY_POINTER)
        return "MOUSE";
    std::string s;
    if (c & KEY_META)
        s += "M-";
    if (c & KEY_CTLX)
        s += "^X";
    for (const ModifierName& m : modifiernames)
        if (c & m.flag)
            s += m.name;
    if (c & KEY_FN)
        s += "FN";
    if (c & KEY_CTRL)
        s += '^';
    s += keytext(c & (KEY_CHAR | 0xFF));
    return s;
}

// The modifiers that stand before an "FN" at the start of k, in any
// order, taken from k; 0 and k as it was when no "FN" follows them.
static int takemodifiers(std::string_view& k) {
    // Works on a copy, so k stays whole unless "FN" follows. Passes repeat while one finds a
    // modifier: "S-C-FNq" loses "S-" in the first and "C-" in the second, the third finds none,
    // and k becomes "FNq".
    std::string_view rest = k;
    int mods = 0;
    for (bool more = true; more;) {
        more = false;
        for (const ModifierName& m : modifiernames) {
            std::string_view name = m.name;
            if (rest.substr(0, name.size()) == name) {
                mods |= m.flag;
                rest.remove_prefix(name.size());
                more = true;
            }
        }
    }
    if (mods == 0 || rest.substr(0, 2) != "FN")
        return 0;
    k = rest;
    return mods;
}

// Decodes the printed form of a key, as a command line writes it.
static int stock(std::string_view k) {
    int c = 0;
    auto take = [&k](std::string_view prefix) {
        if (k.substr(0, prefix.size()) != prefix)
            return false;
        k.remove_prefix(prefix.size());
        return true;
    };
    if (take("M-"))
        c |= KEY_META;
    c |= takemodifiers(k);
    if (take("FN"))
        c |= KEY_FN;
    if (take("^X"))
        c |= KEY_CTLX;
    // A lone '^' is the character itself; it means control only with something after it, as in
    // "M-^A".
    if (k.size() > 1 && k[0] == '^') {
        c |= KEY_CTRL;
        k.remove_prefix(1);
    }
    if (!k.empty()) {
        int len;
        c |= textkey(k, 0, &len);
    }
    return c;
}

// While a command line is executed, the key is its next argument in printed form. Otherwise mflag
// picks get1key over getcmd, as bindtokey asks for when it binds a prefix command.
int getckey(bool mflag) {
    if (clexec) {
        std::string tok;
        macarg(tok);
        return stock(tok);
    }
    return mflag ? get1key() : getcmd();
}

// The slot of keytab that binds key c, or the end marker's slot.
static KeyBinding* findbinding(int c) {
    KeyBinding* kp = keytab;
    while (kp->function != nullptr && kp->code != c)
        ++kp;
    return kp;
}

// No binding may have the code -1, or the walk would stop there instead of at the end.
static KeyBinding* endmarker() { return findbinding(-1); }

int unbindchar(int c) {
    KeyBinding* kp = findbinding(c);
    if (kp->function == nullptr)
        return STATUS_FALSE;
    // The last binding moves into the freed slot and its old slot becomes the end, so no gap is
    // left but the order changes: removing A from A B C leaves C B. If the key is the last one, it
    // is copied onto itself and then cleared.
    KeyBinding* last = endmarker() - 1;
    *kp = *last;
    *last = {0, nullptr};
    return STATUS_TRUE;
}

// The name of a command function, or null for one without a name.
static const char* getfname(CommandFn fn) {
    for (const CommandName* cp = names; cp->name != nullptr; ++cp)
        if (cp->function == fn)
            return cp->name;
    return nullptr;
}

int deskey(int, int) {
    mlwrite(": describe-key ");
    int c = getckey(false);
    mlputs(cmdstr(c));
    mlputs(" ");
    CommandFn fn = getbind(c);
    if (fn == nullptr) {
        mlputs("Not Bound");
        return STATUS_FALSE;
    }
    const char* name = getfname(fn);
    mlputs(name != nullptr ? name : "[Bad binding]");
    return name != nullptr ? STATUS_TRUE : STATUS_FALSE;
}

// The prefix variable that a prefix command's key lives in, or null.
static int* prefixvar(CommandFn fn) {
    if (fn == meta)
        return &metac;
    if (fn == cex)
        return &ctlxc;
    if (fn == unarg)
        return &reptc;
    if (fn == ctrlg)
        return &abortc;
    return nullptr;
}

int bindtokey(int, int) {
    mlwrite(": bind-to-key ");
    CommandFn fn = getname();
    if (fn == nullptr) {
        mlwrite("[No such function]");
        return STATUS_FALSE;
    }
    mlputs(" ");
    term.flush();
    int* prefix = prefixvar(fn);
    int c = getckey(prefix != nullptr);
    mlputs(cmdstr(c));
    if (prefix != nullptr) {
        // The variable holds one key, so the prefix command's old bindings go first. unbindchar
        // puts the last binding into the slot at kp, so kp moves on only past an entry that stays.
        for (KeyBinding* kp = keytab; kp->function != nullptr;) {
            if (kp->function == fn)
                unbindchar(kp->code);
            else
                ++kp;
        }
        *prefix = c;
    }
    KeyBinding* kp = findbinding(c);
    if (kp->function != nullptr) {
        kp->function = fn;
        return STATUS_TRUE;
    }
    // Here kp is the end marker. A new binding needs a slot after it for the next marker, so at
    // most NBINDS - 1 bindings fit.
    if (kp == &keytab[NBINDS - 1]) {
        mlwrite("Binding table FULL!");
        return STATUS_FALSE;
    }
    *kp = {c, fn};
    kp[1] = {0, nullptr};
    return STATUS_TRUE;
}

int unbindkey(int, int) {
    mlwrite(": unbind-key ");
    int c = getckey(false);
    mlputs(cmdstr(c));
    if (unbindchar(c) != STATUS_TRUE) {
        mlwrite("[Key not bound]");
        return STATUS_FALSE;
    }
    return STATUS_TRUE;
}

// Adds one line of the binding list at dot.
static int bindline(const std::string& text) {
    int status = linsertstr(text);
    return status == STATUS_TRUE ? lnewline() : status;
}

constexpr size_t BINDING_KEY_COL = 25;  // where the binding list shows keys

// Every command in name order, each key on a line of its own after the
// name, keys after the first indented to column 25. A name of 25 or more
// characters keeps one blank before its key.
static int listbindings() {
    for (const CommandName* cp = names; cp->name != nullptr; ++cp) {
        std::string line = cp->name;
        bool bound = false;
        for (const KeyBinding* kp = keytab; kp->function != nullptr; ++kp) {
            if (kp->function != cp->function)
                continue;
            // A name of 10 characters is padded to 25, one of 30 to 31. For later keys the line
            // was cleared, so it starts as 25 blanks.
            line.resize(std::max(line.size() + 1, BINDING_KEY_COL), ' ');
            line += cmdstr(kp->code);
            int status = bindline(line);
            if (status != STATUS_TRUE)
                return status;
            line.clear();
            bound = true;
        }
        if (!bound) {
            int status = bindline(line);
            if (status != STATUS_TRUE)
                return status;
        }
    }
    return STATUS_TRUE;
}

int desbind(int, int) {
    if (splitwind(false, 1) != STATUS_TRUE)
        return STATUS_FALSE;
    Buffer* bp = bfind("Binding list", true, 0);
    if (bp == nullptr || bclear(bp) != STATUS_TRUE) {
        mlwrite("Can not display binding list");
        return STATUS_FALSE;
    }
    mlwrite("[Building binding list]");
    detach(curwp);
    curbp = bp;
    // An earlier listing left this buffer in VIEW mode, which is set again only when all lines are
    // in.
    bp->modes = 0;
    attach(curwp, bp);
    resettop(curwp, bp->header);
    curwp->flags = WIN_HARD | WIN_FORCE;
    int status = listbindings();
    if (status != STATUS_TRUE)
        return status;
    bp->modes |= MODE_VIEW;
    // The lines inserted for the list are not unsaved work.
    bp->flags &= ~BUF_CHANGED;
    curwp->dot_line = bp->header->next;
    curwp->dot_offset = 0;
    upmode();
    mlwrite("");
    return STATUS_TRUE;
}

int help(int, int) {
    Buffer* bp = bfind("vedra.hlp", false, 0);
    std::string fname;
    if (bp == nullptr) {
        // Looked for before the window is split, so a missing help file leaves the screen as it
        // was.
        fname = helpfile();
        if (fname.empty()) {
            mlwrite("[Help file is not online]");
            return STATUS_FALSE;
        }
    }
    if (splitwind(false, 1) != STATUS_TRUE)
        return STATUS_FALSE;
    if (bp != nullptr)
        swbuffer(bp);
    else if (getfile(fname) != STATUS_TRUE)
        return STATUS_FALSE;
    // bp is still null when getfile read the file, so the buffer is reached through the window.
    curwp->buffer->modes |= MODE_VIEW;
    curwp->buffer->flags |= BUF_TEMP | BUF_HELP;
    upmode();
    return STATUS_TRUE;
}

static bool readable(const std::string& fname) {
    if (ffropen(fname) != FF_OK)
        return false;
    ffclose();
    return true;
}

// The directories the search tries last, after HOME and PATH.
static const char* const pathname[] = {"/opt/bin/", "/opt/lib/vedrix/", ""};

std::string flook(const std::string& fname, bool hflag) {
    const char* home = std::getenv("HOME");
    if (hflag && home != nullptr && readable(std::string(home) + "/" + fname))
        return std::string(home) + "/" + fname;
    if (const char* path = std::getenv("PATH")) {
        std::string_view rest = path;
        while (!rest.empty()) {
            size_t colon = rest.find(':');
            std::string candidate = std::string(rest.substr(0, colon)) + "/" + fname;
            if (readable(candidate))
                return candidate;
            // npos + 1 wraps to 0, so without this exit the last directory would be tried forever.
            if (colon == std::string_view::npos)
                break;
            rest.remove_prefix(colon + 1);
        }
    }
    // The empty last entry tries fname just as given, which is how a full path is found.
    for (const char* dir : pathname)
        if (readable(dir + fname))
            return dir + fname;
    return "";
}

// The directories given to addhelpdir, in order.
static std::vector<std::string> helpdirs;

void addhelpdir(const std::string& dir) { helpdirs.push_back(dir); }

// The home directory is not searched for help, as hflag is false. The loop ends at the first hit,
// when found is no longer empty.
std::string helpfile() {
    std::string found = flook("vedra.hlp", false);
    for (size_t i = 0; found.empty() && i < helpdirs.size(); ++i)
        if (readable(helpdirs[i] + "/vedra.hlp"))
            found = helpdirs[i] + "/vedra.hlp";
    return found;
}

// Having no start-up file is normal and counts as success; otherwise the status is that of dofile.
int startup(const std::string& sfname) {
    std::string found = flook(sfname.empty() ? "vedra.rc" : sfname, true);
    return found.empty() ? STATUS_TRUE : dofile(found);
}
