/*
 * Drives the key table through typed keys and direct calls, then reads back the message line, the
 * buffer text and keytab itself. Keys are integer codes, a character with flag bits for control,
 * meta, control-X and FN; the first tests turn codes into text and back, the next ones bind and
 * unbind them and check that metac, ctlxc, reptc and abortc follow. The rest cover the binding
 * list, the search for help and start-up files, a start-up file run as a whole, and a full table.
 * Tests that name a key on a command line set execstr and clexec before the call and clear clexec
 * after it.
 */
#include "support/editor.h"

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "edit/basic.h"
#include "edit/random.h"
#include "edit/word.h"
#include "file/file.h"
#include "input/bind.h"
#include "input/signals.h"
#include "input/main.h"
#include "input/names.h"
#include "macro/exec.h"
#include "screen/display.h"
#include "support/files.h"
#include "syntax/highlight.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/undo.h"

namespace {

using BindTest = EditorTest;

// Counts up to the first entry without a function, which ends the table. The count is therefore
// also the index of that end entry, the place where the next new binding goes.
int bindings() {
    int n = 0;
    while (keytab[n].function != nullptr)
        ++n;
    return n;
}

// The flag bits are 0x100 for control, 0x200 for meta, 0x400 for control-X and 0x800 for FN. So
// 0x0546 is 0x400 + 0x100 + 0x46, control-X with control-F, and 0x0A57 is 0x800 + 0x200 + 0x57,
// printed M-FNW.
TEST_F(BindTest, PrintedFormOfKeys) {
    struct Case {
        int code;
        const char* text;
    } cases[] = {
        {0x0546, "^X^F"}, {0x0356, "M-^V"}, {0x0A57, "M-FNW"}, {0x0241, "M-A"}, {0x0061, "a"},
        {0x0020, " "},    {0x007F, "\x7f"}, {0x0841, "FNA"},   {0x0440, "^X@"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cmdstr(c.code), c.text) << std::hex << c.code;
}

// One character ends the key and the rest is ignored: in "^XFN" the control-X is taken first, then
// F, giving 0x446, and the N is dropped. A caret with nothing after it stands for itself. The
// quotes in the last case keep the space as part of the word, so it reads as 0x200 + 0x20.
TEST_F(BindTest, KeysReadFromCommandLine) {
    struct Case {
        const char* text;
        int code;
    } cases[] = {
        {"^X", 0x400}, {"M-^X", 0x600}, {"^XFN", 0x446}, {"^A", 0x141}, {"^a", KEY_CTRL | 'a'},
        {"M-FNW", 0xA57}, {"FNA", 0x841}, {"^X^F", 0x546}, {"^", '^'}, {"M-^V", 0x356}, {"x", 'x'},
        // FN is looked for before ^X, and M- only at the start; nothing is
        // folded to upper case.
        {"FN^XA", KEY_FN | KEY_CTLX | 'A'}, {"^XM-A", KEY_CTLX | 'M'},
        {"^Xa", KEY_CTLX | 'a'}, {"^X^X", 0x558}, {"M-^", KEY_META | '^'}, {"^^", KEY_CTRL | '^'},
        {"M-\x7f", 0x27F}, {"\"M- \"", 0x220},
    };
    for (const Case& c : cases) {
        // execstr points into this string, so it has to live until getckey has read it.
        std::string line = c.text;
        execstr = line.c_str();
        clexec = 1;
        EXPECT_EQ(getckey(false), c.code) << c.text;
        clexec = 0;
    }
}

using Utf8BindTest = Utf8EditorTest;

// A character key prints as its character, is read as one from a command
// line, and can be bound: typed in a run of text it then runs its command.
TEST_F(Utf8BindTest, CharacterKeys) {
    // U+00E9 is the two bytes C3 A9 in UTF-8, and U+65E5 the three bytes E6 97 A5; the key code
    // holds the code point, the printed form the bytes.
    EXPECT_EQ(cmdstr(charkey(0xE9)), "\xc3\xa9");
    EXPECT_EQ(cmdstr(KEY_META | charkey(0x65E5)), "M-\xe6\x97\xa5");
    std::string line = "M-\xe6\x97\xa5";
    execstr = line.c_str();
    clexec = 1;
    EXPECT_EQ(getckey(false), KEY_META | charkey(0x65E5));
    clexec = 0;
    keys("\x1bkbeginning-of-line\r\xc3\xa9");
    EXPECT_EQ(getbind(charkey(0xE9)), gotobol);
    keys("\x18?\xc3\xa9");
    EXPECT_EQ(message(), ": describe-key \xc3\xa9 beginning-of-line");
    // The bound character interrupts the run: x and y go in, dot jumps to the start of the line,
    // and z lands in front of them.
    keys("xy\xc3\xa9z");
    EXPECT_EQ(text(), "zxy");
    keys("\x1bkuniversal-argument\r\xe6\x97\xa5\x1b\x0b\xc3\xa9");  // a prefix ends a run too,
    EXPECT_EQ(reptc, charkey(0x65E5));                                       // its binding or none
    // The first pass uses the prefix while it is bound, the second after the unbinding at the end
    // of the first. Both give four times c, as reptc still holds the key when the table no longer
    // does.
    for (int unbound = 0; unbound < 2; ++unbound) {
        // The literals are split because a hex escape takes in every hex digit that follows:
        // "\x05ab" would be one escape, not control-E and two letters.
        keys("\x05" "ab\xe6\x97\xa5" "c");
        keys("\x1b\x0b\xe6\x97\xa5");
    }
    EXPECT_EQ(text(), "zxyabccccabcccc");
}

TEST_F(BindTest, DescribeKey) {
    keys("\x18?\x18\x03");
    EXPECT_EQ(message(), ": describe-key ^X^C exit-vedra");
    keys("\x18?\x18" "3");
    EXPECT_EQ(message(), ": describe-key ^X3 Not Bound");
    // M-^V is told apart from a key without a binding: it gets a message of its own, and the
    // binding list further down leaves it out.
    keys("\x18?\x1b\x16");
    EXPECT_EQ(message(), ": describe-key M-^V [Bad binding]");
}

TEST_F(BindTest, BindReplacesInPlaceOrAppends) {
    // The count before binding serves twice: to see that control-B, already bound, keeps its slot,
    // and as the index where the new control-X 3 must appear, with the end entry moved one up.
    int before = bindings();
    keys("\x1bkexit-vedra\r\x02");  // bind control-B to exit-vedra
    EXPECT_EQ(bindings(), before);
    EXPECT_EQ(getbind(KEY_CTRL | 'B'), quit);
    keys("\x1bkbackward-character\r\x18" "3");
    EXPECT_EQ(bindings(), before + 1);
    EXPECT_EQ(keytab[before].code, KEY_CTLX | '3');
    EXPECT_EQ(keytab[before].function, backchar);
    EXPECT_EQ(keytab[before + 1].function, nullptr);
}

TEST_F(BindTest, BindUnknownCommand) {
    keys("\x1bkno-such\r");
    EXPECT_EQ(message(), "[No such function]");
}

TEST_F(BindTest, UnbindMovesLastBindingIntoSlot) {
    // The indexes below are literal, so these checks stop the test at once when the default table
    // has changed, instead of letting it compare the wrong slots.
    ASSERT_EQ(bindings(), 136);
    ASSERT_EQ(keytab[29].code, 0x546);
    ASSERT_EQ(keytab[103].code, KEY_WRAP_HOOK);
    keys("\x1b\x0b\x18\x06");  // unbind-key control-X control-F, slot 30
    EXPECT_EQ(message(), ": unbind-key ^X^F");
    // The last of 136 entries, index 135, fills the hole at 29, and 135 becomes the new end.
    // Without the move a hole at 29 would end the table there and hide every binding after it. The
    // order of slots is not kept.
    EXPECT_EQ(keytab[29].code, KEY_CTLX | KEY_CTRL | 'Y');  // describe-syntax, bound last
    EXPECT_EQ(keytab[29].function, describesyntax);
    EXPECT_EQ(keytab[135].code, 0);
    EXPECT_EQ(keytab[135].function, nullptr);
    EXPECT_EQ(bindings(), 135);
    EXPECT_EQ(getbind(0x546), nullptr);
    // Unbinding a key that has no entry reports failure and leaves the table as it is.
    EXPECT_EQ(unbindchar(0x546), STATUS_FALSE);
    keys("\x1b\x0b\x18" "3");
    EXPECT_EQ(message(), "[Key not bound]");
    EXPECT_EQ(bindings(), 135);
    // The last binding itself leaves no hole.
    EXPECT_EQ(unbindchar(keytab[134].code), STATUS_TRUE);
    // Here the entry removed and the entry that would fill its slot are the same one, index 134.
    EXPECT_EQ(bindings(), 134);
}

TEST_F(BindTest, RebindingMetaPrefixMovesIt) {
    keys("\x1bkmeta-prefix\r\x01");
    // Typed keys are recognised as the meta prefix through this variable, so it has to change
    // together with the table entry.
    EXPECT_EQ(metac, KEY_CTRL | 'A');
    EXPECT_EQ(getbind(KEY_CTRL | ']'), nullptr);
    EXPECT_EQ(getbind(KEY_CTRL | 'A'), meta);  // beginning-of-line's slot, taken over
    keys("\x01kyank\r\x05");  // control-A K is now bind-to-key
    EXPECT_EQ(getbind(KEY_CTRL | 'E'), yank);
    keys("\x1b");  // escape is an ordinary unbound key now
    EXPECT_EQ(message(), "[Key not bound]");
    // Typed, control-A now starts a meta key; from a command line it is
    // named directly.
    std::string line = "^A";
    execstr = line.c_str();
    clexec = 1;
    deskey(STATUS_FALSE, 1);
    clexec = 0;
    EXPECT_EQ(message(), ": describe-key ^A meta-prefix");
}

TEST_F(BindTest, RebindingAbortKey) {
    keys("\x1b" "kabort-command\r\x0b");
    EXPECT_EQ(abortc, KEY_CTRL | 'K');
    EXPECT_EQ(getbind(KEY_CTRL | 'G'), nullptr);
    // Control-K now aborts, although nothing is being asked for at this moment.
    keys("\x0b");
    EXPECT_EQ(message(), "[Aborted]");
}

TEST_F(BindTest, RebindingCountAndControlXPrefixes) {
    settext("abcdefgh");
    keys("\x1bkuniversal-argument\r\x14");
    EXPECT_EQ(reptc, KEY_CTRL | 'T');
    EXPECT_EQ(getbind(KEY_CTRL | 'U'), nullptr);
    // A count prefix with no digits means four, so forward-character goes from offset 0 to 4, well
    // inside the eight letters.
    keys("\x14\x06");
    EXPECT_EQ(dotoffset(), 4);
    keys("\x15");
    EXPECT_EQ(message(), "[Key not bound]");
    keys("\x1bkctlx-prefix\r\x1c");
    EXPECT_EQ(ctlxc, KEY_CTRL | '\\');
    EXPECT_EQ(getbind(KEY_CTRL | 'X'), nullptr);
    // The new prefix followed by = shows the position, which proves that keys bound under
    // control-X are still reached when the prefix itself has moved.
    keys("\x1c=");
    EXPECT_EQ(message().substr(0, 6), "Line 1");
    keys("\x18");
    EXPECT_EQ(message(), "[Key not bound]");
}

std::vector<std::string> bufferlines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(text.substr(start, nl - start));
    // What follows the last newline is a line too, even when empty: "a\n" gives "a" and "", and an
    // empty text gives one empty line.
    lines.push_back(text.substr(start));
    return lines;
}

// The line after `first` in `lines`, or a note that `first` is missing.
std::string lineafter(const std::vector<std::string>& lines, const std::string& first) {
    // Written as i + 1 < size so that an empty list cannot wrap round below zero; a match on the
    // last line counts as missing, since nothing follows it.
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i] == first)
            return lines[i + 1];
    return "(no line " + first + ")";
}

