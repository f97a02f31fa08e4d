// The terminal's clipboard: each new kill text goes there in base64,
// whole, while $clipboard is TRUE and the text is not too long.
#include "support/editor.h"

#include <string>

#include "macro/exec.h"
#include "screen/clipboard.h"

namespace {

using ClipboardTest = EditorTest;

TEST(Base64, EncodesEveryByteWithPadding) {
    struct Case {
        std::string bytes;
        const char* encoded;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"hello\nworld\n", "aGVsbG8Kd29ybGQK"},
        {std::string("\0\xff\xfe\x80", 4), "AP/+gA=="},
        {"\xc3\xa9t\xc3\xa9", "w6l0w6k="},
    };
    for (const Case& c : cases)
        EXPECT_EQ(base64(c.bytes), c.encoded) << c.bytes;
}

// A kill, an appending kill (the whole text again), a copy, and a command
// that kills nothing send what the kill buffer holds after each; nothing
// is sent while $clipboard is FALSE or for a text past the limit.
TEST_F(ClipboardTest, EachNewKillTextIsSentWhole) {
    EXPECT_EQ(docmd("set $clipboard TRUE"), STATUS_TRUE);
    settext("one two\nthree\nfour");
    keys("\x0b");  // kill-to-end-of-line
    ASSERT_EQ(scripted.clipboard.size(), 1u);
    EXPECT_EQ(scripted.clipboard[0], base64("one two"));
    keys("\x0b");  // appends the line break
    ASSERT_EQ(scripted.clipboard.size(), 2u);
    EXPECT_EQ(scripted.clipboard[1], base64("one two\n"));
    keys("\x06\x06\x06");  // motion sends nothing
    EXPECT_EQ(scripted.clipboard.size(), 2u);
    keys("\x1b \x0e\x1bw");  // set-mark, next-line, copy-region
    ASSERT_EQ(scripted.clipboard.size(), 3u);
    EXPECT_EQ(scripted.clipboard[2], base64("ee\nfou"));
    keys("\x19");  // a yank sends nothing
    EXPECT_EQ(scripted.clipboard.size(), 3u);
    EXPECT_EQ(docmd("set $clipboard FALSE"), STATUS_TRUE);
    keys("\x0b");
    EXPECT_EQ(scripted.clipboard.size(), 3u);
    EXPECT_EQ(docmd("set $clipboard TRUE"), STATUS_TRUE);
    settext(std::string(CLIPBOARD_MAX, 'a') + "\n" + std::string(CLIPBOARD_MAX - 1, 'b'));
    keys("\x0b");  // just too long: nothing goes
    EXPECT_EQ(scripted.clipboard.size(), 3u);
    keys("\x0e\x01\x0b");  // the next line: just short enough
    ASSERT_EQ(scripted.clipboard.size(), 4u);
    EXPECT_EQ(scripted.clipboard[3], base64(std::string(CLIPBOARD_MAX - 1, 'b')));
}

// Without a terminal that takes it, $clipboard starts FALSE; setting it
// is remembered.
TEST_F(ClipboardTest, VariableStartsFromTheTerminal) {
    EXPECT_FALSE(clipboardwanted());
    settext("text");
    keys("\x0b");
    EXPECT_TRUE(scripted.clipboard.empty());
    docmd("set $clipboard TRUE");
    EXPECT_TRUE(clipboardwanted());
    keys("\x19\x01\x0b");
    EXPECT_EQ(scripted.clipboard.size(), 1u);
}

}  // namespace
