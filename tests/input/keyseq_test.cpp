// The key reader: bytes from the terminal become keys, escape sequences
// whole, and nothing of a sequence reaches the text, a prompt or a macro.
#include "support/editor.h"

#include <string>
#include <vector>

#include "input/bind.h"
#include "input/input.h"
#include "input/keyread.h"
#include "input/main.h"
#include "input/names.h"
#include "macro/exec.h"
#include "edit/basic.h"
#include "edit/word.h"
#include "screen/display.h"
#include "search/search.h"
#include "text/line.h"

namespace {

using KeyReaderTest = EditorTest;
using Utf8KeyReaderTest = Utf8EditorTest;

TEST_F(KeyReaderTest, SequencesAreReadWholeIntoOneKey) {
    struct Case {
        const char* bytes;
        int key;
    } cases[] = {
        {"\x1b[A", KEY_FN | 'A'},        {"\x1bOA", KEY_FN | 'A'},         // up: normal and application mode
        {"\x1b[D", KEY_FN | 'D'},        {"\x1bOD", KEY_FN | 'D'},
        {"\x1b[H", KEY_FN | 'H'},        {"\x1bOF", KEY_FN | 'F'},         // Home and End, xterm
        {"\x1b[1~", KEY_FN | '1'},       {"\x1b[4~", KEY_FN | '4'},        // vt220, the Linux console
        {"\x1b[7~", KEY_FN | '7'},       {"\x1b[8~", KEY_FN | '8'},        // rxvt
        {"\x1b[5~", KEY_FN | '5'},       {"\x1b[6~", KEY_FN | '6'},        {"\x1b[3~", KEY_FN | '3'},
        {"\x1b[e", KEY_FN | 'E'},        {"\x1bOx", KEY_FN | 'X'},         // final letters fold to upper case
        {"\x1bOP", KEY_FN | 'P'},        {"\x1b[11~", KEY_FN | 'P'},       {"\x1b[[A", KEY_FN | 'P'},  // F1
        {"\x1b[14~", KEY_FN | 'S'},      {"\x1b[[D", KEY_FN | 'S'},        // F4
        {"\x1b[15~", KEY_FN | 'e'},      {"\x1b[[E", KEY_FN | 'e'},        // F5
        {"\x1b[17~", KEY_FN | 'f'},      {"\x1b[21~", KEY_FN | 'j'},       {"\x1b[24~", KEY_FN | 'l'},  // F6, F10, F12
        {"\x1b[25~", KEY_FN | 'm'},      {"\x1b[34~", KEY_FN | 't'},       // F13, F20
        {"\x1b[16~", KEY_UNKNOWN},       {"\x1b[99~", KEY_UNKNOWN},        {"\x1b[0~", KEY_UNKNOWN},
        {"\x1b[123456~", KEY_UNKNOWN},   {"\x1b[?1;2c", KEY_UNKNOWN},      {"\x1b[1;2$y", KEY_UNKNOWN},
        {"\x1b[[Z", KEY_UNKNOWN},        {"\x1b[~", KEY_FN | '~'},
        {"\x1b" "f", KEY_META | 'F'},    {"\x1b" "o", KEY_META | 'O'},     {"\x1b\x1b", KEY_META | KEY_CTRL | '['},
        {"\xe9", 0xE9},                  {"\x9b", 0x9B},                   {"\xff", 0xFF},  // all 8 bits
        {"\x18\x1b[A", KEY_CTLX | KEY_FN | 'A'},
    };
    for (const Case& c : cases) {
        type(c.bytes);
        EXPECT_EQ(getcmd(), c.key) << cmdstr(c.key) << " from " << c.bytes + 1;
        EXPECT_TRUE(scripted.keys.empty() && !keyswaiting()) << c.bytes + 1 << " left bytes behind";
    }
    EXPECT_FALSE(scripted.ran_dry);
}

// In a UTF-8 locale the bytes of a character are one key; bytes that are
// no character are one unknown key as far as their lead byte announced
// them, and the byte that cut them short is read as the next key.
TEST_F(Utf8KeyReaderTest, CharactersAreReadWholeIntoOneKey) {
    struct Case {
        const char* bytes;
        std::vector<int> keys;
    } cases[] = {
        {"\xc3\xa9", {charkey(0xE9)}},                                // two bytes
        {"\xc2\x80", {charkey(0x80)}},                                // the first of them
        {"\xdf\xbf", {charkey(0x7FF)}},                               // the last
        {"\xe6\x97\xa5", {charkey(0x65E5)}},                          // three bytes
        {"\xe0\xa0\x80", {charkey(0x800)}},
        {"\xef\xbf\xbf", {charkey(0xFFFF)}},
        {"\xf0\x9f\x98\x80", {charkey(0x1F600)}},                     // four bytes
        {"\xf0\x90\x80\x80", {charkey(0x10000)}},
        {"\xf4\x8f\xbf\xbf", {charkey(0x10FFFF)}},                    // the last character
        {"\xc0\x80", {KEY_UNKNOWN}},                                  // overlong forms
        {"\xc1\xbf", {KEY_UNKNOWN}},
        {"\xe0\x9f\xbf", {KEY_UNKNOWN}},
        {"\xf0\x8f\xbf\xbf", {KEY_UNKNOWN}},
        {"\xed\xa0\x80", {KEY_UNKNOWN}},                              // surrogates
        {"\xed\xbf\xbf", {KEY_UNKNOWN}},
        {"\xf4\x90\x80\x80", {KEY_UNKNOWN}},                          // past U+10FFFF
        {"\xf5\x80\x80\x80", {KEY_UNKNOWN}},
        {"\xf8\x80", {KEY_UNKNOWN, KEY_UNKNOWN}},                      // no lead byte: each alone
        {"\xff" "a", {KEY_UNKNOWN, 'a'}},
        {"\xc3" "a", {KEY_UNKNOWN, 'a'}},                              // cut short by ASCII
        {"\xe6\x97" "x", {KEY_UNKNOWN, 'x'}},
        {"\xf0\x9f\x98" "y", {KEY_UNKNOWN, 'y'}},
        {"\xe6\x97\xc3\xa9", {KEY_UNKNOWN, charkey(0xE9)}},           // by another character
        {"\xe6\x97\x1b[A", {KEY_UNKNOWN, KEY_FN | 'A'}},               // by a special key
        {"\x80" "b", {KEY_UNKNOWN, 'b'}},                              // a stray continuation byte
        {"\xc3\xa9\xa9", {charkey(0xE9), KEY_UNKNOWN}},                // one too many
        {"\xe6\x97", {KEY_UNKNOWN}},                                  // cut short by the end of input
        {"\x1b\xc3\xa9", {KEY_META | charkey(0xE9)}},
        {"\x18\xe6\x97\xa5", {KEY_CTLX | charkey(0x65E5)}},
        {"\x1b[1\xc3\xa9", {KEY_UNKNOWN, charkey(0xE9)}},              // a sequence ended by one
        {"\xe9", {KEY_UNKNOWN}},                                       // a byte of the C locale's
    };
    for (const Case& c : cases) {
        type(c.bytes);
        std::vector<int> got;
        while (!scripted.keys.empty() || keyswaiting())
            got.push_back(getcmd());
        EXPECT_EQ(got, c.keys) << c.bytes;
    }
    EXPECT_FALSE(scripted.ran_dry);
    EXPECT_NE(charkey(0xE9), 0xE9);
    EXPECT_EQ(keychar(charkey(0xE9)), 0xE9);
    EXPECT_EQ(keychar(charkey(0x10FFFF)), 0x10FFFF);
}

// Bytes that are no character answer "[Key not bound]" and insert
// nothing; a keyboard macro records a character as one key.
TEST_F(Utf8KeyReaderTest, MalformedBytesAreRefusedAndCharactersRecordedWhole) {
    settext("ab");
    keys("\xe6\x97");
    EXPECT_EQ(message(), "[Key not bound]");
    EXPECT_EQ(scripted.beeps, 1);
    EXPECT_EQ(text(), "ab");
    keys("\x18(\xc3\xa9\xe6\x97\xa5\x18)");
    ASSERT_EQ(kbdend, 4);
    EXPECT_EQ(kbdm[0].code, charkey(0xE9));
    EXPECT_EQ(kbdm[1].code, charkey(0x65E5));
}

// The modifier forms of xterm and its kin, vt220's with a tilde, and
// rxvt's are keys of their own, each printed with its modifiers before FN.
TEST_F(KeyReaderTest, ModifiedSpecialKeysAreKeysOfTheirOwn) {
    struct Case {
        const char* bytes;
        int key;
        const char* printed;
    } cases[] = {
        {"\x1b[1;2C", KEY_SHIFT | KEY_FN | 'C', "S-FNC"},         {"\x1b[1;3D", KEY_ALT | KEY_FN | 'D', "A-FND"},
        {"\x1b[1;5A", KEY_CONTROL | KEY_FN | 'A', "C-FNA"},
        {"\x1b[1;6B", KEY_CONTROL | KEY_SHIFT | KEY_FN | 'B', "C-S-FNB"},
        {"\x1b[1;7H", KEY_CONTROL | KEY_ALT | KEY_FN | 'H', "C-A-FNH"},
        {"\x1b[1;8F", KEY_CONTROL | KEY_ALT | KEY_SHIFT | KEY_FN | 'F', "C-A-S-FNF"},
        {"\x1b[1;9C", KEY_ALT | KEY_FN | 'C', "A-FNC"},            // meta counts as alt
        {"\x1b[1;13C", KEY_CONTROL | KEY_ALT | KEY_FN | 'C', "C-A-FNC"},
        {"\x1b[1;1C", KEY_FN | 'C', "FNC"},                        // 1: no modifier
        {"\x1b[1;5P", KEY_CONTROL | KEY_FN | 'P', "C-FNP"},        // F1 with control
        {"\x1bO2Q", KEY_SHIFT | KEY_FN | 'Q', "S-FNQ"},            // F2 with shift, the SS3 form
        {"\x1b[3;5~", KEY_CONTROL | KEY_FN | '3', "C-FN3"},        // control-Delete
        {"\x1b[5;2~", KEY_SHIFT | KEY_FN | '5', "S-FN5"},
        {"\x1b[15;5~", KEY_CONTROL | KEY_FN | 'e', "C-FNe"},       // control-F5
        {"\x1b[a", KEY_SHIFT | KEY_FN | 'A', "S-FNA"},             // rxvt: shifted arrows
        {"\x1b[d", KEY_SHIFT | KEY_FN | 'D', "S-FND"},
        {"\x1bOc", KEY_CONTROL | KEY_FN | 'C', "C-FNC"},           // arrows with control
        {"\x1b[7^", KEY_CONTROL | KEY_FN | '7', "C-FN7"},          // control-Home
        {"\x1b[8$", KEY_SHIFT | KEY_FN | '8', "S-FN8"},            // shift-End
        {"\x1b[3@", KEY_CONTROL | KEY_SHIFT | KEY_FN | '3', "C-S-FN3"},
        {"\x1b[200;5~", KEY_UNKNOWN, "FN?"},                       // a paste has no modifiers
        {"\x1b[99;5~", KEY_UNKNOWN, "FN?"},
    };
    for (const Case& c : cases) {
        type(c.bytes);
        EXPECT_EQ(getcmd(), c.key) << c.bytes + 1;
        EXPECT_EQ(cmdstr(c.key), c.printed) << c.bytes + 1;
        EXPECT_TRUE(scripted.keys.empty() && !keyswaiting()) << c.bytes + 1 << " left bytes behind";
    }
    EXPECT_FALSE(scripted.ran_dry);
}

// A modified key without a binding of its own runs that of the key
// without shift, else the plain key's; the
// default bindings give control-right and the rest their word and buffer
// motions. A start-up file names modified keys as they are printed.
TEST_F(KeyReaderTest, ModifiedKeysFallBackToThePlainKey) {
    settext("one two three\nfour five\nsix");
    keys("\x1b[1;2C\x1b[1;2C");  // shift-right moves as right does
    EXPECT_EQ(dotoffset(), 2);
    keys("\x1b[1;5C");  // control-right: next-word
    EXPECT_EQ(dotoffset(), 4);
    keys("\x1b[1;6C");  // control-shift-right as control-right
    EXPECT_EQ(dotoffset(), 8);
    keys("\x1b[1;7D");  // control-alt-left as left
    EXPECT_EQ(dotoffset(), 7);
    keys("\x1b[1;6D");
    keys("\x1b[1;5D\x1b[1;5D");
    EXPECT_EQ(dotoffset(), 0);
    keys("\x1b[1;5F");
    EXPECT_EQ(dotline(), 4);
    keys("\x1b[7^");
    EXPECT_EQ(dotline(), 1);
    keys("\x1b[3;5~");  // control-Delete: delete-next-word
    EXPECT_EQ(text(), "two three\nfour five\nsix");
    keys("\x18?\x1b[1;2D");
    EXPECT_EQ(message(), ": describe-key S-FND backward-character");
    docmd("bind-to-key end-of-line S-FNC");
    docmd("bind-to-key beginning-of-line A-C-FNC");
    EXPECT_EQ(getbind(KEY_SHIFT | KEY_FN | 'C'), gotoeol);
    EXPECT_EQ(getbind(KEY_CONTROL | KEY_ALT | KEY_FN | 'C'), gotobol);
    EXPECT_EQ(getbind(KEY_CONTROL | KEY_FN | 'C'), forwword);
    keys("\x1b[1;2C");
    EXPECT_EQ(dotoffset(), 9);
    docmd("bind-to-key end-of-line C-x");  // no FN: the character C as ever
    EXPECT_EQ(getbind('C'), gotoeol);
}

// A byte that cannot stand in a sequence ends it unknown and is a key of
// its own; an escape with nothing after it is the escape key.
TEST_F(KeyReaderTest, BrokenSequencesAndALoneEscape) {
    type("\x1b[1\x01");
    EXPECT_EQ(getcmd(), KEY_UNKNOWN);
    EXPECT_EQ(getcmd(), KEY_CTRL | 'A');
    type("\x1b");
    EXPECT_EQ(get1key(), KEY_CTRL | '[');
    EXPECT_FALSE(scripted.ran_dry);
}

// The meta prefix typed as a key of its own (here bound to control-A)
// followed by '[' or 'O' starts a sequence too.
TEST_F(KeyReaderTest, MetaPrefixThenBracketStartsASequence) {
    metac = KEY_CTRL | 'A';
    type("\x01[B\x01OC\x01[15~\x01" "x");
    EXPECT_EQ(getcmd(), KEY_FN | 'B');
    EXPECT_EQ(getcmd(), KEY_FN | 'C');
    EXPECT_EQ(getcmd(), KEY_FN | 'e');
    EXPECT_EQ(getcmd(), KEY_META | 'X');
    type("\x1b[C");  // the terminal's own escape still starts one
    EXPECT_EQ(getcmd(), KEY_FN | 'C');
}

TEST_F(KeyReaderTest, PasteIsOneKeyWithItsText) {
    type("\x1b[200~a\r\nb\rc\nd\te\x1b[201~x");
    KeyEvent ev = getcmdevent();
    EXPECT_EQ(ev.code, KEY_PASTE);
    EXPECT_EQ(ev.text, "a\nb\nc\nd\te");
    EXPECT_EQ(getcmd(), 'x');
}

// Special keys and unknown sequences insert nothing; each one that is not
// bound answers "[Key not bound]".
TEST_F(KeyReaderTest, UnboundSequencesChangeNoText) {
    settext("abc");
    for (const char* k : {"\x1b[15~", "\x1b[99~", "\x1b[1;5Z", "\x1bOM"}) {
        scripted.beeps = 0;
        keys(k);
        EXPECT_EQ(message(), "[Key not bound]") << k + 1;
        EXPECT_EQ(scripted.beeps, 1) << k + 1;
    }
    keys("\x1b[1;5C\x1b[6~\x1b[5~\x1b[H");
    EXPECT_EQ(text(), "abc");
    EXPECT_EQ(curbp->flags & BUF_CHANGED, 0);
    keys("\x1b[3~");  // Delete
    EXPECT_EQ(text(), "bc");
    scripted.beeps = 0;
    keys("\x11\x1b[A");  // quote-character takes no special key
    EXPECT_EQ(text(), "bc");
    EXPECT_EQ(scripted.beeps, 1);
    EXPECT_EQ(cmdstr(KEY_PASTE), "PASTE");
}

// In a text prompt a special key only beeps; a paste goes in as it stands,
// up to the reply's size.
TEST_F(KeyReaderTest, PromptTakesPastesAndRefusesSpecialKeys) {
    type("ab\x1b[Dc\x1b[200~x\r\ny\x1b[201~\r");
    std::string reply;
    EXPECT_EQ(getstring(": ", reply, STRING_SIZE, ctoec('\n')), STATUS_TRUE);
    EXPECT_EQ(reply, "abcx\ny");
    EXPECT_EQ(scripted.beeps, 1);
    EXPECT_EQ(message(), "");
    type("\x1b[200~0123456789\x1b[201~\r");
    EXPECT_EQ(getstring(": ", reply, 5, ctoec('\n')), STATUS_TRUE);
    EXPECT_EQ(reply, "0123");
    type("ab\x1b[A\x1b[200~c\x1b[201~d\r");
    mlwrite(": ");
    getname();
    EXPECT_EQ(message(), ": abd");
}

// A special key ends an incremental search and runs; a paste is typed
// into the pattern.
TEST_F(KeyReaderTest, IncrementalSearchEndsOnASpecialKeyAndTakesPastes) {
    settext("one\ntwo two\nthree");
    keys("\x18s\x1b[200~tw\x1b[201~\x1b[B");
    EXPECT_EQ(dotline(), 3);
    EXPECT_EQ(dotoffset(), 2);
    EXPECT_EQ(pat, "tw");
    EXPECT_EQ(text(), "one\ntwo two\nthree");
}

TEST_F(KeyReaderTest, KeyboardMacroRecordsKeysAndPastes) {
    settext("abcdef\nghijkl");
    keys("\x18(\x1b[C\x1b[200~X\r\nY\x1b[201~\x1b[B\x18)");
    ASSERT_EQ(kbdend, 5);
    EXPECT_EQ(kbdm[0].code, KEY_FN | 'C');
    EXPECT_EQ(kbdm[1].code, KEY_PASTE);
    EXPECT_EQ(kbdm[2].code, KEY_FN | 'B');
    EXPECT_EQ(text(), "aX\nYbcdef\nghijkl");
    keys("\x1b[200~other\x1b[201~\x1b<\x18" "e");  // another paste meanwhile; the macro keeps its own
    EXPECT_EQ(text(), "aX\nYX\nYbcdef\ngotherhijkl");
    EXPECT_EQ(dotline(), 3);
}

// A burst of keys is drawn once, when it ends.
TEST_F(KeyReaderTest, BurstOfKeysIsDrawnOnce) {
    scripted.reset_counts();
    keys(std::string(50, 'x'));
    EXPECT_EQ(row(0), std::string(50, 'x'));
    EXPECT_LE(scripted.flushes, 3);
    scripted.reset_counts();
    keys("\x0c" "abc");  // a screen to repaint whole is repainted first
    EXPECT_EQ(scripted.clears, 1);
}

// Plain text typed faster than it is drawn goes in as the keys one by one
// would put it: a bound character still runs its command, Return breaks
// the line, a macro being recorded gets every key.
TEST_F(KeyReaderTest, TypedRunInsertsAsTheKeysWould) {
    KeyBinding* end = keytab;
    while (end->function != nullptr)
        ++end;
    end[1] = end[0];
    end[0] = {'q', gotobol};
    lastflag = CMD_KILL;
    keys("abqcd\rxy");
    EXPECT_EQ(text(), "cd\nxyab");
    EXPECT_EQ(dotline(), 2);
    EXPECT_EQ(dotoffset(), 2);
    EXPECT_EQ(lastflag, 0);
    keys("\x18(uvw\rz\x18)");
    EXPECT_EQ(kbdend, 7);
    EXPECT_EQ(text(), "cd\nxyuvw\nzab");
}

}  // namespace