bool hasline(const std::vector<std::string>& lines, const std::string& l) {
    for (const std::string& x : lines)
        if (x == l)
            return true;
    return false;
}

// Keys start after 25 columns: "abort-command" has 13 letters and gets 12 spaces. A further key of
// the same command stands on a line of its own, behind this blank margin.
const std::string indent25(25, ' ');

TEST_F(BindTest, DescribeBindingsLaysOutEveryCommand) {
    keys("\x1bxdescribe-bindings\r");
    ASSERT_EQ(curbp->name, "Binding list");
    EXPECT_EQ(curwp->buffer, curbp);
    // Building the list must not mark the user's own buffer as changed.
    EXPECT_EQ(bfind("main", false, 0)->flags & BUF_CHANGED, 0);
    EXPECT_NE(curbp->modes & MODE_VIEW, 0);
    EXPECT_EQ(curbp->flags & BUF_CHANGED, 0);
    EXPECT_EQ(curwp->dot_line, curbp->header->next);
    EXPECT_EQ(dotoffset(), 0);
    EXPECT_NE(wheadp->next, nullptr);
    EXPECT_EQ(message(), "");
    std::vector<std::string> lines = bufferlines(text());
    // 159 names, seven of them with a second key, the 13 special keys, the
    // 9 special keys with control, and the empty last line.
    EXPECT_EQ(lines.size(), 189u);
    EXPECT_EQ(lines.front(), "abort-command" + std::string(12, ' ') + "^G");
    // The last element is the empty line, so the final command is found at size minus two and the
    // one before it at minus three.
    EXPECT_EQ(lines[lines.size() - 3], "yank" + std::string(21, ' ') + "^Y");
    EXPECT_EQ(lines[lines.size() - 2], "yank-pop" + std::string(17, ' ') + "M-Y");
    EXPECT_EQ(lineafter(lines, "backward-character       ^B"), indent25 + "FND");
    EXPECT_EQ(lineafter(lines, indent25 + "FND"), "backward-paragraph       M-{");
    EXPECT_EQ(lineafter(lines, "fill-paragraph           M-Q"), "filter-buffer            ^X#");
    EXPECT_EQ(lines.back(), "");
    // The name fills all 25 columns, yet one space still separates it from the key; the 26 letters
    // of reverse-incremental-search push its key one column further.
    EXPECT_EQ(lineafter(lines, "delete-previous-character ^H"), indent25 + "\x7f");
    EXPECT_TRUE(hasline(lines, "reverse-incremental-search ^XR"));
    EXPECT_EQ(lineafter(lines, "grow-window              ^X^"), indent25 + "^XZ");
    EXPECT_EQ(lineafter(lines, "set-mark                 M- "), indent25 + "M-.");
    // A command without a key is listed by its bare name, with no padding after it.
    EXPECT_EQ(lineafter(lines, "clear-message-line"), "copy-region              M-W");
    EXPECT_EQ(lineafter(lines, "describe-bindings"), "describe-key             ^X?");
    EXPECT_EQ(lineafter(lines, "execute-macro-40"), "execute-named-command    M-X");
    EXPECT_EQ(lineafter(lines, "previous-line            ^P"), indent25 + "FNA");
    EXPECT_EQ(lineafter(lines, indent25 + "FNH"), indent25 + "FN1");
    EXPECT_EQ(lineafter(lines, "delete-next-character    ^D"), indent25 + "FN3");
    EXPECT_EQ(lineafter(lines, "undo                     ^_"), indent25 + "^XU");
    EXPECT_EQ(lineafter(lines, "read-file                ^X^R"), "redo                     M-^_");
    // These two keys must not show up anywhere in the list, neither beside a name nor on a margin
    // line.
    for (const std::string& l : lines)
        EXPECT_TRUE(l.find("M-^V") == std::string::npos && l.find("M-^Z") == std::string::npos) << l;
    keys("x");
    EXPECT_EQ(message(), "[Key illegal in VIEW mode]");

    // Run again, the list is rebuilt rather than added to.
    keys("\x18" "1\x1bxdescribe-bindings\r");
    EXPECT_EQ(bufferlines(text()).size(), 189u);
}

