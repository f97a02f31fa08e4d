// A bracketed paste goes in at dot as it stands, whatever the modes.
#include "edit/cursor.h"

#include <string>

#include "edit/random.h"
#include "input/keyread.h"
#include "input/main.h"
#include "screen/display.h"

namespace {

// Puts the text between the marks a terminal sends around a bracketed paste: ESC [200~ before and
// ESC [201~ after. The text must not hold the end mark itself, as the paste would stop there.
std::string pasted(const std::string& text) { return "\x1b[200~" + text + "\x1b[201~"; }

using PasteTest = CursorTest;

TEST_F(PasteTest, TextGoesInAsItStands) {
    struct Case {
        const char* name;
        const char* before;
        int modes;
        std::string keys;
        const char* after;
    } cases[] = {
        {"line breaks of every kind", "ab|cd", 0, pasted("1\r\n2\r3\n4"), "ab1\n2\n3\n4|cd"},
        {"tabs and leading blanks", "|x", 0, pasted("\tif (a)\r\n    b;\r\n"), "\tif (a)\n    b;\n|x"},
        {"into an empty buffer", "~|", 0, pasted("one\ntwo"), "one\ntwo|"},
        {"no C indentation, brace or fence", "  |", MODE_CMODE, pasted("{\n#x\n}\n)"), "  {\n#x\n}\n)|"},
        {"no word wrap", "|", MODE_WRAP, pasted("aaa bbb ccc ddd eee fff"), "aaa bbb ccc ddd eee fff|"},
        {"inserted in OVER mode", "|abc", MODE_OVER, pasted("xy"), "xy|abc"},
        {"a numeric argument is ignored", "|", 0, "\x1b" "3" + pasted("q"), "q|"},
        {"control characters kept", "|", 0, pasted("a\x01\x7f" "b"), "a\x01\x7f" "b|"},
        {"quoted, a paste is still a paste", "|", 0, "\x11" + pasted("a\nb"), "a\nb|"},
    };
    // Far below the width of the word wrap case, so the same text typed as keys in WRAP mode would
    // be broken.
    fillcol = 5;
    for (const Case& c : cases) {
        place(c.before);
        // Set anew in each round, since place() itself assigns no modes and those of the case
        // before would otherwise still apply.
        curbp->modes = c.modes;
        scripted.beeps = 0;
        keys(c.keys);
        EXPECT_EQ(shown(), c.after) << c.name;
        EXPECT_EQ(scripted.beeps, 0) << c.name;
        EXPECT_EQ(lastflag, 0) << c.name;
    }
}

TEST_F(PasteTest, RefusedInViewMode) {
    place("ab|c");
    curbp->modes = MODE_VIEW;
    keys(pasted("xyz\nw"));
    EXPECT_EQ(message(), "[Key illegal in VIEW mode]");
    EXPECT_EQ(shown(), "ab|c");
    EXPECT_EQ(curbp->flags & BUF_CHANGED, 0);
}

TEST_F(PasteTest, ManyLinesInOneGo) {
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    place("|end");
    keys(pasted(text));
    EXPECT_EQ(dotline(), 100001);
    EXPECT_EQ(dotoffset(), 0);
    EXPECT_EQ(row(0), "line 99989");
}

// The end mark never comes: after a second without a byte the text so far
// is the paste, and the keys after it are keys again.
TEST_F(PasteTest, PasteWithoutItsEndMarkEndsAfterASecond) {
    place("a|b");
    // The wait is measured on the scripted clock, not in real time.
    long before = scripted.now;
    keys("\x1b[200~one\rtwo");
    EXPECT_EQ(shown(), "aone\ntwo|b");
    EXPECT_EQ(message(), "[Paste ended without its end mark]");
    EXPECT_GE(scripted.now - before, PASTE_WAIT_MS);
    // C-g is obeyed as a command here; were the paste still open, it would go into the text like
    // the control characters above.
    keys("\x07");
    EXPECT_EQ(message(), "[Aborted]");
    keys(pasted("x"));
    EXPECT_EQ(shown(), "aone\ntwox|b");
    EXPECT_EQ(message(), "");
}

}  // namespace
