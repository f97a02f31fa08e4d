// The command name table and the default key table, entry by entry, and
// what must hold over the key table as a whole; name completion over the
// whole table; the keys of the help file and the manual page against the
// table.
#include "support/editor.h"

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "edit/basic.h"
#include "edit/faces.h"
#include "edit/paragraph.h"
#include "edit/random.h"
#include "edit/region.h"
#include "edit/word.h"
#include "file/file.h"
#include "input/bind.h"
#include "input/input.h"
#include "input/main.h"
#include "input/names.h"
#include "input/signals.h"
#include "macro/eval.h"
#include "macro/exec.h"
#include "screen/display.h"
#include "screen/screensize.h"
#include "screen/tcap.h"
#include "syntax/highlight.h"
#include "search/isearch.h"
#include "search/search.h"
#include "shell/spawn.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/undo.h"
#include "text/window.h"

namespace {

using NamesTest = EditorTest;

struct Named {
    std::string name;
    CommandFn function;
};

template <size_t... I>
std::vector<Named> numberedmacros(std::index_sequence<I...>) {
    return {{"execute-macro-" + std::to_string(I + 1), cbufn<static_cast<int>(I) + 1>}...};
}

// The names in their stored order: alphabetical but for add-mode before
// add-global-mode, delete-mode before delete-global-mode, the numbered
// macros in numeric order, hunt-forward before hunt-backward, help after
// hunt-backward and restore-window before replace-string.
std::vector<Named> expectednames() {
    std::vector<Named> v = {
        {"abort-command", ctrlg},
        {"add-mode", setmode},
        {"add-global-mode", setgmode},
        {"backward-character", backchar},
        {"backward-paragraph", backpara},
        {"begin-macro", ctlxlp},
        {"beginning-of-file", gotobob},
        {"beginning-of-line", gotobol},
        {"bind-to-key", bindtokey},
        {"buffer-position", showcpos},
        {"case-region-lower", lowerregion},
        {"case-region-upper", upperregion},
        {"case-word-capitalize", capword},
        {"case-word-lower", lowerword},
        {"case-word-upper", upperword},
        {"change-file-name", filename},
        {"change-screen-size", newsize},
        {"change-screen-width", newwidth},
        {"clear-and-redraw", refresh},
        {"clear-message-line", clrmes},
        {"copy-region", copyregion},
        {"ctlx-prefix", cex},
        {"delete-blank-lines", deblank},
        {"delete-buffer", killbuffer},
        {"delete-mode", delmode},
        {"delete-global-mode", delgmode},
        {"delete-next-character", forwdel},
        {"delete-next-word", delfword},
        {"delete-other-windows", onlywind},
        {"delete-previous-character", backdel},
        {"delete-previous-word", delbword},
        {"delete-window", delwind},
        {"describe-bindings", desbind},
        {"describe-key", deskey},
        {"describe-syntax", describesyntax},
        {"end-macro", ctlxrp},
        {"end-of-file", gotoeob},
        {"end-of-line", gotoeol},
        {"exchange-point-and-mark", swapmark},
        {"execute-buffer", execbuf},
        {"execute-command-line", execcmd},
        {"execute-file", execfile},
        {"execute-macro", ctlxe},
    };
    for (const Named& m : numberedmacros(std::make_index_sequence<40>()))
        v.push_back(m);
    std::vector<Named> rest = {
        {"execute-named-command", namedcmd},
        {"exit-vedra", quit},
        {"fill-paragraph", fillpara},
        {"filter-buffer", filter},
        {"find-file", filefind},
        {"forward-character", forwchar},
        {"forward-paragraph", forwpara},
        {"goto-line", gotoline},
        {"goto-matching-fence", getfence},
        {"grow-window", enlargewind},
        {"handle-tab", tab},
        {"hunt-forward", forwhunt},
        {"hunt-backward", backhunt},
        {"help", help},
        {"i-shell", spawncli},
        {"incremental-search", fisearch},
        {"insert-file", insfile},
        {"insert-space", insspace},
        {"insert-string", istring},
        {"kill-region", killregion},
        {"kill-to-end-of-line", killtext},
        {"list-buffers", listbuffers},
        {"meta-prefix", meta},
        {"move-window-down", mvdnwind},
        {"move-window-up", mvupwind},
        {"name-buffer", namebuffer},
        {"newline", newline},
        {"newline-and-indent", indent},
        {"next-buffer", nextbuffer},
        {"next-line", forwline},
        {"next-page", forwpage},
        {"next-window", nextwind},
        {"next-word", forwword},
        {"open-line", openline},
        {"pipe-command", pipecmd},
        {"previous-line", backline},
        {"previous-page", backpage},
        {"previous-window", prevwind},
        {"previous-word", backword},
        {"query-replace-string", qreplace},
        {"quick-exit", quickexit},
        {"quote-character", quote},
        {"read-file", fileread},
        {"redo", redo},
        {"redraw-display", reposition},
        {"resize-window", resize},
        {"restore-window", restwnd},
        {"replace-string", sreplace},
        {"reverse-incremental-search", risearch},
        {"save-file", filesave},
        {"save-window", savewnd},
        {"search-forward", forwsearch},
        {"search-reverse", backsearch},
        {"select-buffer", usebuffer},
        {"set", setvar},
        {"set-face", setface},
        {"set-fill-column", setfillcol},
        {"set-mark", setmark},
        {"set-syntax", setsyntax},
        {"shell-command", spawn},
        {"shrink-window", shrinkwind},
        {"split-current-window", splitwind},
        {"store-macro", storemac},
        {"suspend-editor", suspendeditor},
        {"transpose-characters", twiddle},
        {"unbind-key", unbindkey},
        {"undo", undo},
        {"universal-argument", unarg},
        {"unmark-buffer", unmark},
        {"update-screen", upscreen},
        {"view-file", viewfile},
        {"wrap-word", wrapword},
        {"write-file", filewrite},
        {"write-message", writemsg},
        {"yank", yank},
        {"yank-pop", yankpop},
    };
    v.insert(v.end(), rest.begin(), rest.end());
    return v;
}

TEST_F(NamesTest, NameTableInStoredOrder) {
    std::vector<Named> expected = expectednames();
    ASSERT_EQ(expected.size(), 159u);
    size_t n = 0;
    while (names[n].name != nullptr)
        ++n;
    ASSERT_EQ(n, expected.size());
    EXPECT_EQ(names[n].function, nullptr);
    for (size_t i = 0; i < n; ++i) {
        EXPECT_EQ(names[i].name, expected[i].name) << "entry " << i;
        EXPECT_EQ(names[i].function, expected[i].function) << expected[i].name;
    }
}

TEST_F(NamesTest, EveryFunctionHasOneName) {
    std::set<CommandFn> seen;
    for (const CommandName* cp = names; cp->name != nullptr; ++cp) {
        EXPECT_TRUE(seen.insert(cp->function).second) << cp->name << " shares its function";
        EXPECT_EQ(fncmatch(cp->name), cp->function) << cp->name;
    }
    EXPECT_EQ(fncmatch("Yank"), nullptr);
    EXPECT_EQ(fncmatch("yan"), nullptr);
    // The two scrolls of the next window are reachable by key only.
    EXPECT_EQ(seen.count(scrnextdw), 0u);
    EXPECT_EQ(seen.count(scrnextup), 0u);
    EXPECT_EQ(getbind(0x356), scrnextdw);
    EXPECT_EQ(getbind(0x35A), scrnextup);
}

// Every command, given the most negative count there is (the one that can
// still be negated), with two windows on a short text, in restricted mode,
// any question aborted: none overflows, and the windows still fill the screen.
TEST_F(NamesTest, EveryCommandTakesTheMostNegativeCount) {
    restflag = 1;
    for (const CommandName* cp = names; cp->name != nullptr; ++cp) {
        if (cp->function == quit || cp->function == quickexit)
            continue;
        onlywind(STATUS_FALSE, 1);
        settext("one two\nthree four\n\nfive {six}\nseven");
        curbp->modes = 0;
        splitwind(STATUS_FALSE, 1);
        scripted.keys.assign(40, 0x07);
        cp->function(STATUS_TRUE, -COUNT_MAX);
        int rows = 0;
        for (Window* wp = wheadp; wp != nullptr; wp = wp->next) {
            EXPECT_GE(wp->rows, 1) << cp->name;
            rows += wp->rows + 1;
        }
        EXPECT_EQ(rows, term.rows) << cp->name;
    }
}

struct Slot {
    const char* key;  // as cmdstr prints it
    int code;
    CommandFn function;
};

const Slot defaultkeys[] = {
    {"^A", 0x0141, gotobol},        {"^B", 0x0142, backchar},      {"^C", 0x0143, insspace},
    {"^D", 0x0144, forwdel},        {"^E", 0x0145, gotoeol},       {"^F", 0x0146, forwchar},
    {"^G", 0x0147, ctrlg},          {"^H", 0x0148, backdel},       {"^I", 0x0149, tab},
    {"^J", 0x014A, indent},         {"^K", 0x014B, killtext},      {"^L", 0x014C, refresh},
    {"^M", 0x014D, newline},        {"^N", 0x014E, forwline},      {"^O", 0x014F, openline},
    {"^P", 0x0150, backline},       {"^Q", 0x0151, quote},         {"^R", 0x0152, backsearch},
    {"^S", 0x0153, forwsearch},     {"^T", 0x0154, twiddle},       {"^U", 0x0155, unarg},
    {"^V", 0x0156, forwpage},       {"^W", 0x0157, killregion},    {"^X", 0x0158, cex},
    {"^Y", 0x0159, yank},           {"^Z", 0x015A, backpage},      {"^]", 0x015D, meta},
    {"^X^B", 0x0542, listbuffers},  {"^X^C", 0x0543, quit},        {"^X^F", 0x0546, filefind},
    {"^X^I", 0x0549, insfile},      {"^X^L", 0x054C, lowerregion}, {"^X^M", 0x054D, delmode},
    {"^X^N", 0x054E, mvdnwind},     {"^X^O", 0x054F, deblank},     {"^X^P", 0x0550, mvupwind},
    {"^X^R", 0x0552, fileread},     {"^X^S", 0x0553, filesave},    {"^X^U", 0x0555, upperregion},
    {"^X^V", 0x0556, viewfile},     {"^X^W", 0x0557, filewrite},   {"^X^X", 0x0558, swapmark},
    {"^X^Z", 0x055A, shrinkwind},   {"^X?", 0x043F, deskey},       {"^X!", 0x0421, spawn},
    {"^X@", 0x0440, pipecmd},       {"^X#", 0x0423, filter},       {"^X=", 0x043D, showcpos},
    {"^X(", 0x0428, ctlxlp},        {"^X)", 0x0429, ctlxrp},       {"^X^", 0x045E, enlargewind},
    {"^X0", 0x0430, delwind},       {"^X1", 0x0431, onlywind},     {"^X2", 0x0432, splitwind},
    {"^XA", 0x0441, setvar},        {"^XB", 0x0442, usebuffer},    {"^XC", 0x0443, spawncli},
    {"^XE", 0x0445, ctlxe},         {"^XF", 0x0446, setfillcol},   {"^XK", 0x044B, killbuffer},
    {"^XM", 0x044D, setmode},       {"^XN", 0x044E, filename},     {"^XO", 0x044F, nextwind},
    {"^XP", 0x0450, prevwind},      {"^XR", 0x0452, risearch},     {"^XS", 0x0453, fisearch},
    {"^XW", 0x0457, resize},        {"^XX", 0x0458, nextbuffer},   {"^XZ", 0x045A, enlargewind},
    {"M-^F", 0x0346, getfence},     {"M-^H", 0x0348, delbword},    {"M-^K", 0x034B, unbindkey},
    {"M-^L", 0x034C, reposition},   {"M-^M", 0x034D, delgmode},    {"M-^N", 0x034E, namebuffer},
    {"M-^R", 0x0352, qreplace},     {"M-^S", 0x0353, newsize},     {"M-^T", 0x0354, newwidth},
    {"M-^V", 0x0356, scrnextdw},    {"M-^Z", 0x035A, scrnextup},   {"M- ", 0x0220, setmark},
    {"M-?", 0x023F, help},          {"M-!", 0x0221, reposition},   {"M-.", 0x022E, setmark},
    {"M->", 0x023E, gotoeob},       {"M-<", 0x023C, gotobob},      {"M-~", 0x027E, unmark},
    {"M-B", 0x0242, backword},      {"M-C", 0x0243, capword},      {"M-D", 0x0244, delfword},
    {"M-F", 0x0246, forwword},      {"M-G", 0x0247, gotoline},     {"M-K", 0x024B, bindtokey},
    {"M-L", 0x024C, lowerword},     {"M-M", 0x024D, setgmode},     {"M-R", 0x0252, sreplace},
    {"M-U", 0x0255, upperword},     {"M-V", 0x0256, backpage},     {"M-W", 0x0257, copyregion},
    {"M-X", 0x0258, namedcmd},      {"M-Z", 0x025A, quickexit},    {"M-\x7f", 0x027F, delbword},
    {"\x7f", 0x007F, backdel},      {"M-FNW", 0x0A57, wrapword},
};

// The special keys' bindings follow the 104 of old.
const Slot specialkeys[] = {
    {"FNA", 0x0841, backline}, {"FNB", 0x0842, forwline}, {"FNC", 0x0843, forwchar}, {"FND", 0x0844, backchar},
    {"FNH", 0x0848, gotobol},  {"FNF", 0x0846, gotoeol},  {"FN1", 0x0831, gotobol},  {"FN7", 0x0837, gotobol},
    {"FN4", 0x0834, gotoeol},  {"FN8", 0x0838, gotoeol},  {"FN5", 0x0835, backpage}, {"FN6", 0x0836, forwpage},
    {"FN3", 0x0833, forwdel},
};

// Undo and redo follow the special keys.
const Slot undokeys[] = {{"^_", 0x015F, undo}, {"^XU", 0x0455, undo}, {"M-^_", 0x035F, redo}};

// The paragraph commands and yank-pop follow undo and redo.
const Slot laterkeys[] = {
    {"M-Q", 0x0251, fillpara}, {"M-}", 0x027D, forwpara}, {"M-{", 0x027B, backpara}, {"M-Y", 0x0259, yankpop}};

// The special keys with control follow those.
const Slot controlkeys[] = {
    {"C-FNC", KEY_CONTROL | 0x0843, forwword}, {"C-FND", KEY_CONTROL | 0x0844, backword},
    {"C-FNH", KEY_CONTROL | 0x0848, gotobob},  {"C-FN1", KEY_CONTROL | 0x0831, gotobob},
    {"C-FN7", KEY_CONTROL | 0x0837, gotobob},  {"C-FNF", KEY_CONTROL | 0x0846, gotoeob},
    {"C-FN4", KEY_CONTROL | 0x0834, gotoeob},  {"C-FN8", KEY_CONTROL | 0x0838, gotoeob},
    {"C-FN3", KEY_CONTROL | 0x0833, delfword},
};

// Then suspend-editor, and the syntax commands.
const Slot suspendkeys[] = {{"M-S", 0x0253, suspendeditor}};
const Slot syntaxkeys[] = {{"^XY", 0x0459, setsyntax}, {"^X^Y", 0x0559, describesyntax}};

TEST_F(NamesTest, DefaultBindingsInSlotOrder) {
    ASSERT_EQ(std::size(defaultkeys), 104u);
    std::vector<Slot> slots(std::begin(defaultkeys), std::end(defaultkeys));
    slots.insert(slots.end(), std::begin(specialkeys), std::end(specialkeys));
    slots.insert(slots.end(), std::begin(undokeys), std::end(undokeys));
    slots.insert(slots.end(), std::begin(laterkeys), std::end(laterkeys));
    slots.insert(slots.end(), std::begin(controlkeys), std::end(controlkeys));
    slots.insert(slots.end(), std::begin(suspendkeys), std::end(suspendkeys));
    slots.insert(slots.end(), std::begin(syntaxkeys), std::end(syntaxkeys));
    size_t count = slots.size();
    for (size_t i = 0; i < count; ++i) {
        const Slot& s = slots[i];
        EXPECT_EQ(keytab[i].code, s.code) << "slot " << i + 1;
        EXPECT_EQ(keytab[i].function, s.function) << "slot " << i + 1 << " " << s.key;
        EXPECT_EQ(cmdstr(s.code), s.key) << "slot " << i + 1;
    }
    EXPECT_EQ(keytab[count].code, 0);
    EXPECT_EQ(keytab[count].function, nullptr);
    std::set<int> codes;
    for (const KeyBinding* kp = keytab; kp->function != nullptr; ++kp)
        EXPECT_TRUE(codes.insert(kp->code).second) << "key " << cmdstr(kp->code) << " bound twice";
}

// The argument a start-up file writes for a key: its printed form, quoted
// with '~' and '"' escaped when it holds one of them or a blank.
std::string asargument(const std::string& printed) {
    if (printed.find_first_of(" ~\"") == std::string::npos)
        return printed;
    std::string arg = "\"";
    for (char c : printed) {
        if (c == '~' || c == '"')
            arg += '~';
        arg += c;
    }
    return arg + "\"";
}

// The key a command line's next argument names, read as bind-to-key reads
// it.
int keyfromline(const std::string& line) {
    execstr = line.c_str();
    clexec = 1;
    int c = getckey(false);
    clexec = 0;
    return c;
}

// On a command line a ^X not after the control-X prefix is read as that
// prefix, so control-X itself and meta control-X cannot be named there;
// every other default key, the word-wrap hook included, reads back from its
// printed form as itself.
TEST_F(NamesTest, DefaultKeysReadBackFromTheirPrintedForm) {
    int unnameable = 0;
    for (const KeyBinding* kp = keytab; kp->function != nullptr; ++kp) {
        std::string printed = cmdstr(kp->code);
        int read = keyfromline(asargument(printed));
        if ((kp->code & ~KEY_META) == (KEY_CTRL | 'X')) {
            ++unnameable;
            EXPECT_NE(read, kp->code) << printed;
        } else {
            EXPECT_EQ(read, kp->code) << printed << " read as " << cmdstr(read);
        }
    }
    EXPECT_EQ(unnameable, 1);
}

// In the default slots before those of undo and redo, the keys behind each
// prefix (control-X, meta, meta and function key) stand together in one
// run of slots; the keys without one (the control characters and DEL) may
// stand apart.
TEST_F(NamesTest, EachPrefixHasOneRunOfDefaultSlots) {
    std::set<int> runs;
    int previous = 0;
    const KeyBinding* undoslots = keytab + std::size(defaultkeys) + std::size(specialkeys);
    for (const KeyBinding* kp = keytab; kp != undoslots; ++kp) {
        ASSERT_NE(kp->function, nullptr) << "slot " << kp - keytab + 1;
        int prefix = kp->code & (KEY_META | KEY_CTLX | KEY_FN);
        if (prefix != 0 && prefix != previous) {
            EXPECT_TRUE(runs.insert(prefix).second)
                << "slot " << kp - keytab + 1 << " " << cmdstr(kp->code) << " starts a second run of its prefix";
        }
        previous = prefix;
    }
    EXPECT_EQ(runs, (std::set<int>{KEY_CTLX, KEY_META, KEY_META | KEY_FN, KEY_FN}));
}

// Completion walks the table in its stored order, so where a run of names
// sharing a beginning ends decides whether a space completes at once.
TEST_F(NamesTest, CompletionOverTheWholeTable) {
    struct Case {
        const char* typed;  // ends in the space that completes
        const char* echo;   // the name on the message line after the space
        bool returns;       // the space alone ends the read
        CommandFn function;
    } cases[] = {
        {"forward-c ", "forward-character", true, forwchar},
        {"fo ", "forward-", false, nullptr},
        {"execute-macro-1 ", "execute-macro-1", true, cbufn<1>},
        {"he ", "help", true, help},
        {"add- ", "add-", false, nullptr},
        {"hunt- ", "hunt-", false, nullptr},
        {"execute-m ", "execute-macro", false, ctlxe},
        {"re ", "re", false, nullptr},
    };
    for (const Case& c : cases) {
        mlwrite("");
        type(c.typed);
        if (!c.returns) {
            snapshot();
            type("\r");
        }
        EXPECT_EQ(getname(), c.function) << c.typed;
        EXPECT_FALSE(scripted.ran_dry) << c.typed << " read past its keys";
        if (c.returns) {
            EXPECT_EQ(message(), c.echo) << c.typed;
        } else {
            ASSERT_EQ(scripted.snapshots.size(), 1u) << c.typed << " returned before Return";
            EXPECT_EQ(scripted.snapshots[0], c.echo) << c.typed;
        }
        scripted.snapshots.clear();
    }
    EXPECT_EQ(scripted.beeps, 0);
    EXPECT_FALSE(scripted.ran_dry);
}

// The manual page writes '-' as "\-".
std::string unescaped(std::string text) {
    for (size_t at; (at = text.find("\\-")) != std::string::npos;)
        text.erase(at, 1);
    return text;
}

// A documented key as cmdstr prints it: DEL and space are written by name.
std::string printedkey(std::string key) {
    key = unescaped(key);
    for (const auto& [word, byte] : {std::pair<std::string, char>{"DEL", '\x7f'}, {"space", ' '}})
        if (key.size() >= word.size() && key.compare(key.size() - word.size(), word.size(), word) == 0)
            key.replace(key.size() - word.size(), word.size(), 1, byte);
    return key;
}

bool hasname(CommandFn fn) {
    for (const CommandName* cp = names; cp->name != nullptr; ++cp)
        if (cp->function == fn)
            return true;
    return false;
}

// Every line of the help file and of the manual page that gives a key and
// a command ("  ^X^F  find-file  ...", two spaces in) must match a binding
// of the table; "(unnamed)" stands for a command without a name. The manual
// page lists every key of the table.
TEST_F(NamesTest, DocumentedKeysMatchTheTable) {
    std::map<std::string, CommandFn> printed;
    for (const KeyBinding* kp = keytab; kp->function != nullptr; ++kp)
        printed[cmdstr(kp->code)] = kp->function;
    struct Doc {
        const char* path;
        bool everykey;
    } docs[] = {
        {VEDRA_SOURCE_DIR "/doc/vedra.hlp", false},
        {VEDRA_SOURCE_DIR "/doc/vedra.1", true},
    };
    const std::regex keyline("  ([^ ]+) +([a-z][a-z0-9\\\\-]*|\\(unnamed\\))( .*)?");
    for (const Doc& doc : docs) {
        std::ifstream in(doc.path);
        ASSERT_TRUE(in) << "cannot read " << doc.path;
        std::set<std::string> listed;
        std::string line;
        int lines = 0, keys = 0;
        while (std::getline(in, line)) {
            ++lines;
            if (line.size() < 3 || line.compare(0, 2, "  ") != 0 || line[2] == ' ')
                continue;
            std::smatch m;
            ASSERT_TRUE(std::regex_match(line, m, keyline))
                << doc.path << " line " << lines << " is no key line: " << line;
            ++keys;
            std::string key = printedkey(m[1]), name = unescaped(m[2]);
            listed.insert(key);
            CommandFn fn = fncmatch(name);
            if (name != "(unnamed)") {
                EXPECT_NE(fn, nullptr) << doc.path << " line " << lines << ": no command " << name;
            }
            auto bound = printed.find(key);
            if (bound == printed.end()) {
                ADD_FAILURE() << doc.path << " line " << lines << ": the key " << key << " is not bound";
                continue;
            }
            if (name == "(unnamed)") {
                EXPECT_FALSE(hasname(bound->second)) << doc.path << " line " << lines << ": " << key << " has a name";
            } else {
                EXPECT_EQ(bound->second, fn) << doc.path << " line " << lines << ": " << key << " does not run " << name;
            }
        }
        EXPECT_GT(keys, 50) << doc.path << " lists too few keys to have been parsed";
        for (const auto& [key, fn] : printed)
            EXPECT_TRUE(!doc.everykey || listed.count(key)) << doc.path << " does not list the key " << key;
    }
}

}  // namespace
