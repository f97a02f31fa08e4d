// Typing UTF-8 text on a terminal in UTF-8 mode, the editor started with
// LANG=C.UTF-8: each character is one key wherever keys go (the text, a
// numeric argument, OVER mode, prompts, the incremental search, keyboard
// macros, pastes), and bytes that are no character insert nothing. The
// same bytes in the C locale go in byte by byte.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "e2e/session.h"

namespace {

#define E_ACUTE "\xc3\xa9"
#define NICHI "\xe6\x97\xa5"  // a CJK ideograph, two columns wide
#define HON "\xe6\x9c\xac"
#define GRIN "\xf0\x9f\x98\x80"  // an emoji, two columns wide

SessionOptions onfile(const std::string& text, bool utf8 = true, const char* term = "xterm", int cols = 80) {
    SessionOptions o;
    o.term = term;
    o.cols = cols;
    o.cwd = tempdir();
    o.utf8 = utf8;
    o.args = {"f"};
    writefile(o.cwd + "/f", text);
    return o;
}

bool cursorat(Session& s, int row, int col) {
    return s.wait_for([&] { return s.cursor() == std::make_pair(row, col); });
}

// Keys typed, and what a row then shows with the cursor where.
struct Step {
    std::string keys;
    int row;
    std::string shown;
    std::pair<int, int> cursor;
};

void typesteps(Session& s, std::initializer_list<Step> steps) {
    for (const Step& t : steps) {
        s.send(t.keys);
        EXPECT_TRUE(s.wait_row(t.row, t.shown)) << s.screen();
        EXPECT_TRUE(cursorat(s, t.cursor.first, t.cursor.second)) << t.shown << ": " << s.cursor().second;
    }
}

// Saves the file and waits for the editor to say so.
void save(Session& s) {
    s.send("\x18\x13");
    ASSERT_TRUE(s.wait_contains(23, "[Wrote")) << s.screen();
}

class Utf8Typing : public ::testing::TestWithParam<const char*> {};

// Each character typed is drawn in its columns, delete-previous-character
// takes it out whole, and the file gets its exact bytes.
TEST_P(Utf8Typing, CharactersGoInWholeAndComeOutWhole) {
    SessionOptions o = onfile("", true, GetParam());
    Session s(o);
    ASSERT_TRUE(s.wait_contains(22, "File: f")) << s.screen();
    typesteps(s, {{"x" E_ACUTE NICHI GRIN, 0, "x" E_ACUTE NICHI GRIN, {0, 6}},
                  {"\x08", 0, "x" E_ACUTE NICHI, {0, 4}},
                  {"\x08", 0, "x" E_ACUTE, {0, 2}},
                  {"\x08", 0, "x", {0, 1}}});
    s.send(GRIN "y" NICHI E_ACUTE);
    save(s);
    EXPECT_EQ(readfile(o.cwd + "/f"), "x" GRIN "y" NICHI E_ACUTE "\n");
}

INSTANTIATE_TEST_SUITE_P(Terminfo, Utf8Typing, ::testing::Values("xterm", "xterm-256color", "vt100", "linux"),
                         [](const auto& info) { return termtestname(info.param); });

// A numeric argument repeats a character, OVER mode replaces a whole one,
// quote-character inserts one, a keyboard macro records and replays them.
TEST(Utf8Input, CountsOverModeQuoteAndMacros) {
    SessionOptions o = onfile(NICHI HON "x\n");
    Session s(o);
    ASSERT_TRUE(s.wait_row(0, NICHI HON "x")) << s.screen();
    s.send("\x18m" "over\r" "ab" E_ACUTE);  // over both ideographs and the x
    EXPECT_TRUE(s.wait_row(0, "ab" E_ACUTE)) << s.screen();
    s.send("\x18\x0d" "over\r");  // delete-mode
    s.send("\x1b" "3" NICHI "\x15" E_ACUTE "\x11" GRIN);
    EXPECT_TRUE(s.wait_row(0, "ab" E_ACUTE NICHI NICHI NICHI E_ACUTE E_ACUTE E_ACUTE E_ACUTE GRIN)) << s.screen();
    s.send("\r\x18(" GRIN "-" NICHI "\x18)\x1b" "2\x18" "e");
    EXPECT_TRUE(s.wait_row(1, GRIN "-" NICHI GRIN "-" NICHI GRIN "-" NICHI)) << s.screen();
    save(s);
    EXPECT_EQ(readfile(o.cwd + "/f"), "ab" E_ACUTE NICHI NICHI NICHI E_ACUTE E_ACUTE E_ACUTE E_ACUTE GRIN "\n" GRIN
                                      "-" NICHI GRIN "-" NICHI GRIN "-" NICHI "\n");
}

// A prompt takes typed characters whole and its erase keys remove them
// whole: the file named, the search pattern.
TEST(Utf8Input, PromptsTakeAndEraseWholeCharacters) {
    SessionOptions o = onfile("x" NICHI E_ACUTE " y" NICHI "z\n");
    Session s(o);
    ASSERT_TRUE(s.wait_row(0, "x" NICHI E_ACUTE " y" NICHI "z")) << s.screen();
    typesteps(s, {{"\x13" NICHI E_ACUTE, 23, "Search []<META>: " NICHI E_ACUTE, {23, 20}},
                  {"\x7f", 23, "Search []<META>: " NICHI, {23, 19}}});
    s.send("z\x1b");
    EXPECT_TRUE(cursorat(s, 0, 9)) << s.screen();

    typesteps(s, {{"\x18\x06" "d" GRIN E_ACUTE, 23, "Find file: d" GRIN E_ACUTE, {23, 15}},
                  {"\x08", 23, "Find file: d" GRIN, {23, 14}},
                  {"\x08", 23, "Find file: d", {23, 12}}});
    s.send(NICHI "\r" "text");
    EXPECT_TRUE(s.wait_contains(22, "File: d" NICHI " ")) << s.screen();
    save(s);
    EXPECT_EQ(readfile(o.cwd + "/d" NICHI), "text\n");
}

// At the end of a narrow message line a wide character that does not fit
// leaves a blank; erasing takes back just the columns that were shown.
TEST(Utf8Input, PromptEchoAtTheEndOfTheMessageLine) {
    Session s(onfile("", true, "xterm", 20));
    ASSERT_TRUE(s.wait_contains(22, "VedraWrite")) << s.screen();
    const std::string three = "Find file: a" NICHI NICHI NICHI;
    // The fourth ideograph would take columns 18 and 19.
    typesteps(s, {{"\x18\x06" "a" NICHI NICHI NICHI NICHI, 23, three, {23, 19}},
                  {"\x7f", 23, three, {23, 18}},
                  {"\x7f" "b", 23, "Find file: a" NICHI NICHI "b", {23, 17}}});
}

// The incremental search takes a typed character into its pattern and
// its DEL takes it out whole.
TEST(Utf8Input, IncrementalSearchForTypedCharacters) {
    Session s(onfile("a" NICHI "b " NICHI E_ACUTE "c\n"));
    ASSERT_TRUE(s.wait_row(0, "a" NICHI "b " NICHI E_ACUTE "c")) << s.screen();
    typesteps(s, {{"\x18s" NICHI E_ACUTE, 23, "ISearch:  []<META>: " NICHI E_ACUTE, {0, 8}},
                  {"\x7f", 23, "ISearch:  []<META>: " NICHI, {0, 3}}});
    s.send("\x1b");
    EXPECT_TRUE(s.wait_drawn());
    EXPECT_EQ(s.cursor(), std::make_pair(0, 3));
}

// A paste of UTF-8 text goes in as it stands, marked by the terminal or
// typed as keys on one that does not mark pastes.
TEST(Utf8Input, PastesOfUtf8Text) {
    std::string lines;
    for (int i = 0; i < 200; ++i)
        lines += NICHI HON " " E_ACUTE GRIN " \xd0\xb8\r";
    std::string expect = lines;
    for (char& c : expect)
        if (c == '\r')
            c = '\n';
    for (bool marked : {true, false}) {
        SessionOptions o = onfile("");
        Session s(o);
        ASSERT_TRUE(s.wait_contains(22, "File: f")) << s.screen();
        s.send(marked ? "\x1b[200~" + lines + "\x1b[201~" : lines);
        save(s);
        EXPECT_EQ(readfile(o.cwd + "/f"), expect + "\n") << marked;
    }
}

// Bytes that are no character are refused and insert nothing; the key
// after them is read as typed.
TEST(Utf8Input, MalformedBytesAreRefused) {
    SessionOptions o = onfile("");
    Session s(o);
    ASSERT_TRUE(s.wait_contains(22, "File: f")) << s.screen();
    s.send("a\xe6\x97");
    EXPECT_TRUE(s.wait_row(23, "[Key not bound]")) << s.screen();
    s.send("b\xc3" "c\xed\xa0\x80" "d\x80\xc0\xaf" "e\xff" "f");
    EXPECT_TRUE(s.wait_row(0, "abcdef")) << s.screen();
    save(s);
    EXPECT_EQ(readfile(o.cwd + "/f"), "abcdef\n");
}

// In the C locale the same bytes go in one by one: 0xA0 to 0xFE insert
// themselves, 0x80 to 0x9F are refused.
TEST(Utf8Input, SameBytesInTheCLocale) {
    SessionOptions o = onfile("", false);
    Session s(o);
    ASSERT_TRUE(s.wait_contains(22, "File: f")) << s.screen();
    s.send("x" E_ACUTE NICHI GRIN "\xc3" "c");
    save(s);
    EXPECT_EQ(readfile(o.cwd + "/f"), "x" E_ACUTE "\xe6\xa5\xf0\xc3" "c\n");
}

}  // namespace
