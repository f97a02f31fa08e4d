// Long messages and prompt echoes on the message line: cut before the last
// column, so the terminal neither wraps nor scrolls the screen up.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "e2e/session.h"

namespace {

const int MSG = 23;  // the message line of a 24-row screen

// The first 79 characters: what an 80-column message line shows.
std::string cut(const std::string& text) { return text.substr(0, 79); }

// Digits, so that a shifted or wrapped piece shows where it came from.
std::string longtext(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += static_cast<char>('0' + i % 10);
    return s;
}

class LongMessages : public ::testing::TestWithParam<const char*> {
protected:
    // A session editing a two-line file "f" in a fresh directory.
    void start() {
        SessionOptions o;
        o.term = GetParam();
        o.cwd = tempdir();
        writefile(o.cwd + "/f", "top line\nsecond line\n");
        o.args = {"f"};
        s_ = std::make_unique<Session>(o);
        ASSERT_TRUE(s_->wait_row(MSG, "[Read 2 lines]")) << s_->screen();
        ASSERT_TRUE(s_->wait_contains(22, "== f == File: f ==")) << s_->screen();
        modeline_ = s_->row(22);
    }
    // Nothing scrolled: the text rows and the mode line are where they were.
    void expect_intact(const std::string& modeline) {
        EXPECT_EQ(s_->row(0), "top line") << s_->screen();
        EXPECT_EQ(s_->row(1), "second line") << s_->screen();
        EXPECT_EQ(s_->row(22), modeline) << s_->screen();
    }
    std::unique_ptr<Session> s_;
    std::string modeline_;
};

TEST_P(LongMessages, WriteMessageOfAHundredCharacters) {
    start();
    Session& s = *s_;
    std::string text = longtext(100);
    s.send("\x1bxwrite-message\r");
    ASSERT_TRUE(s.wait_row(MSG, "Message to write:")) << s.screen();
    s.send(text);
    ASSERT_TRUE(s.wait_row(MSG, cut("Message to write: " + text))) << s.screen();
    EXPECT_EQ(s.cursor(), std::make_pair(MSG, 79));
    expect_intact(modeline_);
    s.send("\r");
    ASSERT_TRUE(s.wait_row(MSG, cut(text))) << s.screen();
    expect_intact(modeline_);
}

// The long name is echoed while typed, written, and then shown on the mode
// line, which ends in '$'.
TEST_P(LongMessages, WriteFileUnderALongName) {
    start();
    Session& s = *s_;
    std::string name(90, 'n');
    s.send("\x18\x17");
    ASSERT_TRUE(s.wait_row(MSG, "Write file:")) << s.screen();
    s.send(name + "\r");
    ASSERT_TRUE(s.wait_row(MSG, "[Wrote 2 lines]")) << s.screen();
    EXPECT_EQ(readfile(s.cwd() + "/" + name), "top line\nsecond line\n");
    std::string modeline = cut("== VedraWrite " VEDRA_VERSION " () == f == File: " + name) + "$";
    EXPECT_TRUE(s.wait_row(22, modeline)) << s.screen();
    expect_intact(modeline);
}

// A reply longer than the line, then erased back into view, character by
// character and all at once.
TEST_P(LongMessages, LongReplyEchoAndErasing) {
    start();
    Session& s = *s_;
    std::string name = longtext(100);
    s.send("\x18\x06");
    ASSERT_TRUE(s.wait_row(MSG, "Find file:")) << s.screen();
    s.send(name);
    ASSERT_TRUE(s.wait_row(MSG, cut("Find file: " + name))) << s.screen();
    s.send(std::string(40, '\x08'));
    ASSERT_TRUE(s.wait_for([&] { return s.cursor() == std::make_pair(MSG, 71); })) << s.screen();
    EXPECT_EQ(s.row(MSG), "Find file: " + name.substr(0, 60));
    s.send("x");
    ASSERT_TRUE(s.wait_row(MSG, "Find file: " + name.substr(0, 60) + "x")) << s.screen();
    s.send("\x15");
    ASSERT_TRUE(s.wait_for([&] { return s.cursor() == std::make_pair(MSG, 11); })) << s.screen();
    EXPECT_EQ(s.row(MSG), "Find file:");
    s.send("f\r");
    ASSERT_TRUE(s.wait_row(MSG, "[Old buffer]")) << s.screen();
    expect_intact(modeline_);
}

TEST_P(LongMessages, LongIncrementalSearchEcho) {
    start();
    Session& s = *s_;
    std::string pattern = longtext(70);
    s.send("\x18s" + pattern);
    ASSERT_TRUE(s.wait_row(MSG, cut("ISearch:  []<META>: " + pattern))) << s.screen();
    expect_intact(modeline_);
    s.send("\x07");
    ASSERT_TRUE(s.wait_row(MSG, "[search failed]")) << s.screen();
    expect_intact(modeline_);
}

INSTANTIATE_TEST_SUITE_P(Terminfo, LongMessages, ::testing::Values("xterm", "xterm-256color", "vt100", "linux"));

}  // namespace
