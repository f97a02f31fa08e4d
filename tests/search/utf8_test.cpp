// Searching UTF-8 text: in a UTF-8 locale plain and magic patterns match
// whole characters ('.' and classes one character each, case folded for
// letters whose other case takes as many bytes), never from or to the
// inside of a character; in the C locale the same texts match byte by
// byte. Replace, query replace and the incremental search match the same.
#include "support/editor.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core.h"
#include "macro/exec.h"
#include "search/search.h"
#include "text/line.h"

namespace {

// Searches a text again and again, in one direction, and shows where.
template <class Base>
class MarkedTest : public Base {
protected:
    // The text with each match that a run of hunts finds, from the start
    // of the buffer forward (or from its end in reverse), in braces. The
    // match runs from dot back over its length (forward) or on from dot
    // (reverse), so the braces also show the match length and dot.
    std::string marked(const std::string& text, const std::string& pattern, int modes, int direct) {
        this->settext(text);
        curbp->modes = modes;
        pat = pattern;
        tap = rvstrcpy(pattern);
        mcpat.assign(1, PatternElement{});
        tapcm.assign(1, PatternElement{});
        if ((modes & MODE_MAGIC) && mcstr() != STATUS_TRUE)
            return "<error>";
        if (direct == SCAN_REVERSE) {
            curwp->dot_line = curbp->header->prev;
            curwp->dot_offset = curwp->dot_line->used;
        }
        std::vector<std::pair<long, long>> spans;
        for (int i = 0; i < 20; ++i) {
            if ((direct == SCAN_FORWARD ? forwhunt(false, 1) : backhunt(false, 1)) != STATUS_TRUE)
                break;
            long len = (modes & MODE_MAGIC) && magical ? mclen : static_cast<long>(pattern.size());
            long at = dotat();
            spans.emplace_back(direct == SCAN_FORWARD ? at - len : at, direct == SCAN_FORWARD ? at : at + len);
        }
        std::sort(spans.begin(), spans.end());
        std::string out;
        long pos = 0;
        for (auto [from, to] : spans) {
            out += text.substr(pos, from - pos) + "{" + text.substr(from, to - from) + "}";
            pos = to;
        }
        return out + text.substr(pos);
    }

