// UTF-8 text on a terminal in UTF-8 mode, the editor started with
// LANG=C.UTF-8: rows, cursor columns, motion and deletion by character,
// the goal column across scripts, names on the mode line, the incremental
// search echo; the same files in the C locale byte by byte, with the bytes
// 0x80 to 0x9F escaped.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "e2e/session.h"

namespace {

#define E_ACUTE "\xc3\xa9"
#define NICHI "\xe6\x97\xa5"  // CJK ideographs, two columns wide
#define HON "\xe6\x9c\xac"
#define GO "\xe8\xaa\x9e"
#define GRIN "\xf0\x9f\x98\x80"  // an emoji, two columns wide
#define ACUTE "\xcc\x81"         // a combining mark
#define DOT_BELOW "\xcc\xa3"     // another

// One line of a file: how it shows, and the cursor columns at its end and
// after each backward-character from there, in a UTF-8 locale; and the
// bytes sent for it in the C locale (the emulator shows bytes from 0xA0
// up by their low seven bits only) with the cursor column at its end.
struct LineCase {
    std::string line;
    std::string utf8;
    std::vector<int> cols;
    std::string bytes;
    int byteend;
};

const std::string A78(78, 'a'), A79(79, 'a');

const std::vector<LineCase>& linecases() {
    static const std::vector<LineCase> cases = {
        {"caf" E_ACUTE, "caf" E_ACUTE, {4, 3, 2, 1, 0}, "caf" E_ACUTE, 5},
        {"\xce\xb1\xce\xb2\xce\xb3", "\xce\xb1\xce\xb2\xce\xb3", {3, 2, 1, 0}, "\xce\xb1\xce\xb2\xce\xb3", 6},
        {"\xd0\xbc\xd0\xb8\xd1\x80", "\xd0\xbc\xd0\xb8\xd1\x80", {3, 2, 1, 0}, "\xd0\xbc\xd0\xb8\xd1\\200", 9},
        {NICHI HON GO, NICHI HON GO, {6, 4, 2, 0}, "\xe6\\227\xa5\xe6\\234\xac\xe8\xaa\\236", 18},
        {"a" GRIN "b", "a" GRIN "b", {4, 3, 1, 0}, "a\xf0\\237\\230\\200" "b", 15},
        {"e" ACUTE "x", "e" ACUTE "x", {2, 1, 0}, "e\xcc\\201x", 7},
        {"a\x80" "b", "a\\200b", {6, 5, 1, 0}, "a\\200b", 6},
        {"\xc3z", "\\303z", {5, 4, 0}, "\xc3z", 2},
        {"\xff", "\\377", {4, 0}, "\xff", 1},
        {A79 + NICHI, A79 + "$", {8, 6, 78}, A79 + "$", 9},
        {A78 + NICHI "b", A78 + " $", {8, 7, 5, 77}, A78 + "\xe6$", 11},
    };
    return cases;
}

std::string filetext() {
    std::string text;
    for (const LineCase& c : linecases())
        text += c.line + "\n";
    return text;
}

SessionOptions onfile(const std::string& name, const std::string& text, bool utf8, const char* term = "xterm") {
    SessionOptions o;
    o.term = term;
    o.cwd = tempdir();
    o.utf8 = utf8;
    o.args = {name};
    writefile(o.cwd + "/" + name, text);
    return o;
}

bool cursorat(Session& s, int row, int col) {
    return s.wait_for([&] { return s.cursor() == std::make_pair(row, col); });
}

class Utf8Terminals : public ::testing::TestWithParam<const char*> {};

TEST_P(Utf8Terminals, RowsAndCursorColumnsByCharacter) {
    Session s(onfile("t.txt", filetext(), true, GetParam()));
    const auto& cases = linecases();
    ASSERT_TRUE(s.wait_contains(22, "File: t.txt")) << s.screen();  // the mode line comes after the rows
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(s.row(static_cast<int>(i)), cases[i].utf8) << i;
    for (size_t i = 0; i < cases.size(); ++i) {
        int row = static_cast<int>(i);
        s.send("\x05");
        for (size_t k = 0; k < cases[i].cols.size(); ++k) {
            if (k > 0)
                s.send("\x02");
            EXPECT_TRUE(cursorat(s, row, cases[i].cols[k])) << "line " << i << " step " << k << ": " << s.cursor().second;
        }
        s.send("\x01\x0e");
    }
    s.send("\x18\x03");
    EXPECT_EQ(s.wait_exit(), 0);
}

TEST_P(Utf8Terminals, SameLinesInTheCLocaleGoByByte) {
    Session s(onfile("t.txt", filetext(), false, GetParam()));
    const auto& cases = linecases();
    ASSERT_TRUE(s.wait_contains(22, "File: t.txt")) << s.screen();  // the mode line comes after the rows
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_NE(s.output().find(cases[i].bytes), std::string::npos) << i;
    for (size_t i = 0; i < cases.size() - 2; ++i) {
        s.send("\x05");
        EXPECT_TRUE(cursorat(s, static_cast<int>(i), cases[i].byteend)) << i;
        s.send("\x01\x0e");
    }
    EXPECT_EQ(s.output().find_first_of("\x80\x9f\x9b\x9d"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Terminfo, Utf8Terminals, ::testing::Values("xterm", "xterm-256color", "vt100", "linux"));

TEST(Utf8, DeletePreviousCharacterRemovesItWhole) {
    const std::string before = "x" E_ACUTE "\nx" NICHI "\nx" GRIN "\nxe" ACUTE "\nx\x80\nx\xc3\n" E_ACUTE "\xa9\n";
    SessionOptions o = onfile("d.txt", before + GRIN "x\n", true);
    Session s(o);
    ASSERT_TRUE(s.wait_row(0, "x" E_ACUTE)) << s.screen();
    for (int i = 0; i < 7; ++i)
        s.send("\x05\x08\x0e");
    s.send("\x01\x04\x18\x13");  // and the next character, on the last line
    ASSERT_TRUE(s.wait_row(23, "[Wrote 8 lines]")) << s.screen();
    EXPECT_EQ(readfile(o.cwd + "/d.txt"), "x\nx\nx\nx\nx\nx\n" E_ACUTE "\nx\n");
}

// A letter and its combining marks move, swap places and go together in
// a UTF-8 locale; in the C locale each byte is a character still.
TEST(Utf8, CombiningMarksStayWithTheirLetter) {
    struct Case {
        bool utf8;
        int col;            // the cursor's column after two forward-character
        const char* shown;  // the row after transposing there
        const char* saved;  // the file after deleting the next character too
    } cases[] = {
        {true, 2, "xo" DOT_BELOW "e" ACUTE "y", "xo" DOT_BELOW "y\n"},
        {false, 2, nullptr, "x" ACUTE "o" DOT_BELOW "y\n"},  // the e swapped with the byte after it, then deleted
    };
    for (const Case& c : cases) {
        SessionOptions o = onfile("m.txt", "xe" ACUTE "o" DOT_BELOW "y\n", c.utf8);
        Session s(o);
        ASSERT_TRUE(s.wait_contains(22, "File: m.txt")) << s.screen();
        s.send("\x06\x06");
        EXPECT_TRUE(cursorat(s, 0, c.col)) << c.utf8;
        s.send("\x14");
        if (c.shown != nullptr) {
            EXPECT_TRUE(s.wait_row(0, c.shown)) << s.screen();
            EXPECT_TRUE(cursorat(s, 0, 2));
        }
        s.send("\x04\x18\x13");
        ASSERT_TRUE(s.wait_row(23, "[Wrote 1 line]")) << s.screen();
        EXPECT_EQ(readfile(o.cwd + "/m.txt"), c.saved) << c.utf8;
    }
}

TEST(Utf8, FileIsWrittenBackByteForByte) {
    SessionOptions o = onfile("t.txt", filetext(), true);
    Session s(o);
    ASSERT_TRUE(s.wait_row(0, linecases()[0].utf8)) << s.screen();
    s.send("\x0e\x0e\x05" "z\x08\x18\x13");
    ASSERT_TRUE(s.wait_contains(23, "[Wrote")) << s.screen();
    EXPECT_EQ(readfile(o.cwd + "/t.txt"), filetext());
}

TEST(Utf8, NextLineKeepsTheDisplayColumnAcrossScripts) {
    Session s(onfile("n.txt",
                     NICHI HON GO NICHI HON "\nabcdefghij\n\xce\xb1\xce\xb2\xce\xb3\xce\xb4\xce\xb5\xce\xb6\n"
                     "\xd0\xbc\xd0\xb8\xd1\x80 \xd0\xbc\n" E_ACUTE "\n" NICHI HON GO "\nabc\n" NICHI HON GO "\n",
                     true));
    ASSERT_TRUE(s.wait_row(1, "abcdefghij")) << s.screen();
    s.send("\x06\x06");
    EXPECT_TRUE(cursorat(s, 0, 4));
    for (auto [row, col] : std::vector<std::pair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {4, 1}, {5, 4}}) {
        s.send("\x0e");
        EXPECT_TRUE(cursorat(s, row, col)) << row << " " << s.cursor().second;
    }
    s.send("\x0e\x02\x06\x0e");  // goal 3 falls inside the second ideograph: dot goes to its start
    EXPECT_TRUE(cursorat(s, 7, 2)) << s.cursor().second;
}

TEST(Utf8, NamesOnTheModeLineCountColumns) {
    const std::string name = "caf" E_ACUTE NICHI ".txt";
    Session s(onfile(name, "x\n", true));
    std::string mode = "== VedraWrite " VEDRA_VERSION " () == " + name + " == File: " + name + " ";
    int cols = static_cast<int>(mode.size()) - 2 * (1 + 1);  // each name: e acute 1 column for 2 bytes, the ideograph 2 for 3
    EXPECT_TRUE(s.wait_row(22, mode + std::string(80 - cols, '='))) << s.screen();
}

TEST(Utf8, IncrementalSearchEchoesWholeCharacters) {
    SessionOptions o = onfile("s.txt", "a" NICHI E_ACUTE " b" NICHI E_ACUTE "\n", true);
    o.args.insert(o.args.begin(), "-s" NICHI E_ACUTE);
    Session s(o);
    ASSERT_TRUE(cursorat(s, 0, 4)) << s.screen();
    s.send("\x18s\x13");
    EXPECT_TRUE(s.wait_row(23, "ISearch:  [" NICHI E_ACUTE "]<META>: " NICHI E_ACUTE)) << s.screen();
    EXPECT_TRUE(cursorat(s, 0, 9));
    s.send("x");
    EXPECT_TRUE(s.wait_row(23, "ISearch:  [" NICHI E_ACUTE "]<META>: " NICHI E_ACUTE "x")) << s.screen();
}

// Bytes that some terminals take for the start of a control sequence are
// never sent: a file cannot drive the terminal.
TEST(Utf8, FileCannotSendControlSequencesInTheCLocale) {
    Session s(onfile("c.txt", "a\x9b" "31mred\x9d" "0;x\x07" "b\n", false));
    EXPECT_TRUE(s.wait_row(0, "a\\23331mred\\2350;x^Gb")) << s.screen();
    EXPECT_EQ(s.output().find_first_of("\x9b\x9d"), std::string::npos);
}

TEST(Utf8, ControlCharactersInAFileNameShowAsCaretForms) {
    Session s(onfile("a\x1b" "c", "x\n", false));
    EXPECT_TRUE(s.wait_contains(22, "== a^[c == File: a^[c ==")) << s.screen();
}

}  // namespace
