// The display modes and faces on real terminal descriptions, read back
// through libvterm with their attributes and colours: the line-number
// gutter, soft wrap, the matches of a search, faces scrolled with their
// rows, and colours changed from a start-up file; in the C locale and in
// C.UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "e2e/session.h"

namespace {

#define NICHI "\xe6\x97\xa5"  // two columns wide
#define ACUTE "\xcc\x81"      // a combining mark

constexpr int DEFAULT = -1;

// The looks a terminal type gives the faces by default.
struct TermLooks {
    const char* term;
    Session::Look gutter, match, dotmatch;
};

const TermLooks LOOKS[] = {
    {"xterm-256color", {false, false, false, 244, DEFAULT}, {false, false, false, 16, 220}, {false, false, false, 16, 208}},
    {"xterm", {false, false, false, 5, DEFAULT}, {false, false, false, 0, 3}, {false, false, false, 0, 6}},
    {"linux", {false, false, false, 5, DEFAULT}, {false, false, false, 0, 3}, {false, false, false, 0, 6}},
    {"vt100", {false, false, false, DEFAULT, DEFAULT}, {false, false, true, DEFAULT, DEFAULT}, {false, true, true, DEFAULT, DEFAULT}},
};

bool samelook(const Session::Look& a, const Session::Look& b) {
    return a.bold == b.bold && a.underline == b.underline && a.reverse == b.reverse && a.fg == b.fg && a.bg == b.bg;
}

std::string describe(const Session::Look& l) {
    return std::string(l.bold ? "bold " : "") + (l.underline ? "underline " : "") + (l.reverse ? "reverse " : "") +
           "fg " + std::to_string(l.fg) + " bg " + std::to_string(l.bg);
}

const Session::Look PLAIN{false, false, false, DEFAULT, DEFAULT};

SessionOptions onfile(const std::string& text, const char* term, bool utf8) {
    SessionOptions o;
    o.term = term;
    o.cwd = tempdir();
    o.utf8 = utf8;
    o.args = {"t.txt"};
    writefile(o.cwd + "/t.txt", text);
    return o;
}

std::string numbered(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i)
        text += "line" + std::to_string(i) + "\n";
    return text;
}

class Display : public ::testing::TestWithParam<std::tuple<TermLooks, bool>> {
protected:
    const TermLooks& looks() const { return std::get<0>(GetParam()); }
    bool utf8() const { return std::get<1>(GetParam()); }
    SessionOptions options(const std::string& text) const { return onfile(text, looks().term, utf8()); }
    // Whether the cells from..to of a row look as wanted.
    static bool lookson(const Session& s, int row, int from, int to, const Session::Look& want) {
        for (int c = from; c < to; ++c)
            if (!samelook(s.look(row, c), want))
                return false;
        return true;
    }
};

TEST_P(Display, GutterNumbersLinesAndWidensAsTheBufferGrows) {
    Session s(options(numbered(9)));
    ASSERT_TRUE(s.wait_contains(22, "File: t.txt")) << s.screen();
    s.send("\x1bxadd-mode\rnumber\r");
    ASSERT_TRUE(s.wait_row(0, "1 line1")) << s.screen();
    EXPECT_TRUE(s.wait_contains(22, "(NUMBER)"));
    EXPECT_EQ(s.row(8), "9 line9");
    EXPECT_EQ(s.row(9), "");
    EXPECT_TRUE(lookson(s, 0, 0, 1, looks().gutter)) << describe(s.look(0, 0));
    EXPECT_TRUE(lookson(s, 0, 2, 7, PLAIN)) << describe(s.look(0, 2));
    EXPECT_TRUE(s.wait_for([&] { return s.cursor() == std::make_pair(0, 2); }));
    s.send("\x1b>new\r");  // a tenth line, and an eleventh: the gutter widens
    ASSERT_TRUE(s.wait_row(0, " 1 line1")) << s.screen();
    EXPECT_EQ(s.row(9), "10 new");
    EXPECT_EQ(s.row(10), "11");
    EXPECT_TRUE(s.wait_for([&] { return s.cursor() == std::make_pair(10, 3); }));
    s.send("\x18" "2");  // two windows on the buffer, each numbered; dot's row was the split's
    ASSERT_TRUE(s.wait_row(11, " 2 line2")) << s.screen();
    EXPECT_EQ(s.row(0), " 2 line2");
    EXPECT_EQ(s.row(20), "11");
}

