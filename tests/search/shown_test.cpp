// The matches of the search on the screen: every visible match in the
// match face and the one at dot in the match-at-dot face, plain, magic,
// folding and by character, until a command that is no search; none with
// $hilite FALSE.
#include "support/editor.h"

#include <string>

#include "macro/eval.h"
#include "macro/exec.h"
#include "screen/display.h"
#include "screen/face.h"
#include "search/search.h"
#include "search/shown.h"
#include "text/line.h"

namespace {

#define NICHI "\xe6\x97\xa5"
#define HON "\xe6\x9c\xac"

using ShownTest = EditorTest;
using Utf8ShownTest = Utf8EditorTest;

// The faces the terminal shows on a row: '.' normal text, 'm' a match,
// 'D' the match at dot, up to the row's last character.
std::string shownfaces(int r, const std::string& text) {
    std::string out;
    for (size_t c = 0; c < text.size(); ++c) {
        char f = scripted.faces[r][c];
        out += f == 'a' + FACE_MATCH ? 'm' : f == 'a' + FACE_MATCH_DOT ? 'D' : f == 'a' ? '.' : '?';
    }
    return out;
}

// The same read from the physical image, a letter a column: the scripted
// terminal takes one byte a column, a character beyond ASCII more.
std::string shownfaces(int r, int cols) {
    std::string out;
    for (int c = 0; c < cols; ++c) {
        int f = pscreen[r].text[c].face;
        out += f == FACE_MATCH ? 'm' : f == FACE_MATCH_DOT ? 'D' : f == FACE_TEXT ? '.' : '?';
    }
    return out;
}

TEST_F(ShownTest, SearchesShowEveryVisibleMatch) {
    struct Case {
        std::string text;
        int modes;
        std::string keys;
        std::string row0, row1;  // faces of the first two rows
    } cases[] = {
        {"abc abc\nxabcx", 0, "\x13" "abc\x1b", "DDD.mmm", ".mmm."},
        {"abc abc\nxabcx", 0, "\x1b>\x12" "abc\x1b", "mmm.mmm", ".DDD."},  // reverse: the match begins at dot
        {"ABC abc\nxAbCx", 0, "\x13" "abc\x1b", "DDD.mmm", ".mmm."},          // folding case as the search does
        {"ABC abc\nxAbCx", MODE_EXACT, "\x13" "abc\x1b", "....DDD", "....."},
        {"abc axc\nab", MODE_MAGIC, "\x13" "a.c\x1b", "DDD.mmm", ".."},
        {"abc axc\nab", 0, "\x13" "a.c\x1b", ".......", ".."},                  // without MAGIC a dot is a dot
        {"aab\nbc", MODE_MAGIC, "\x13" "a*b\x1b", "DDD", "m."},
        {"xab\ncd", 0, "\x13" "b\rc\x1b", "..D", "D."},                  // a match across a line break
        {"aaaa", 0, "\x13" "aa\x1b", "DDmm", ""},
        {"abc", 0, "\x13" "zz\x1b", "...", ""},                                   // nothing found, nothing shown
    };
    for (const Case& c : cases) {
        settext(c.text);
        curbp->modes = c.modes;
        pat.clear();
        keys(c.keys);
        size_t nl = c.text.find('\n');
        std::string first = c.text.substr(0, nl), second = nl == std::string::npos ? "" : c.text.substr(nl + 1);
        EXPECT_EQ(shownfaces(0, first), c.row0) << c.text << " / " << c.keys;
        EXPECT_EQ(shownfaces(1, second), c.row1) << c.text << " / " << c.keys;
    }
}

TEST_F(ShownTest, MatchesStayThroughSearchesAndGoWithTheNextCommand) {
    settext("one two one two one");
    keys("\x13" "one\x1b");
    EXPECT_EQ(shownfaces(0, "one two one"), "DDD.....mmm");
    keys("\x13\x1b");  // the same pattern again: still a search
    EXPECT_EQ(shownfaces(0, "one two one"), "mmm.....DDD");
    keys("\x06");  // forward-character: no search
    EXPECT_EQ(shownfaces(0, "one two one"), "...........");
    keys("\x18s" "two\x1b");  // an incremental search leaves them too
    EXPECT_EQ(shownfaces(0, "one two one two"), "....mmm.....DDD");
    keys("x");
    EXPECT_EQ(shownfaces(0, "one twox one two"), "................");
}

TEST_F(ShownTest, HiliteFalseShowsNone) {
    settext("abc abc");
    keys("\x13" "abc\x1b");
    EXPECT_EQ(shownfaces(0, "abc abc"), "DDD.mmm");
    EXPECT_EQ(docmd("set $hilite FALSE"), STATUS_TRUE);
    update(true);
    EXPECT_EQ(shownfaces(0, "abc abc"), ".......");
    EXPECT_EQ(gtenv("hilite"), "FALSE");
    keys("\x13\x1b");
    EXPECT_EQ(shownfaces(0, "abc abc"), ".......");
    EXPECT_EQ(docmd("set $hilite TRUE"), STATUS_TRUE);
    keys("\x12\x1b");
    EXPECT_EQ(shownfaces(0, "abc abc"), "mmm.DDD");
}

// Each step of query-replace shows the matches, the one being asked about
// at dot; the ones already replaced are no longer matches.
TEST_F(ShownTest, QueryReplaceShowsTheMatchAskedAbout) {
    settext("cat cat cat");
    keys("\x1b\x12" "cat\x1b" "dog\x1b" "yn\x07");
    EXPECT_EQ(text(), "dog cat cat");
    EXPECT_EQ(shownfaces(0, "dog cat cat"), "....mmm.DDD");
}

TEST_F(Utf8ShownTest, MatchesByCharacterCoverWholeCells) {
    settext(NICHI HON NICHI HON "\n\xc3\x89t\xc3\xa9 \xc3\xa9t\xc3\xa9");
    keys("\x13" NICHI "\x1b");
    EXPECT_EQ(shownfaces(0, 8), "DD..mm..");
    keys("\x1b<\x13\xc3\xa9t\xc3\xa9\x1b");  // folding by character
    EXPECT_EQ(shownfaces(1, 7), "DDD.mmm");
}

}  // namespace
