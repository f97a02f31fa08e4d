// Syntax colour on real terminal descriptions: the classes in colours on
// terminals that have 256 or 8 of them, nothing of them on one without
// colour; the screen right after keys that open and close a comment;
// set-syntax typed with its completion; the classes' colours and $syntax
// from a start-up file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/session.h"

namespace {

const char SAMPLE[] =
    "/* a comment\n"
    "   over two lines */\n"
    "int main(void) {\n"
    "    return puts(\"na\xc3\xafve /* not a comment */\");\n"
    "}\n";

// The editor on the sample, named ring.c, on a terminal type.
SessionOptions onsample(const std::string& term, bool utf8 = false) { return filesession(term, SAMPLE, utf8, "ring.c"); }

using Look = Session::Look;
const Look PLAIN{false, false, false, -1, -1};  // the terminal's own

bool operator==(const Look& a, const Look& b) {
    return a.bold == b.bold && a.underline == b.underline && a.reverse == b.reverse && a.fg == b.fg && a.bg == b.bg;
}

bool samelook(const Session& s, int r, int from, int to, const Look& want) {
    for (int c = from; c < to; ++c)
        if (!(s.look(r, c) == want))
            return false;
    return true;
}

struct Looks {
    Look plain, comment, type, function, string;
};

// The looks of the sample's classes, each the same over every cell of a
// piece of text of that class.
Looks samplelooks(const Session& s, int stringend) {
    Looks l{s.look(2, 15), s.look(0, 0), s.look(2, 0), s.look(2, 4), s.look(3, 16)};
    EXPECT_TRUE(samelook(s, 0, 0, 12, l.comment)) << "the first comment line";
    EXPECT_TRUE(samelook(s, 1, 0, 20, l.comment)) << "the second comment line";
    EXPECT_TRUE(samelook(s, 2, 0, 3, l.type)) << "int";
    EXPECT_TRUE(samelook(s, 2, 4, 8, l.function)) << "main";
    EXPECT_TRUE(samelook(s, 3, 16, stringend, l.string)) << "the string, a comment opener in it";
    return l;
}

class SyntaxColours : public ::testing::TestWithParam<const char*> {};

TEST_P(SyntaxColours, ClassesInTheTerminalsColours) {
    std::string term = GetParam();
    for (bool utf8 : {false, true}) {
        Session s(onsample(term, utf8));
        ASSERT_TRUE(s.wait_contains(22, "ring.c")) << s.screen();
        if (utf8) {
            EXPECT_EQ(s.row(3), "    return puts(\"na\xc3\xafve /* not a comment */\");");
        }
        // The string's two bytes of one letter take a column each in C.
        Looks l = samplelooks(s, utf8 ? 43 : 44);
        EXPECT_TRUE(l.plain == PLAIN);
        for (const Look& c : {l.comment, l.type, l.function, l.string})
            EXPECT_FALSE(c == l.plain) << term;
        EXPECT_FALSE(l.comment == l.string);
        EXPECT_FALSE(l.type == l.comment);
        for (const Look& c : {l.comment, l.type, l.function, l.string}) {
            EXPECT_FALSE(c.reverse);
            EXPECT_EQ(c.bg, -1) << "syntax colours leave the background alone";
            int most = term == "xterm-256color" ? 256 : 8;
            EXPECT_TRUE(c.fg >= -1 && c.fg < most) << term << ": " << c.fg;
        }
        EXPECT_TRUE(l.comment.fg >= 0 && l.string.fg >= 0) << "comments and strings have colours of their own";
        EXPECT_TRUE(s.reverse(22, 0)) << "the mode line stays reverse video";
        s.send("\x18\x03");
        EXPECT_EQ(s.wait_exit(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Terminfo, SyntaxColours, ::testing::Values("xterm-256color", "xterm", "linux"),
                         [](const auto& info) { return termtestname(info.param); });

TEST(SyntaxColour, NoSyntaxFacesWithoutColour) {
    for (bool utf8 : {false, true}) {
        Session s(onsample("vt100", utf8));
        ASSERT_TRUE(s.wait_contains(22, "ring.c")) << s.screen();
        for (int r = 0; r < 5; ++r)
            EXPECT_TRUE(samelook(s, r, 0, 80, PLAIN)) << "row " << r;
        EXPECT_EQ(s.row(0), "/* a comment");
        s.send("\x18\x03");
        EXPECT_EQ(s.wait_exit(), 0);
    }
}

TEST(SyntaxColour, ScreenRightAfterEachKey) {
    Session s(onsample("xterm-256color"));
    ASSERT_TRUE(s.wait_contains(22, "ring.c")) << s.screen();
    Looks l = samplelooks(s, 44);
    // Dot to the start of "int", then open a comment there: it runs to the
    // "*/" that was inside the string, and the quote after it opens one.
    s.send("\x0e\x0e/*");
    ASSERT_TRUE(s.wait_for([&] { return samelook(s, 3, 0, 43, l.comment); })) << s.screen();
    EXPECT_TRUE(samelook(s, 2, 0, 18, l.comment));
    EXPECT_TRUE(samelook(s, 3, 43, 44, l.string));
    EXPECT_TRUE(samelook(s, 4, 0, 1, PLAIN));
    // Close it again: the rows below are as they were.
    s.send("*/");
    ASSERT_TRUE(s.wait_for([&] { return samelook(s, 3, 16, 44, l.string); })) << s.screen();
    EXPECT_TRUE(samelook(s, 2, 0, 4, l.comment));
    EXPECT_TRUE(samelook(s, 2, 4, 7, l.type));
    EXPECT_TRUE(samelook(s, 3, 0, 4, PLAIN));
    s.send("\x1b" "1\x18\x03");
    EXPECT_EQ(s.wait_exit(), 1);
}

TEST(SyntaxColour, SetSyntaxCompletesItsName) {
    SessionOptions o;
    o.term = "xterm-256color";
    o.cwd = tempdir();
    writefile(o.cwd + "/notes", "def f(): # a remark\n");
    o.args = {"notes"};
    Session s(o);
    ASSERT_TRUE(s.wait_contains(22, "notes")) << s.screen();
    EXPECT_TRUE(samelook(s, 0, 0, 20, PLAIN));
    s.send("\x18Y");
    ASSERT_TRUE(s.wait_row(23, "Syntax:")) << s.screen();
    s.send("py\t\r");  // the tab completes the name
    ASSERT_TRUE(s.wait_for([&] { return !(s.look(0, 0) == PLAIN); })) << s.screen();
    EXPECT_TRUE(samelook(s, 0, 9, 19, s.look(0, 9)));
    EXPECT_FALSE(s.look(0, 0) == s.look(0, 9));
    s.send("\x18\x19");
    ASSERT_TRUE(s.wait_row(23, "[Syntax python]")) << s.screen();
    s.send("\x18\x03");
    EXPECT_EQ(s.wait_exit(), 0);
}

TEST(SyntaxColour, ClassColoursFromAStartupFile) {
    SessionOptions o = onsample("xterm-256color");
    writefile(o.cwd + "/faces.rc", "set-face comment \"fg=red bold\"\nset-face type fg=#00ff00\n");
    o.args = {"@faces.rc", "ring.c"};
    Session s(o);
    ASSERT_TRUE(s.wait_contains(22, "ring.c")) << s.screen();
    Look red = PLAIN;
    red.bold = true;
    red.fg = 1;
    EXPECT_TRUE(samelook(s, 0, 0, 12, red)) << s.look(0, 0).fg;
    EXPECT_EQ(s.look(2, 0).fg, 46) << "#00ff00 brought within 256 colours";
    s.send("\x18\x03");
    EXPECT_EQ(s.wait_exit(), 0);
}

TEST(SyntaxColour, OffFromAStartupFile) {
    SessionOptions o = onsample("xterm-256color");
    writefile(o.cwd + "/off.rc", "set $syntax FALSE\n");
    o.args = {"@off.rc", "ring.c"};
    Session s(o);
    ASSERT_TRUE(s.wait_contains(22, "ring.c")) << s.screen();
    for (int r = 0; r < 5; ++r)
        EXPECT_TRUE(samelook(s, r, 0, 80, PLAIN)) << "row " << r;
    s.send("\x18" "A$syntax\rTRUE\r");
    ASSERT_TRUE(s.wait_for([&] { return !(s.look(0, 0) == PLAIN); })) << s.screen();
    s.send("\x18\x03");
    EXPECT_EQ(s.wait_exit(), 0);
}

}  // namespace