TEST_P(Display, SoftWrapBreaksAtSpacesAndMovesByRows) {
    std::string words;
    for (int i = 0; i < 24; ++i)
        words += "word" + std::to_string(i % 10) + " ";
    std::string wide = utf8() ? std::string(39, 'x') + NICHI NICHI "e" ACUTE "y" : std::string(90, 'z');
    Session s(options(words + "\n" + std::string(100, 'n') + "\n" + wide + "\n\tab\tcd\n"));
    ASSERT_TRUE(s.wait_contains(22, "File: t.txt")) << s.screen();
    s.send("\x1bxadd-mode\rsoftwrap\r");
    ASSERT_TRUE(s.wait_row(0, "word0 word1 word2 word3 word4 word5 word6 word7 word8 word9 word0 word1 word2")) << s.screen();
    EXPECT_EQ(s.row(1), "word3 word4 word5 word6 word7 word8 word9 word0 word1 word2 word3");
    EXPECT_EQ(s.row(2), std::string(80, 'n'));  // no space: at the edge
    EXPECT_EQ(s.row(3), std::string(20, 'n'));
    if (utf8()) {
        EXPECT_EQ(s.row(4), std::string(39, 'x') + NICHI NICHI "e" ACUTE "y");
    } else {
        EXPECT_EQ(s.row(4), std::string(80, 'z'));
        EXPECT_EQ(s.row(5), std::string(10, 'z'));
    }
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(s.row(r).find('$'), std::string::npos) << r;
    s.send("\x06\x06\x06\x0e");  // down a row, at the same column of it
    EXPECT_TRUE(s.wait_for([&] { return s.cursor() == std::make_pair(1, 3); })) << s.cursor().second;
    s.send("\x0e\x0e");
    EXPECT_TRUE(s.wait_for([&] { return s.cursor() == std::make_pair(3, 3); })) << s.cursor().second;
    s.send("\x10\x10\x10");
    EXPECT_TRUE(s.wait_for([&] { return s.cursor() == std::make_pair(0, 3); })) << s.cursor().second;
}

TEST_P(Display, MatchesShowUntilTheNextCommandThatIsNoSearch) {
    Session s(options(numbered(12)));
    ASSERT_TRUE(s.wait_contains(22, "File: t.txt")) << s.screen();
    s.send("\x13line1\x1b");  // line1, line10, line11, line12
    ASSERT_TRUE(s.wait_for([&] { return lookson(s, 9, 0, 5, looks().match); })) << describe(s.look(9, 0));
    EXPECT_TRUE(lookson(s, 0, 0, 5, looks().dotmatch)) << describe(s.look(0, 0));
    EXPECT_TRUE(lookson(s, 11, 0, 5, looks().match));
    EXPECT_TRUE(lookson(s, 11, 5, 6, PLAIN));
    EXPECT_TRUE(lookson(s, 1, 0, 5, PLAIN));
    s.send("\x13\x1b");  // the next: the match at dot moves
    ASSERT_TRUE(s.wait_for([&] { return lookson(s, 9, 0, 5, looks().dotmatch); })) << describe(s.look(9, 0));
    EXPECT_TRUE(lookson(s, 0, 0, 5, looks().match));
    s.send("\x06");
    ASSERT_TRUE(s.wait_for([&] { return lookson(s, 9, 0, 5, PLAIN) && lookson(s, 0, 0, 5, PLAIN); }))
        << describe(s.look(9, 0));
}

TEST_P(Display, QueryReplaceShowsTheMatchItAsksAbout) {
    Session s(options("cat cat cat\n"));
    ASSERT_TRUE(s.wait_contains(22, "File: t.txt")) << s.screen();
    s.send("\x1b\x12" "cat\x1b" "dog\x1b");
    ASSERT_TRUE(s.wait_contains(23, "Replace 'cat' with 'dog'?")) << s.screen();
    EXPECT_TRUE(s.wait_for([&] { return lookson(s, 0, 0, 3, looks().dotmatch); })) << describe(s.look(0, 0));
    EXPECT_TRUE(lookson(s, 0, 4, 7, looks().match));
    s.send("y");
    ASSERT_TRUE(s.wait_row(0, "dog cat cat")) << s.screen();
    EXPECT_TRUE(s.wait_for([&] { return lookson(s, 0, 4, 7, looks().dotmatch) && lookson(s, 0, 0, 3, PLAIN); }));
}