// Keys of one command are listed in table order, not in the order they were bound. Control-B keeps
// its early slot, so it comes before control-F, the key the command had from the start.
TEST_F(BindTest, DescribeBindingsFollowsSlotOrder) {
    keys("\x1bkforward-character\r\x02");  // control-B, slot 2, now moves forward
    keys("\x1bxdescribe-bindings\r");
    std::vector<std::string> lines = bufferlines(text());
    EXPECT_TRUE(hasline(lines, "backward-character       FND"));  // the left arrow, its other key
    EXPECT_EQ(lineafter(lines, "forward-character        ^B"), indent25 + "^F");
}

TEST_F(BindTest, HelpReusesItsBuffer) {
    std::string dir = tempdir();
    writefile(dir + "/vedra.hlp", "first help line\n");
    ASSERT_EQ(chdir(dir.c_str()), 0);
    // PATH names a directory that was never made, which leaves the current directory as the place
    // where the help file is found.
    setenv("PATH", (dir + "/none").c_str(), 1);
    keys("\x1b?");
    ASSERT_EQ(curbp->name, "vedra.hlp");
    EXPECT_EQ(text(), "first help line");
    EXPECT_NE(curbp->modes & MODE_VIEW, 0);
    EXPECT_NE(curbp->flags & BUF_TEMP, 0);
    // Once read, the buffer serves without the file.
    std::remove((dir + "/vedra.hlp").c_str());
    // Goes back to one window and to main, then asks for help again with the file gone: the same
    // text can only come from the buffer.
    keys("\x18" "1\x18" "b" "main\r\x1b?");
    EXPECT_EQ(curbp->name, "vedra.hlp");
    EXPECT_NE(wheadp->next, nullptr);
    EXPECT_EQ(text(), "first help line");
}

