// The special keys in every form that terminals send them, read whole:
// each moves dot and leaves no character behind.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "e2e/session.h"

namespace {

// Forty lines of ten characters.
std::string fortylines() {
    std::string text;
    for (int n = 1; n <= 40; ++n)
        text += "line " + std::string(n < 10 ? "0" : "") + std::to_string(n) + " xx\n";
    return text;
}

class SpecialKeys : public ::testing::TestWithParam<const char*> {};

TEST_P(SpecialKeys, MoveDotAndChangeNoText) {
    Session s(filesession(GetParam(), fortylines()));
    ASSERT_TRUE(s.wait_row(23, "[Read 40 lines]")) << s.screen();
    ASSERT_TRUE(s.wait_drawn()) << s.screen();
    std::string before = s.screen();
    struct Step {
        const char* bytes;
        int row, col;   // where the cursor goes
        int topline;    // the line on the top row
    } steps[] = {
        {"\x1b[C", 0, 1, 1},   {"\x1bOC", 0, 2, 1},  {"\x1b[1;5C", 0, 5, 1},  // right; control-right a word
        {"\x1b[D", 0, 4, 1},   {"\x1bOD", 0, 3, 1},                           // left
        {"\x1b[B", 1, 3, 1},   {"\x1bOB", 2, 3, 1},                           // down
        {"\x1b[A", 1, 3, 1},   {"\x1bOA", 0, 3, 1},                           // up
        {"\x1b[F", 0, 10, 1},  {"\x1b[H", 0, 0, 1},                           // End and Home, xterm
        {"\x1bOF", 0, 10, 1},  {"\x1bOH", 0, 0, 1},                           // the same in application mode
        {"\x1b[4~", 0, 10, 1}, {"\x1b[1~", 0, 0, 1},                          // vt220 and the Linux console
        {"\x1b[8~", 0, 10, 1}, {"\x1b[7~", 0, 0, 1},                          // rxvt
        {"\x1b[6~", 0, 0, 21}, {"\x1b[5~", 0, 0, 1},                          // Page Down, Page Up
    };
    auto line = [](int n) { return "line " + std::string(n < 10 ? "0" : "") + std::to_string(n) + " xx"; };
    for (const Step& st : steps) {
        s.send(st.bytes);
        EXPECT_TRUE(s.wait_for([&] { return s.cursor() == std::make_pair(st.row, st.col) && s.row(0) == line(st.topline); }))
            << st.bytes + 1 << "\n" << s.screen();
    }
    s.send("\x1b[15~\x1b[1;5D\x1b[99~");  // F5 (unbound), control-left, an unknown key
    ASSERT_TRUE(s.wait_row(23, "[Key not bound]")) << s.screen();
    ASSERT_TRUE(s.wait_drawn()) << s.screen();
    EXPECT_EQ(s.screen().substr(0, s.screen().rfind('\n', s.screen().size() - 2)),
              before.substr(0, before.rfind('\n', before.size() - 2)))
        << "the text and mode line are as they were";
    s.send("\x1b[3~");  // Delete
    EXPECT_TRUE(s.wait_row(0, "ine 01 xx")) << s.screen();
}

INSTANTIATE_TEST_SUITE_P(Terminfo, SpecialKeys, ::testing::Values("xterm", "xterm-256color", "vt100", "linux"),
                         [](const auto& info) { return termtestname(info.param); });

// A start-up file that binds FNA, as written before the arrows had a
// binding, still decides what the up arrow does.
TEST(Keys, StartupFileBindsAnArrow) {
    SessionOptions o = filesession("xterm", "abc\ndef\n");
    o.home = tempdir();
    writefile(o.home + "/vedra.rc", "bind-to-key end-of-line FNA\n");
    Session s(o);
    ASSERT_TRUE(s.wait_row(23, "[Read 2 lines]")) << s.screen();
    s.send("\x1b[A");
    EXPECT_TRUE(s.wait_for([&] { return s.cursor() == std::make_pair(0, 3); })) << s.screen();
    s.send("\x1bOA\x1b[B");
    EXPECT_TRUE(s.wait_for([&] { return s.cursor() == std::make_pair(1, 3); })) << s.screen();
}

// All 8 bits of typed bytes arrive. In the C locale 0xA0 to 0xFE insert
// themselves and 0x80 to 0x9F are refused, so a UTF-8 character goes in as
// its two bytes; in C.UTF-8 it goes in whole, and the bytes that are no
// character are refused.
class EightBits : public ::testing::TestWithParam<const char*> {};

TEST_P(EightBits, TypedBytesAreKept) {
    SessionOptions o = filesession("xterm", "");
    o.env = {{"LC_ALL", GetParam()}};
    Session s(o);
    ASSERT_TRUE(s.wait_contains(22, "File: f")) << s.screen();
    s.send("a\xe9" "b\x9b" "c\xc3\xa9\x18\x13");
    ASSERT_TRUE(s.wait_row(23, "[Wrote 1 line]")) << s.screen();
    bool utf8 = std::string(GetParam()) == "C.UTF-8";
    EXPECT_EQ(readfile(s.cwd() + "/f"), utf8 ? "abc\xc3\xa9\n" : "a\xe9" "bc\xc3\xa9\n");
}

INSTANTIATE_TEST_SUITE_P(Locales, EightBits, ::testing::Values("C", "C.UTF-8"),
                         [](const auto& info) { return std::string(info.param[1] == '.' ? "C_UTF_8" : "C"); });

// Digits typed for a numeric argument stop growing it at the largest
// count, which the message shows; a minus sign makes it the most negative
// one a command takes.
class CountLimit : public ::testing::TestWithParam<const char*> {};

TEST_P(CountLimit, DigitsStopAtTheLargestCount) {
    SessionOptions o = filesession("xterm", "abc\n");
    o.env = {{"LC_ALL", GetParam()}};
    Session s(o);
    ASSERT_TRUE(s.wait_row(23, "[Read 1 line]")) << s.screen();
    s.send("\x1b" "9999999999999");
    EXPECT_TRUE(s.wait_row(23, "Arg: 2147483647")) << s.screen();
    s.send("\x07\x15" "99999999999");
    EXPECT_TRUE(s.wait_row(23, "Arg: 2147483647")) << s.screen();
    s.send("\x07\x05");
    ASSERT_TRUE(s.wait_for([&] { return s.cursor() == std::make_pair(0, 3); })) << s.screen();
    s.send("\x1b-9999999999999");
    EXPECT_TRUE(s.wait_row(23, "Arg: -2147483647")) << s.screen();
    s.send("\x06");  // forward-character by that much: back, as far as the buffer goes
    EXPECT_TRUE(s.wait_for([&] { return s.cursor() == std::make_pair(0, 0); })) << s.screen();
}

INSTANTIATE_TEST_SUITE_P(Locales, CountLimit, ::testing::Values("C", "C.UTF-8"),
                         [](const auto& info) { return std::string(info.param[1] == '.' ? "C_UTF_8" : "C"); });

}  // namespace