    // Dot as an offset into the whole text, lines joined by newlines.
    long dotat() const {
        long at = 0;
        for (Line* lp = curbp->header->next; lp != curwp->dot_line; lp = lp->next)
            at += lp->used + 1;
        return at + curwp->dot_offset;
    }
};

using Utf8MarkedTest = MarkedTest<Utf8EditorTest>;
using CMarkedTest = MarkedTest<EditorTest>;

// A text, a pattern, its modes, and the matches in C.UTF-8 and in the C
// locale; searching in reverse finds the same.
struct MarkCase {
    std::string text, pattern;
    int modes;
    std::string utf8, bytes;
};

const int M = MODE_MAGIC;
const int X = MODE_EXACT;

const std::vector<MarkCase>& markcases() {
    static const std::vector<MarkCase> cases = {
        // case folding: ASCII, and letters whose other case is as long
        {"café CAFÉ cafe", "é", 0, "caf{é} CAF{É} cafe", "caf{é} CAFÉ cafe"},
        {"café CAFÉ cafe", "é", X, "caf{é} CAFÉ cafe", "caf{é} CAFÉ cafe"},
        {"CAFÉ", "café", 0, "{CAFÉ}", "CAFÉ"},
        {"ΑΒΓ αβγ", "βγ", 0, "Α{ΒΓ} α{βγ}", "ΑΒΓ α{βγ}"},
        {"Привет, ПРИВЕТ", "привет", 0, "{Привет}, {ПРИВЕТ}", "Привет, ПРИВЕТ"},
        {"Σσς", "σ", 0, "{Σ}{σ}ς", "Σ{σ}ς"},
        {"straße STRASSE ẞ", "ß", 0, "stra{ß}e STRASSE ẞ", "stra{ß}e STRASSE ẞ"},  // ẞ is longer: no fold
        {"straße ẞ", "ẞ", 0, "straße {ẞ}", "straße {ẞ}"},
        {"ı I i", "I", 0, "ı {I} {i}", "ı {I} {i}"},  // the dotless i's upper case is shorter
        {"\xe2\x84\xaa k", "k", 0, "\xe2\x84\xaa {k}", "\xe2\x84\xaa {k}"},  // nor the Kelvin sign's lower
        {"日本語の本", "本", 0, "日{本}語の{本}", "日{本}語の{本}"},
        {"a😀b😀", "😀", 0, "a{😀}b{😀}", "a{😀}b{😀}"},
        // stray bytes match stray bytes only, never part of a character
        {"a\xc3" "z é", "\xc3", 0, "a{\xc3}z é", "a{\xc3}z {\xc3}\xa9"},
        {"é x\xa9", "\xa9", 0, "é x{\xa9}", "\xc3{\xa9} x{\xa9}"},
        {"éx", "\xa9x", 0, "éx", "\xc3{\xa9x}"},
        {"\xc3\xa9\xa9", "é", 0, "{é}\xa9", "{é}\xa9"},
        {"ab\nxé\nÉcd", "é\néc", 0, "ab\nx{é\nÉc}d", "ab\nxé\nÉcd"},
        // magic: '.' and classes take one character; '*' repeats whole ones
        {"xéy xy", "x.y", M, "{xéy} xy", "xéy xy"},
        {"xéy xy", "x..y", M, "xéy xy", "{xéy} xy"},
        {"abcé", "[à-ÿ]", M, "abc{é}", "abc{\xc3}{\xa9}"},
        {"δβα", "[αβγ]", M, "δ{β}{α}", "{\xce}\xb4{\xce}{\xb2}{\xce}{\xb1}"},
        {"ééxÉ", "[^é]", M, "éé{x}É", "éé{x}\xc3{\x89}"},
        {"ééxÉ", "[^é]", M | X, "éé{x}{É}", "éé{x}\xc3{\x89}"},
        {"ÉCOLE école", "[é]cole", M, "{ÉCOLE} {école}", "ÉCOLE \xc3{\xa9" "cole}"},
        {"xÿy xäy", "x[a-é]y", M, "xÿy {xäy}", "xÿy xäy"},
        {"xÿy xüy", "x[a-é]y", M, "xÿy {xüy}", "xÿy xüy"},  // ü is the other case of Ü
        {"a日😀b", "[一-鿿]", M, "a{日}😀b", "a{\xe6}{\x97}{\xa5}\xf0{\x9f}{\x98}{\x80}b"},
        {"a日😀b", "[😀-😏]", M, "a日{😀}b", "a{\xe6}{\x97}{\xa5}{\xf0}{\x9f}{\x98}{\x80}b"},
        {"zéèêz", "z[à-ÿ]*z", M, "{zéèêz}", "{zéèêz}"},
        {"éééx", "é*x", M, "{éééx}", "éé{éx}"},
        {"日本 語", "日.*語", M, "{日本 語}", "{日本 語}"},
        {"é日x", "^é", M, "{é}日x", "{é}日x"},
        {"é日x", "日x$", M, "é{日x}", "é{日x}"},
        {"\xa9 é", "[\xa9]", M, "{\xa9} é", "{\xa9} \xc3{\xa9}"},
        {"É", "\\é", M, "{É}", "É"},
    };
    return cases;
}

TEST_F(Utf8MarkedTest, MatchesWholeCharactersBothWays) {
    for (const MarkCase& c : markcases()) {
        EXPECT_EQ(marked(c.text, c.pattern, c.modes, SCAN_FORWARD), c.utf8) << c.pattern << " in " << c.text;
        EXPECT_EQ(marked(c.text, c.pattern, c.modes, SCAN_REVERSE), c.utf8) << c.pattern << " in " << c.text;
    }
}

TEST_F(CMarkedTest, SameTextsMatchByteByByte) {
    for (const MarkCase& c : markcases()) {
        EXPECT_EQ(marked(c.text, c.pattern, c.modes, SCAN_FORWARD), c.bytes) << c.pattern << " in " << c.text;
        EXPECT_EQ(marked(c.text, c.pattern, c.modes, SCAN_REVERSE), c.bytes) << c.pattern << " in " << c.text;
    }
}

TEST_F(Utf8MarkedTest, MagicMatchLengthInBytes) {
    EXPECT_EQ(marked("x日本y", "x.*y", M, SCAN_FORWARD), "{x日本y}");
    EXPECT_EQ(mclen, 8);
    EXPECT_EQ(marked("aéé", "[é]*$", M, SCAN_FORWARD), "a{éé}");
    EXPECT_EQ(mclen, 4);
}

// A pattern starting with the bytes of a character's second half cannot
// find it; neither can a character's first half find the character.
TEST_F(Utf8MarkedTest, HalvesOfACharacterMatchNothingInIt) {
    for (const char* half : {"\xa5", "\x97\xa5", "\xe6", "\xe6\x97"}) {
        EXPECT_EQ(marked("日本", half, 0, SCAN_FORWARD), "日本") << half;
        EXPECT_EQ(marked("日本", half, 0, SCAN_REVERSE), "日本") << half;
        EXPECT_EQ(marked("日本", std::string(half) + ".*", M, SCAN_FORWARD), "日本") << half;
    }
}

using Utf8ReplaceTest = Utf8EditorTest;

TEST_F(Utf8ReplaceTest, ReplacesNonAsciiText) {
    struct Case {
        std::string text, pattern, with;
        int modes;
        std::string result, message;
    } cases[] = {
        {"café CAFÉ cafe", "café", "tea", 0, "tea tea cafe", "2 substitutions"},
        {"café CAFÉ cafe", "café", "tea", MODE_EXACT, "tea CAFÉ cafe", "1 substitutions"},
        {"tea", "e", "é", 0, "téa", "1 substitutions"},
        {"crème brûlée", "[à-ÿ]", "-", MODE_MAGIC, "cr-me br-l-e", "3 substitutions"},
        {"xéy x日y xy", "x.y", "<>", MODE_MAGIC, "<> <> xy", "2 substitutions"},
        {"日本語", "本*", "-", MODE_MAGIC, "-日--語", "3 substitutions"},
    };
    for (const Case& c : cases) {
        settext(c.text);
        curbp->modes = c.modes;
        keys("\x1br" + c.pattern + "\x1b" + c.with + "\x1b");
        EXPECT_EQ(text(), c.result) << c.pattern << " in " << c.text;
        EXPECT_EQ(message(), c.message) << c.pattern << " in " << c.text;
    }
}

TEST_F(Utf8ReplaceTest, QueryReplaceSkipsAndUndoesWholeCharacters) {
    struct Case {
        std::string text, pattern, with, answers, result;
        int dot;  // where the last answer left dot
    } cases[] = {
        {"aü ü", "ü", "ö", "yu", "aü ü", 1},         // the undo steps back over the replacement's bytes
        {"aü ü", "ü", "日本", "yu", "aü ü", 1},
        {"ééé", "éé", "x", "ny", "éx", 3},          // skipping moves one character on
        {"ÉCOLE école", "école", "ÉCOLE", "yuny", "ÉCOLE ÉCOLE", 13},  // undo, then a skip over É
    };
    for (const Case& c : cases) {
        settext(c.text);
        keys("\x1b\x12" + c.pattern + "\x1b" + c.with + "\x1b" + c.answers + "\x07");
        EXPECT_EQ(text(), c.result) << c.answers << " on " << c.text;
        EXPECT_EQ(dotoffset(), c.dot) << c.answers << " on " << c.text;
    }
}

using Utf8IsearchTest = Utf8EditorTest;

// The incremental search finds and extends a non-ASCII pattern with the
// same rule, forward and in reverse.
TEST_F(Utf8IsearchTest, ReusedPatternFoundAndExtended) {
    struct Case {
        std::string keys;
        bool fromend;
        int dot;
        int beeps;
    } cases[] = {
        {"\x13\x1b", false, 2, 0},       // É, folded
        {"\x13\x13\x1b", false, 9, 0},   // then é
        {"\x13" "c\x1b", false, 3, 0},   // extended in place by a letter after it
        {"\x13" "x\x1b", false, 2, 1},
        {"\x12\x1b", true, 7, 0},
        {"\x12" "c\x1b", true, 7, 0},    // in reverse the longer pattern is tested where it stands
        {"\x12" "c\x12\x1b", true, 0, 0},
    };
    for (const Case& c : cases) {
        settext("ÉCOLE école");
        if (c.fromend)
            curwp->dot_offset = curwp->dot_line->used;
        pat = "é";
        scripted.beeps = 0;
        keys(std::string(c.fromend ? "\x18r" : "\x18s") + c.keys);
        EXPECT_EQ(dotoffset(), c.dot) << c.keys;
        EXPECT_EQ(scripted.beeps, c.beeps) << c.keys;
    }
}

// A quoted byte that is no character goes into a pattern as that byte,
// shown in its escaped form, and the quote is done: the escape after it
// ends the prompt.
TEST_F(Utf8IsearchTest, QuotedStrayByteIsSearchedFor) {
    for (const char* search : {"\x13\x11\xc3\x1b", "\x18s\x11\xc3\x1b"}) {
        settext("ab\xc3" "c\xc3");
        keys(search);
        EXPECT_EQ(pat, "\xc3") << search;
        EXPECT_EQ(dotoffset(), 3) << search;
        EXPECT_EQ(text(), "ab\xc3" "c\xc3") << "no escape inserted";
    }
}

// A typed character goes into the pattern whole, and DEL takes it out
// whole; outside EXACT mode the next character matches in either case.
TEST_F(Utf8IsearchTest, CharactersExtendAndBackUpWhole) {
    const std::string text = "a\xe6\x97\xa5" "b \xe6\x97\xa5\xc3\xa9" "c";
    struct Case {
        std::string text;
        std::string keys;
        int offset;
        std::string pat;
    } cases[] = {
        {text, "\xe6\x97\xa5\x1b", 4, "\xe6\x97\xa5"},
        {text, "\xe6\x97\xa5\xc3\xa9\x1b", 11, "\xe6\x97\xa5\xc3\xa9"},  // the first match goes on with 'b'
        {text, "\xe6\x97\xa5\xc3\xa9" "c\x1b", 12, "\xe6\x97\xa5\xc3\xa9" "c"},
        {text, "\xe6\x97\xa5\xc3\xa9\x7f\x1b", 4, "\xe6\x97\xa5"},
        {text, "b \xe6\x97\xa5\xc3\xa9\x7f\x7f" "\xe6\x97\xa5\x1b", 9, "b \xe6\x97\xa5"},
        {"x\xc3\x89y x\xc3\xa9", "x\xc3\xa9y\x1b", 4, "x\xc3\xa9y"},  // e acute goes on from x to E acute
    };
    for (const Case& c : cases) {
        settext(c.text);
        keys("\x18s" + c.keys);
        EXPECT_EQ(dotoffset(), c.offset) << c.keys;
        EXPECT_EQ(pat, c.pat) << c.keys;
    }
}

std::string times(const std::string& s, int n) {
    std::string out;
    while (n-- > 0)
        out += s;
    return out;
}

using Utf8PatternTest = Utf8EditorTest;
using CPatternTest = EditorTest;

// The display form of a pattern ends between characters, each costing the
// columns it takes on the message line (a stray byte shows in four).
TEST_F(Utf8PatternTest, DisplayFormGoesByCharacter) {
    struct Case {
        std::string pattern, shown;
        bool whole;
    } cases[] = {
        {times("é", 70), times("é", 61) + "$", false},
        {times("日", 40), times("日", 31) + "$", false},
        {times("\xff", 20), times("\xff", 16) + "$", false},
        {"é%\t", "é%%^I", true},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(expandp(c.pattern, out, 64), c.whole) << c.pattern;
        EXPECT_EQ(out, c.shown) << c.pattern;
    }
}

TEST_F(CPatternTest, DisplayFormGoesByByte) {
    std::string out;
    EXPECT_FALSE(expandp(times("é", 70), out, 64));
    EXPECT_EQ(out, times("é", 30) + "\xc3$");
}

// A pattern longer than a pattern may be is cut where a character ends.
TEST_F(Utf8PatternTest, LongPatternCutBetweenCharacters) {
    docmd("search-forward " + times("é", 100));
    EXPECT_EQ(pat, times("é", 63));
    EXPECT_EQ(tap, rvstrcpy(pat));
}

TEST_F(CPatternTest, LongPatternCutAtItsLimit) {
    docmd("search-forward " + times("é", 100));
    EXPECT_EQ(pat, times("é", 63) + "\xc3");
}

}  // namespace