TEST_F(BindTest, FileSearchCandidates) {
    std::string dir = tempdir();
    std::string home = dir + "/home", p1 = dir + "/p1", p2 = dir + "/p2", cwd = dir + "/cwd";
    std::string longhome = dir + "/" + std::string(150, 'h');
    for (const std::string& d : {home, p1, p2, cwd, longhome})
        ASSERT_EQ(mkdir(d.c_str(), 0700), 0) << d;
    // A vedra.rc in each directory makes the path returned tell which place was looked at first.
    for (const std::string& d : {home, p1, p2, cwd, longhome})
        writefile(d + "/vedra.rc", "");
    // The same name in p2 and in the current directory shows that PATH goes before the current
    // directory.
    writefile(p2 + "/only-path", "");
    writefile(cwd + "/only-path", "");
    writefile(cwd + "/only-cwd", "");
    writefile(home + "/only-home", "");
    ASSERT_EQ(chdir(cwd.c_str()), 0);
    // A relative name that an empty PATH element turns into an absolute one.
    std::string rel = cwd.substr(1) + "/only-cwd";
    // An empty PATH element puts a bare slash before the name, so tmp/d/cwd/only-cwd becomes
    // /tmp/d/cwd/only-cwd, which exists. This holds for an empty element at the front or between
    // two colons; a colon at the very end adds no element, and that case finds nothing.
    const std::string path12 = p1 + ":" + p2, path21 = p2 + ":" + p1;
    // With hflag the home directory is tried first, then PATH from left to right, then the name as
    // given. A hit in the current directory comes back as the bare name, without a directory.
    struct Case {
        const char* home;  // null: HOME unset
        const char* path;  // null: PATH unset
        std::string fname;
        bool hflag;
        std::string found;
    } cases[] = {
        {home.c_str(), path12.c_str(), "vedra.rc", true, home + "/vedra.rc"},
        {home.c_str(), path12.c_str(), "vedra.rc", false, p1 + "/vedra.rc"},
        {nullptr, path12.c_str(), "vedra.rc", true, p1 + "/vedra.rc"},
        {home.c_str(), path21.c_str(), "vedra.rc", false, p2 + "/vedra.rc"},
        {home.c_str(), path12.c_str(), "only-path", true, p2 + "/only-path"},
        {home.c_str(), path12.c_str(), "only-cwd", true, "only-cwd"},
        {home.c_str(), path12.c_str(), "only-home", false, ""},
        {home.c_str(), nullptr, "vedra.rc", false, "vedra.rc"},
        {home.c_str(), "/nonexistent::", rel, false, "/" + rel},
        {home.c_str(), ":/nonexistent", rel, false, "/" + rel},
        {home.c_str(), "/nonexistent:", rel, false, ""},
        {longhome.c_str(), path12.c_str(), "vedra.rc", true, longhome + "/vedra.rc"},
    };
    for (const Case& c : cases) {
        // Both variables are set or removed for every case, so none inherits a value from the case
        // before.
        c.home != nullptr ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        c.path != nullptr ? setenv("PATH", c.path, 1) : unsetenv("PATH");
        EXPECT_EQ(flook(c.fname, c.hflag), c.found)
            << "HOME=" << (c.home ? c.home : "(unset)") << " PATH=" << (c.path ? c.path : "(unset)") << " "
            << c.fname;
    }
}

