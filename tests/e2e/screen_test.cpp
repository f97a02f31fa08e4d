#include <gtest/gtest.h>

#include <string>

#include "e2e/session.h"

namespace {

// Pads the text to a full row, or cuts it when it is longer than cols. The fill must not be a
// blank, since Session::row() strips trailing blanks before the comparison.
std::string filled(std::string head, char fill, size_t cols = 80) {
    head.resize(cols, fill);
    return head;
}

// Raw strings keep \E and the % codes as written for tic to interpret. This entry has el but
// neither smso nor rmso.
const char* const NO_SO = R"(vedra-noso|test terminal without standout,
  cols#80, lines#24, bel=^G, clear=\E[H\E[2J, cup=\E[%i%p1%d;%p2%dH, cuu1=\E[A, el=\E[K,
)";
// The reverse of NO_SO: smso and rmso are there, el is not.
const char* const NO_CE = R"(vedra-noce|test terminal without clear to end of line,
  cols#80, lines#24, bel=^G, clear=\E[H\E[2J, cup=\E[%i%p1%d;%p2%dH, cuu1=\E[A, smso=\E[7m, rmso=\E[27m,
)";
const char* const NO_LINES = R"(vedra-nolines|test terminal with no lines,
  cols#80, lines#0, clear=\E[H\E[2J, cup=\E[%i%p1%d;%p2%dH, cuu1=\E[A,
)";
const char* const NO_COLS = R"(vedra-nocols|test terminal with no columns,
  lines#24, clear=\E[H\E[2J, cup=\E[%i%p1%d;%p2%dH, cuu1=\E[A,
)";
const char* const NO_CUP = R"(vedra-nocup|test terminal without cursor motion,
  cols#80, lines#24, clear=\E[H\E[2J, cuu1=\E[A,
)";

class RealTerminals : public ::testing::TestWithParam<const char*> {};

TEST_P(RealTerminals, ScreenTypingAndExit) {
    SessionOptions o;
    o.term = GetParam();
    Session s(o);
    ASSERT_TRUE(s.wait_row(22, filled("== VedraWrite " VEDRA_VERSION " () == main ==", '='))) << s.screen();
    EXPECT_TRUE(s.reverse(22, 0));
    EXPECT_TRUE(s.reverse(22, 79));
    EXPECT_FALSE(s.cooked());
    s.send("ab\xe9");
    ASSERT_TRUE(s.wait_row(0, "abi")) << s.screen();
    EXPECT_EQ(s.cursor(), std::make_pair(0, 3));
    s.send("\x1b" "1\x18\x03");
    EXPECT_EQ(s.wait_exit(), 1);  // the typed text is left unsaved
    EXPECT_TRUE(s.cooked());
}

INSTANTIATE_TEST_SUITE_P(Terminfo, RealTerminals, ::testing::Values("xterm", "vt100", "linux"));

TEST(Terminal, WithoutStandoutModeLineIsPlain) {
    SessionOptions o;
    o.term = "vedra-noso";
    o.terminfo = compile_terminfo(NO_SO);
    ASSERT_FALSE(o.terminfo.empty());
    Session s(o);
    ASSERT_TRUE(s.wait_row(22, filled("== VedraWrite " VEDRA_VERSION " () == main ==", '='))) << s.screen();
    // Every column is checked, since one reversed cell would mean standout was used.
    for (int c = 0; c < 80; ++c)
        ASSERT_FALSE(s.reverse(22, c)) << c;
    // The literal is split because "\x182" would be read as one hex escape.
    s.send("x\x18" "2");  // a change, then two windows: the lower one is not current
    ASSERT_TRUE(s.wait_row(22, filled("-* VedraWrite " VEDRA_VERSION " () -- main --", '-'))) << s.screen();
    // The upper window has rows 0 to 9 and its mode line is row 10. With no standout, '=' against
    // '-' is what tells the current window from the other.
    EXPECT_EQ(s.row(10), filled("=* VedraWrite " VEDRA_VERSION " () == main ==", '='));
    EXPECT_FALSE(s.reverse(22, 0));
}

TEST(Terminal, WithoutEraseBlanksAreWritten) {
    SessionOptions o;
    o.term = "vedra-noce";
    o.terminfo = compile_terminfo(NO_CE);
    ASSERT_FALSE(o.terminfo.empty());
    Session s(o);
    ASSERT_TRUE(s.wait_contains(22, "VedraWrite")) << s.screen();
    EXPECT_TRUE(s.reverse(22, 5));
    s.send("\x18" "9");
    ASSERT_TRUE(s.wait_row(23, "[Key not bound]")) << s.screen();
    long mark = s.bytes();
    s.send("a");
    ASSERT_TRUE(s.wait_row(0, "a")) << s.screen();
    ASSERT_TRUE(s.wait_row(23, "")) << s.screen();
    // A run of 79 blanks is enough: whether the last column is written too is left open.
    EXPECT_NE(s.output(mark).find(std::string(79, ' ')), std::string::npos);
    EXPECT_EQ(s.output(mark).find("\x1b[K"), std::string::npos);
}

