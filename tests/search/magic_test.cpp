/*
 * Checks the MAGIC mode pattern matcher in two ways. The helper find() compiles and scans directly
 * and hands back the matched text as a string, while other checks type the search commands and
 * look at where dot ends up. The pattern, its compiled form and the match length are globals (pat,
 * mcpat, mclen), so a test can inspect them after find() returns, until the next search changes
 * them.
 */
#include "support/editor.h"

#include <string>

#include "core.h"
#include "search/search.h"
#include "text/line.h"

namespace {

class MagicTest : public EditorTest {
protected:
    // Searches forward in MAGIC mode from the start of `text`; returns the
    // matched text, or "<none>".
    std::string find(const std::string& text, const std::string& pattern, int modes = MODE_MAGIC) {
        settext(text);
        curbp->modes = modes;
        pat = pattern;
        // mcstr() compiles pat, so the pattern and modes are set before it. A failed compile
        // leaves just PE_END in mcpat, which is no pattern to scan for.
        if (mcstr() != STATUS_TRUE)
            return "<error>";
        if (!mcscanner(mcpat, SCAN_FORWARD, LEAVE_AT_START))
            return "<none>";
        std::string out;
        Line* lp = curwp->dot_line;
        int off = curwp->dot_offset;
        // Counting by mclen lets a match run over a line end: "b[^a-c]" in "ab\nc" gives two
        // characters, the b and the newline.
        for (long i = 0; i < mclen; ++i)
            out += static_cast<char>(nextch(&lp, &off, SCAN_FORWARD));
        return out;
    }
};

TEST_F(MagicTest, Matches) {
    struct Case {
        const char* text;
        const char* pattern;
        const char* match;
    } cases[] = {
        {"xaaab", "a*b", "aaab"},
        {"xabxa", ".*ab", "xab"},
        {"zabc\nabc", "^abc", "abc"},
        {"abcz", "abc$", "<none>"},
        {"zabc", "abc$", "abc"},
        {"a^b", "a^b", "a^b"},
        {"a$b", "a$b", "a$b"},
        {"x*y", "*y", "*y"},
        {"aaa*", "a**", "aaa*"},
        {"a.b x.", "\\.", "."},
        {"a\\b", "\\\\", "\\"},
        {"a\\", "a\\", "a\\"},
        {"xbz", "[abc]", "b"},
        {"xbz", "[a-c]", "b"},
        {"yza", "[z-a]", "z"},
        {"x-y", "[-a]", "-"},
        {"x-y", "[a-]", "-"},
        {"x]y", "[\\]]", "]"},
        {"abcd", "[^a-c]", "d"},
        {"ab\nc", "b[^a-c]", "b\n"},
        {"xBz", "[a-c]", "B"},
        {"aAb", "[^a]", "b"},
        {"ab\ncd", ".*", "ab"},
        {"xy\nz", "[^q]*", "xy"},
        {"a\n*", "\n*", "\n*"},
        {"abc", "x*", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(find(c.text, c.pattern), c.match) << c.pattern << " in " << c.text;
}

TEST_F(MagicTest, ExactModeClassesAndLengths) {
    // Without MODE_EXACT the class would fold case and stop at the B, as "xBz" does above.
    EXPECT_EQ(find("xBb", "[a-c]", MODE_MAGIC | MODE_EXACT), "b");
    EXPECT_EQ(find("xaaab", "a*b"), "aaab");
    EXPECT_EQ(mclen, 4);
    EXPECT_EQ(find("xabxa", ".*ab"), "xab");
    EXPECT_EQ(mclen, 3);
}

TEST_F(MagicTest, CompileErrors) {
    EXPECT_EQ(find("x", "[]"), "<error>");
    EXPECT_EQ(message(), "%No characters in character class");
    EXPECT_EQ(mcpat[0].kind, PE_END);
    EXPECT_EQ(find("x", "[abc"), "<error>");
    EXPECT_EQ(message(), "%Character class not ended");
    settext("abc");
    curbp->modes = MODE_MAGIC;
    keys("\x13[abc\x1b");
    EXPECT_EQ(message(), "%Character class not ended");
    EXPECT_EQ(pat, "[abc");
}

TEST_F(MagicTest, PlainPatternLeavesMagicalOff) {
    find("abc", "abc");
    EXPECT_EQ(magical, 0);
    find("abc", "a.c");
    EXPECT_EQ(magical, 1);
}

TEST_F(MagicTest, SearchCommandsUseMagicInMagicMode) {
    settext("one\ntwo three");
    curbp->modes = MODE_MAGIC;
    keys("\x13t.o\x1b");
    EXPECT_EQ(dotline(), 2);
    EXPECT_EQ(dotoffset(), 3);
    // A backward search leaves dot at the start of the match, where the forward one above left it
    // after "two", at offset 3.
    keys("\x12^t\x1b");
    EXPECT_EQ(dotoffset(), 0);
    curwp->dot_line = curbp->header->next;
    curwp->dot_offset = 0;
    keys("\x13$\x1b");
    EXPECT_EQ(dotline(), 1);
    EXPECT_EQ(dotoffset(), 3);
    keys("\x13\x1b");  // a repeated search for $ stays where it matched
    EXPECT_EQ(dotoffset(), 3);
}

// The last line ends as every line does, though no line break follows it.
TEST_F(MagicTest, DollarMatchesEndOfLastLine) {
    EXPECT_EQ(find("abc", "$"), "");
    EXPECT_EQ(dotoffset(), 3);
    EXPECT_EQ(find("ab\n", "^$"), "");
    EXPECT_EQ(dotline(), 2);
}

}  // namespace