INSTANTIATE_TEST_SUITE_P(Terminals, Display,
                         ::testing::Combine(::testing::ValuesIn(LOOKS), ::testing::Bool()),
                         [](const auto& info) {
                             return termtestname(std::get<0>(info.param).term) + (std::get<1>(info.param) ? "_UTF8" : "_C");
                         });

bool lookat(const Session& s, int row, int col, const Session::Look& want) { return samelook(s.look(row, col), want); }

// Rows scrolled as a block keep their faces: the gutter, and the matches
// of a search that moves the window.
TEST(DisplayFaces, FacesScrollWithTheirRows) {
    SessionOptions o = onfile(numbered(60), "xterm-256color", false);
    Session s(o);
    ASSERT_TRUE(s.wait_contains(22, "File: t.txt")) << s.screen();
    s.send("\x1bxadd-mode\rnumber\r");
    ASSERT_TRUE(s.wait_row(0, " 1 line1")) << s.screen();
    const Session::Look gutter{false, false, false, 244, DEFAULT};
    const Session::Look match{false, false, false, 16, 220}, dotmatch{false, false, false, 16, 208};
    long mark = s.bytes();
    s.send("\x18\x0e\x18\x0e\x18\x0e");  // the window down three lines: the terminal scrolls
    ASSERT_TRUE(s.wait_row(0, " 4 line4")) << s.screen();
    EXPECT_NE(s.output(mark).find("\x1b[3M"), std::string::npos) << s.output(mark);  // three rows deleted at the top
    for (int r = 0; r < 22; ++r) {
        EXPECT_EQ(s.row(r), (r + 4 < 10 ? " " : "") + std::to_string(r + 4) + " line" + std::to_string(r + 4)) << r;
        EXPECT_TRUE(lookat(s, r, 1, gutter)) << r << ": " << describe(s.look(r, 1));
        EXPECT_TRUE(lookat(s, r, 3, PLAIN)) << r << ": " << describe(s.look(r, 3));
    }
    // dot went to line 13, the middle row, when the window left it
    s.send("\x13line2\x1b\x13\x1b\x13\x1b");  // line20, line21, line22: matches shown
    ASSERT_TRUE(s.wait_for([&] { return lookat(s, 18, 3, dotmatch); })) << s.screen() << describe(s.look(18, 3));
    EXPECT_TRUE(lookat(s, 16, 3, match));
    s.send("\x13\x1b\x13\x1b\x13\x1b\x13\x1b");  // on to line26, below the window: the rows above it move up
    ASSERT_TRUE(s.wait_for([&] { return s.row(11) == "26 line26"; })) << s.screen();
    for (int r = 0; r < 22; ++r) {
        int line = r + 15;
        bool matched = line >= 20 && line <= 29;
        Session::Look want = line == 26 ? dotmatch : matched ? match : PLAIN;
        EXPECT_TRUE(s.wait_for([&] { return lookat(s, r, 3, want); }, 1000)) << r << ": " << describe(s.look(r, 3));
        EXPECT_TRUE(lookat(s, r, 1, gutter)) << r;
        EXPECT_TRUE(lookat(s, r, 8, PLAIN) || line < 10 || matched) << r;
    }
}

// A start-up file sets a face's colours; with COLORTERM saying so the
// terminal gets them in direct colour.
TEST(DisplayFaces, ColoursFromAStartupFile) {
    for (bool direct : {false, true}) {
        SessionOptions o = onfile(numbered(3), "xterm-256color", false);
        writefile(o.cwd + "/start.rc", "set-face gutter \"fg=#ff0000 bold\"\nadd-mode number\nset $hilite FALSE\n");
        o.args = {"@start.rc", "t.txt"};
        if (direct)
            o.env["COLORTERM"] = "truecolor";
        Session s(o);
        ASSERT_TRUE(s.wait_row(0, "1 line1")) << s.screen();
        Session::Look want{true, false, false, direct ? 0x1ff0000 : 196, DEFAULT};
        EXPECT_TRUE(lookat(s, 0, 0, want)) << describe(s.look(0, 0));
        s.send("\x13line\x1b");  // $hilite FALSE: no match shown
        ASSERT_TRUE(s.wait_for([&] { return s.cursor() == std::make_pair(0, 6); }));
        EXPECT_TRUE(lookat(s, 1, 2, PLAIN)) << describe(s.look(1, 2));
    }
}

}  // namespace