TEST(Terminal, OutputIsMinimal) {
    Session s;
    ASSERT_TRUE(s.wait_contains(22, "VedraWrite")) << s.screen();
    s.send("hello");
    ASSERT_TRUE(s.wait_for([&] { return s.row(0) == "hello" && s.cursor() == std::make_pair(0, 5); }));

    long mark = s.bytes();
    s.send("!");
    ASSERT_TRUE(s.wait_for([&] { return s.row(0) == "hello!" && s.cursor() == std::make_pair(0, 6); }));
    EXPECT_LE(s.bytes() - mark, 12) << s.output(mark);

    mark = s.bytes();
    // Each move is awaited before the next key, because keys that arrive together may be drawn
    // once and give a single cursor motion.
    s.send("\x02");  // backward-character twice, each drawn
    ASSERT_TRUE(s.wait_for([&] { return s.cursor() == std::make_pair(0, 5); }));
    s.send("\x02");
    ASSERT_TRUE(s.wait_for([&] { return s.cursor() == std::make_pair(0, 4); }));
    // The terminal counts from 1 and cursor() from 0, so column 5 is sent as 6 and column 4 as 5.
    EXPECT_EQ(s.output(mark), "\x1b[1;6H\x1b[1;5H");

    mark = s.bytes();
    s.send("\x18" "9");
    ASSERT_TRUE(s.wait_for([&] { return s.row(23) == "[Key not bound]" && s.cursor() == std::make_pair(0, 4); }));
    EXPECT_EQ(s.output(mark), "\a\x1b[24;1H[Key not bound]\x1b[K\x1b[1;5H");
}

TEST(Terminal, ArgumentEchoAndFunctionKey) {
    Session s;
    ASSERT_TRUE(s.wait_contains(22, "VedraWrite")) << s.screen();
    // Each control-U multiplies the argument by four: 4 * 4 = 16.
    s.send("\x15\x15");
    ASSERT_TRUE(s.wait_row(23, "Arg: 16")) << s.screen();
    s.send("x");
    ASSERT_TRUE(s.wait_row(0, std::string(16, 'x'))) << s.screen();
    EXPECT_EQ(s.row(23), "Arg: 16");  // a message stays until the next key
    s.send("\x1b[15~");  // F5, a function key that nothing is bound to
    ASSERT_TRUE(s.wait_row(23, "[Key not bound]")) << s.screen();
}

// When source is set, name is also the terminal type, so it must equal the name in the terminfo
// source.
struct StartFailure {
    const char* name;
    const char* source;  // terminfo source; null for none
    bool unset_term;
    const char* first_line;
};

void PrintTo(const StartFailure& f, std::ostream* os) { *os << f.name; }

class StartFailures : public ::testing::TestWithParam<StartFailure> {};

TEST_P(StartFailures, MessageOnStandardOutputAndStatusOne) {
    const StartFailure& f = GetParam();
    SessionOptions o;
    o.unset_term = f.unset_term;
    // With no size from the pty, lines and columns are left to the terminfo entry.
    o.zero_winsize = true;
    if (f.source != nullptr) {
        o.term = f.name;
        o.terminfo = compile_terminfo(f.source);
        ASSERT_FALSE(o.terminfo.empty());
    }
    Session s(o);
    EXPECT_EQ(s.wait_exit(), 1);
    EXPECT_EQ(s.row(0), f.first_line);
    EXPECT_TRUE(s.cooked());
}

// A test name may not contain '-', so the six characters of "vedra-" are dropped: "vedra-nocup"
// gives "nocup", while "noterm" stays whole.
INSTANTIATE_TEST_SUITE_P(
    Terminfo, StartFailures,
    ::testing::Values(StartFailure{"noterm", nullptr, true, "Environment variable TERM not defined!"},
                      StartFailure{"vedra-nolines", NO_LINES, false, "termcap entry incomplete (lines)"},
                      StartFailure{"vedra-nocols", NO_COLS, false, "Termcap entry incomplete (columns)"},
                      StartFailure{"vedra-nocup", NO_CUP, false, "Incomplete termcap entry"}),
    [](const auto& info) { return std::string(info.param.name).substr(info.param.name[0] == 'v' ? 6 : 0); });

TEST(Terminal, EndOfInputEndsTheEditor) {
    SessionOptions o;
    o.stdin_null = true;
    Session s(o);
    EXPECT_EQ(s.wait_exit(), 1);
}

}  // namespace