// The help directories come after PATH and the current directory, in the
// order given; the start-up file search never looks in them.
TEST_F(BindTest, HelpDirectoriesComeAfterTheSearchPath) {
    std::string dir = tempdir();
    std::string p = dir + "/p", cwd = dir + "/cwd", h1 = dir + "/h1", h2 = dir + "/h2";
    for (const std::string& d : {p, cwd, h1, h2})
        ASSERT_EQ(mkdir(d.c_str(), 0700), 0) << d;
    ASSERT_EQ(chdir(cwd.c_str()), 0);
    setenv("PATH", p.c_str(), 1);
    // HOME is the parent directory, which has no vedra.rc of its own, so the last check cannot
    // succeed by way of the home directory.
    setenv("HOME", dir.c_str(), 1);
    addhelpdir(h1);
    addhelpdir(h2);
    struct Case {
        std::vector<std::string> holding;  // the directories with a help file
        std::string found;
    } cases[] = {
        {{h2}, h2 + "/vedra.hlp"},
        {{h1, h2}, h1 + "/vedra.hlp"},
        {{cwd, h1}, "vedra.hlp"},
        {{p, cwd, h1}, p + "/vedra.hlp"},
        {{}, ""},
    };
    // Help files are made for one case and removed after it, since one left in an earlier place
    // would hide the later places from the next case.
    for (const Case& c : cases) {
        for (const std::string& d : c.holding)
            writefile(d + "/vedra.hlp", "help\n");
        EXPECT_EQ(helpfile(), c.found) << c.holding.size() << " directories";
        for (const std::string& d : c.holding)
            std::remove((d + "/vedra.hlp").c_str());
    }
    writefile(h1 + "/vedra.rc", "");
    EXPECT_EQ(flook("vedra.rc", true), "");
}