namespace {

class DisplayLocales : public ::testing::TestWithParam<bool> {};

// Combining marks beyond what a cell holds are left out whole: no byte of
// a character reaches the terminal alone.
TEST(DisplayMarks, MarksBeyondACellAreLeftOutWhole) {
    std::string marks;
    for (int i = 0; i < 8; ++i)
        marks += ACUTE;
    Session s(onfile("\xc3\xa9" + marks + "x\n", "xterm", true));
    ASSERT_TRUE(s.wait_contains(22, "File: t.txt")) << s.screen();
    std::string out = s.output();
    for (size_t at = out.find('\xcc'); at != std::string::npos; at = out.find('\xcc', at + 1))
        EXPECT_TRUE(at + 1 < out.size() && (static_cast<unsigned char>(out[at + 1]) & 0xC0) == 0x80) << at;
    EXPECT_EQ(s.row(0).substr(0, 2), "\xc3\xa9");
    EXPECT_EQ(s.row(0).back(), 'x');
}

// insert-file, and undo and redo of it, leave the window showing what
// changed, also above the old top line.
TEST_P(DisplayLocales, InsertedLinesAreShown) {
    SessionOptions o = onfile("old1\nold2\n", "xterm", GetParam());
    writefile(o.cwd + "/seven", numbered(7));
    Session s(o);
    ASSERT_TRUE(s.wait_row(0, "old1")) << s.screen();
    s.send("\x18\x09seven\r");
    ASSERT_TRUE(s.wait_row(23, "[Inserted 7 lines]")) << s.screen();
    EXPECT_TRUE(s.wait_row(0, "line1")) << s.screen();
    EXPECT_EQ(s.row(7), "old1");
    s.send("\x1f");
    ASSERT_TRUE(s.wait_row(0, "old1")) << s.screen();
    s.send("\x1b\x1f");
    ASSERT_TRUE(s.wait_row(0, "line1")) << s.screen();
}

// list-buffers keeps a blank between a name that reaches the file column
// and the file's name.
TEST_P(DisplayLocales, BufferListKeepsColumnsApart) {
    SessionOptions o = onfile("x\n", "xterm", GetParam());
    writefile(o.cwd + "/newpaste.txt", std::string(17780, 'p') + "\n");
    o.args = {"newpaste.txt"};
    Session s(o);
    ASSERT_TRUE(s.wait_contains(22, "newpaste.txt")) << s.screen();
    s.send("\x18\x02");
    ASSERT_TRUE(s.wait_contains(14, "17781 newpaste.txt newpaste.txt")) << s.screen();
}

INSTANTIATE_TEST_SUITE_P(Locales, DisplayLocales, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "UTF8" : "C"); });

}  // namespace

namespace {

// A shell command that leaves the terminal in a colour of its own: the
// text drawn after it is in the terminal's own colours again.
TEST(DisplayFaces, ColoursLeftByAShellCommandAreReset) {
    for (const char* term : {"xterm-256color", "vt100"}) {
        Session s(onfile("plain text\n", term, false));
        ASSERT_TRUE(s.wait_row(0, "plain text")) << s.screen();
        s.send("\x18!printf '\\033[31;44;1m'\r");
        ASSERT_TRUE(s.wait_for([&] { return s.screen().find("[End]") != std::string::npos; })) << s.screen();
        s.send(" ");
        ASSERT_TRUE(s.wait_contains(22, "VedraWrite")) << s.screen();
        ASSERT_TRUE(s.wait_row(0, "plain text")) << s.screen();
        EXPECT_TRUE(s.wait_for([&] { return lookat(s, 0, 2, PLAIN); })) << term << ": " << describe(s.look(0, 2));
    }
}

}  // namespace
