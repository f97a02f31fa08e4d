// The system clipboard: a kill or a copy reaches the terminal as OSC 52,
// in base64, where the terminal takes it and while $clipboard is TRUE.
#include <gtest/gtest.h>

#include <string>

#include "e2e/session.h"

namespace {

std::string osc52(const std::string& base64) { return "\x1b]52;c;" + base64 + "\a"; }

// The OSC 52 strings in what the editor wrote.
int count52(const std::string& out) {
    int n = 0;
    for (size_t at = out.find("\x1b]52;"); at != std::string::npos; at = out.find("\x1b]52;", at + 1))
        ++n;
    return n;
}

struct Setting {
    const char* term;
    bool utf8;
};

class Clipboard : public ::testing::TestWithParam<Setting> {};

// A kill, a copy, then $clipboard FALSE; the bytes are exact.
TEST_P(Clipboard, KillAndCopyReachTheTerminal) {
    Session s(filesession(GetParam().term, "h\xc3\xa9llo world\nsecond line\n", GetParam().utf8));
    ASSERT_TRUE(s.wait_row(23, "[Read 2 lines]")) << s.screen();
    long mark = s.bytes();
    s.send("\x0b");  // kill "héllo world"
    ASSERT_TRUE(s.wait_for([&] { return count52(s.output(mark)) == 1; })) << s.output(mark);
    EXPECT_NE(s.output(mark).find(osc52("aMOpbGxvIHdvcmxk")), std::string::npos) << s.output(mark);
    mark = s.bytes();
    s.send("\x0e\x1b \x1b" "f\x1bw");  // next line, mark, a word on, copy-region: "second "
    ASSERT_TRUE(s.wait_for([&] { return count52(s.output(mark)) == 1; })) << s.output(mark);
    EXPECT_NE(s.output(mark).find(osc52("c2Vjb25kIA==")), std::string::npos) << s.output(mark);
    mark = s.bytes();
    s.send("\x19\x1by");  // a yank turned into the kill before: the kills stay as they were
    ASSERT_TRUE(s.wait_contains(1, "llo worldline")) << s.screen();
    s.send("\x1f");
    ASSERT_TRUE(s.wait_row(1, "second line")) << s.screen();
    ASSERT_TRUE(s.wait_drawn()) << s.screen();
    EXPECT_EQ(count52(s.output(mark)), 0) << s.output(mark);
    mark = s.bytes();
    s.send("\x18" "a$clipboard\rFALSE\r\x0b");
    ASSERT_TRUE(s.wait_row(1, "second")) << s.screen();
    ASSERT_TRUE(s.wait_drawn()) << s.screen();
    EXPECT_EQ(count52(s.output(mark)), 0) << s.output(mark);
}

// A kill of 100,000 bytes is sent, one of 100,001 is not.
TEST_P(Clipboard, LongKillsAreNotSent) {
    std::string longline(100000, 'x');
    Session s(filesession(GetParam().term, longline + "\n" + longline + "y\n", GetParam().utf8));
    ASSERT_TRUE(s.wait_row(23, "[Read 2 lines]")) << s.screen();
    long mark = s.bytes();
    s.send("\x0b");
    ASSERT_TRUE(s.wait_for([&] { return s.output(mark).find('\a') != std::string::npos; }, 10000));
    std::string sent = s.output(mark);
    size_t at = sent.find("\x1b]52;c;");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(sent.find('\a', at) - at - 7, (100000 + 2) / 3 * 4);
    mark = s.bytes();
    s.send("\x0b");  // the line break joins it: 100,001 bytes
    ASSERT_TRUE(s.wait_row(0, longline.substr(0, 79) + "$")) << s.screen();
    ASSERT_TRUE(s.wait_drawn()) << s.screen();
    EXPECT_EQ(count52(s.output(mark)), 0);
}

INSTANTIATE_TEST_SUITE_P(Terminfo, Clipboard,
                         ::testing::Values(Setting{"xterm", false}, Setting{"xterm-256color", true},
                                           Setting{"screen-256color", false}, Setting{"screen-256color", true}),
                         [](const auto& info) {
                             return termtestname(info.param.term) + (info.param.utf8 ? "_utf8" : "_c");
                         });

// A terminal of no kind known to take it, whose entry lacks Ms, starts
// with $clipboard FALSE.
TEST(ClipboardOff, WhereTheTerminalDoesNotTakeIt) {
    Session s(filesession("vt100", "text\n", false));
    ASSERT_TRUE(s.wait_row(23, "[Read 1 line]")) << s.screen();
    s.send("\x0b\x18" "a$clipboard\rTRUE\r\x19\x01\x0b");
    ASSERT_TRUE(s.wait_for([&] { return count52(s.output()) == 1; })) << s.output();
}

// A terminal of no kind known to take it whose description has Ms starts
// with $clipboard TRUE.
TEST(ClipboardOn, WhereTheDescriptionHasMs) {
    SessionOptions o = filesession("vedra-ms", "text\n", false);
    o.terminfo = compile_terminfo(R"(vedra-ms|test terminal with a clipboard,
  cols#80, lines#24, bel=^G, clear=\E[H\E[2J, cup=\E[%i%p1%d;%p2%dH, cuu1=\E[A, el=\E[K,
  Ms=\E]52;%p1%s;%p2%s\007,
)");
    ASSERT_FALSE(o.terminfo.empty());
    Session s(o);
    ASSERT_TRUE(s.wait_row(23, "[Read 1 line]")) << s.screen();
    s.send("\x0b");
    EXPECT_TRUE(s.wait_for([&] { return s.output().find(osc52("dGV4dA==")) != std::string::npos; })) << s.output();
}

}  // namespace