TEST_F(BindTest, ExampleStartupFileRuns) {
    // The path is joined from two adjacent literals, so VEDRA_SOURCE_DIR has to be defined as a
    // quoted string.
    ASSERT_EQ(startup(VEDRA_SOURCE_DIR "/doc/vedra.rc"), STATUS_TRUE) << message();
    EXPECT_EQ(getbind(KEY_CTLX | 'G'), gotoline);
    EXPECT_EQ(getbind(KEY_META | '='), showcpos);
    EXPECT_EQ(getbind(KEY_CTRL | 'Z'), nullptr);
    EXPECT_EQ(getbind(KEY_FN | 'Q'), filesave);  // F2
    EXPECT_EQ(getbind(KEY_FN | 'e'), gotoline);  // F5
    EXPECT_NE(gmode & MODE_WRAP, 0);
    EXPECT_EQ(fillcol, 72);
    EXPECT_EQ(tabsize, 4);
    settext("abc");
    // Control-F first moves dot off the start of the line; the comment must still become a line of
    // its own above the text and not split abc.
    keys("\x06\x18" "3");
    EXPECT_EQ(text(), "/* note: */\nabc");
    keys("\x1b[A\x1b[F");  // the up arrow and End, as an xterm sends them
    EXPECT_EQ(dotline(), 1);
    // The comment line has 11 characters, so End on the first line leaves dot at offset 11.
    EXPECT_EQ(dotoffset(), 11);
}

TEST_F(BindTest, TableHoldsAtMost255Bindings) {
    int n = bindings();
    // Fills the free slots with distinct codes: slot 136 gets 0x800 + 0x88. The shifted part would
    // matter from 256 on, which this loop does not reach.
    for (int i = n; i < NBINDS - 2; ++i)
        keytab[i] = {KEY_FN | (i & 0xFF) | ((i >> 8) << 9), forwchar};
    keytab[NBINDS - 2] = {0, nullptr};
    ASSERT_EQ(bindings(), 254);
    // The 255th binding takes index 254 and the end entry the last slot, 255. One more would leave
    // no room for the end entry, so the next attempt is refused and the table stays as it was.
    keys("\x1bkforward-character\r\x18" "3");
    EXPECT_EQ(bindings(), 255);
    keys("\x1bkforward-character\r\x18" "4");
    EXPECT_EQ(message(), "Binding table FULL!");
    EXPECT_EQ(bindings(), 255);
    EXPECT_EQ(getbind(KEY_CTLX | '4'), nullptr);
}

}  // namespace
