// Rows scrolled on the terminal instead of sent again: after each change the
// screen must be the one a full redraw (control-L) shows, video included,
// and the rows that only moved must not have been sent.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "e2e/session.h"

namespace {

// Line n of the test file: neighbouring lines differ from the first column,
// and lines are long enough for a scroll to pay on every terminal.
std::string linetext(int n) {
    std::string s = std::string(1, static_cast<char>('a' + n % 26)) + " line " + std::to_string(n) +
                    ": some text to fill the row";
    for (int i = 0; i < n % 7; ++i)
        s += " word";
    return s;
}

// Every row with the cells the terminal shows in reverse video marked, and
// the cursor.
std::string image(const Session& s) {
    std::string out;
    for (int r = 0; r < s.rows(); ++r) {
        out += s.row(r) + "|";
        for (int c = 0; c < 80; ++c)
            out += s.reverse(r, c) ? 'R' : '.';
        out += "\n";
    }
    auto [row, col] = s.cursor();
    return out + "cursor " + std::to_string(row) + "," + std::to_string(col) + "\n";
}

// Waits until everything typed so far has been shown: the report of
// buffer-position comes after the last update, and the cursor then goes
// back to the dot. The message line must not show a report already.
bool settle(Session& s) {
    s.send("\x18=");
    return s.wait_for([&] { return s.row(23).find(" Char ") != std::string::npos && s.cursor().first != 23; });
}

// The same with a message of another kind (an unbound key's), and the
// keys before it drawn.
bool settleapart(Session& s) {
    s.send("\x18" "9");
    return s.wait_row(23, "[Key not bound]") && s.wait_drawn();
}

struct ScrollCase {
    const char* name;
    const char* setup;  // keys typed first
    const char* keys;   // keys whose screen is checked
    int moved;          // a line whose row only moves: its text is not sent again
};

void PrintTo(const ScrollCase& c, std::ostream* os) { *os << c.name; }

class ScrolledScreens : public ::testing::TestWithParam<std::tuple<const char*, ScrollCase>> {};

TEST_P(ScrolledScreens, MatchTheRedrawnScreen) {
    const auto& [termname, c] = GetParam();
    SessionOptions o;
    o.term = termname;
    o.cwd = tempdir();
    std::string text;
    for (int n = 1; n <= 300; ++n)
        text += linetext(n) + "\n";
    writefile(o.cwd + "/text.txt", text);
    o.args = {"text.txt"};
    Session s(o);
    ASSERT_TRUE(s.wait_contains(22, "File: text.txt")) << s.screen();
    s.send(c.setup);
    ASSERT_TRUE(settleapart(s)) << s.screen();
    long mark = s.bytes();
    s.send(c.keys);
    ASSERT_TRUE(settle(s)) << s.screen();
    std::string shown = image(s);
    EXPECT_EQ(s.output(mark).find(linetext(c.moved)), std::string::npos) << s.output(mark);
    s.send("\x0c");
    ASSERT_TRUE(s.wait_row(23, "")) << s.screen();
    ASSERT_TRUE(settle(s)) << s.screen();
    EXPECT_EQ(shown, image(s));
}

const ScrollCase PAGE_UP{"PageUp", "\x16\x16", "\x1a", 41};
const ScrollCase CASES[] = {
    {"PageDown", "", "\x16", 21},
    {"WindowDown", "\x16", "\x18\x0e", 30},
    {"WindowUp", "\x16", "\x18\x10", 30},
    {"NewlineMidScreen", "\x0e\x0e\x0e\x0e\x05", "\r", 10},
    {"DeleteLineMidScreen", "\x0e\x0e\x0e\x0e", "\x0b\x0b", 10},
    {"PageDownUpperOfTwoWindows", "\x18" "2", "\x16", 9},
    {"NewlineInLowerOfTwoWindows", "\x18" "2\x18o\x0e\x0e\x05", "\r", 6},
};

std::string casename(const ::testing::TestParamInfo<std::tuple<const char*, ScrollCase>>& info) {
    return std::string(std::get<1>(info.param).name) + "_" + std::get<0>(info.param);
}

INSTANTIATE_TEST_SUITE_P(Terminfo, ScrolledScreens,
                         ::testing::Combine(::testing::Values("xterm", "linux"),
                                            ::testing::Values(PAGE_UP, CASES[0], CASES[1], CASES[2], CASES[3],
                                                              CASES[4], CASES[5], CASES[6])),
                         casename);
// The vt100 scrolls with a scroll region; its reverse scroll asks for so
// much padding that twenty lines of it cost more than the rows they keep.
INSTANTIATE_TEST_SUITE_P(Region, ScrolledScreens,
                         ::testing::Combine(::testing::Values("vt100"), ::testing::ValuesIn(CASES)), casename);

// The capabilities kept for shorter output live apart from the area the
// required strings are copied into: rich entries still start.
class RichEntries : public ::testing::TestWithParam<const char*> {};

TEST_P(RichEntries, Start) {
    SessionOptions o;
    o.term = GetParam();
    Session s(o);
    ASSERT_TRUE(s.wait_contains(22, "VedraWrite")) << s.screen();
    s.send("\x18\x03");
    EXPECT_EQ(s.wait_exit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Terminfo, RichEntries,
                         ::testing::Values("xterm", "xterm-256color", "linux", "vt100", "screen", "tmux"),
                         [](const auto& info) { return termtestname(info.param); });

}  // namespace
