#include "support/editor.h"

#include <string>

#include "edit/basic.h"
#include "text/line.h"
#include "input/bind.h"
#include "input/main.h"
#include "input/names.h"
#include "macro/exec.h"
#include "screen/display.h"

namespace {

using BindTest = EditorTest;

int bindings() {
    int n = 0;
    while (keytab[n].function != nullptr)
        ++n;
    return n;
}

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

TEST_F(BindTest, KeysReadFromCommandLine) {
    struct Case {
        const char* text;
        int code;
    } cases[] = {
        {"^X", 0x400}, {"M-^X", 0x600}, {"^XFN", 0x446}, {"^A", 0x141}, {"^a", KEY_CTRL | 'a'},
        {"M-FNW", 0xA57}, {"FNA", 0x841}, {"^X^F", 0x546}, {"^", '^'}, {"M-^V", 0x356}, {"x", 'x'},
    };
    for (const Case& c : cases) {
        std::string line = c.text;
        execstr = line.c_str();
        clexec = 1;
        EXPECT_EQ(getckey(false), c.code) << c.text;
        clexec = 0;
    }
}

TEST_F(BindTest, DescribeKey) {
    keys("\x18?\x18\x03");
    EXPECT_EQ(message(), ": describe-key ^X^C exit-vedra");
    keys("\x18?\x18" "3");
    EXPECT_EQ(message(), ": describe-key ^X3 Not Bound");
}

TEST_F(BindTest, BindReplacesInPlaceOrAppends) {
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
    int n = bindings();
    KeyBinding last = keytab[n - 1];
    int slot = 2;
    int code = keytab[slot].code;
    EXPECT_EQ(unbindchar(code), STATUS_TRUE);
    EXPECT_EQ(keytab[slot].code, last.code);
    EXPECT_EQ(keytab[slot].function, last.function);
    EXPECT_EQ(bindings(), n - 1);
    EXPECT_EQ(unbindchar(code), STATUS_FALSE);
    keys("\x1b\x0b\x18" "3");
    EXPECT_EQ(message(), "[Key not bound]");
}

TEST_F(BindTest, RebindingMetaPrefixMovesIt) {
    keys("\x1bkmeta-prefix\r\x01");
    EXPECT_EQ(metac, KEY_CTRL | 'A');
    EXPECT_EQ(getbind(KEY_CTRL | ']'), nullptr);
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
    keys("\x0b");
    EXPECT_EQ(message(), "[Aborted]");
}

TEST_F(BindTest, TableHoldsAtMost255Bindings) {
    int n = bindings();
    for (int i = n; i < NBINDS - 2; ++i)
        keytab[i] = {KEY_FN | (i & 0xFF) | ((i >> 8) << 9), forwchar};
    keytab[NBINDS - 2] = {0, nullptr};
    ASSERT_EQ(bindings(), 254);
    keys("\x1bkforward-character\r\x18" "3");
    EXPECT_EQ(bindings(), 255);
    keys("\x1bkforward-character\r\x18" "4");
    EXPECT_EQ(message(), "Binding table FULL!");
    EXPECT_EQ(bindings(), 255);
    EXPECT_EQ(getbind(KEY_CTLX | '4'), nullptr);
}

}  // namespace
