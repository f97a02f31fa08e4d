#include <gtest/gtest.h>

#include "e2e/session.h"

namespace {

// The extra arguments go before the file name. A test that later reads the file back takes cwd
// from the returned options.
SessionOptions onfile(const std::string& text, std::vector<std::string> extra = {}) {
    SessionOptions o;
    o.cwd = tempdir();
    writefile(o.cwd + "/t.txt", text);
    o.args = std::move(extra);
    o.args.push_back("t.txt");
    return o;
}

TEST(Search, IncrementalSearchMovesAsYouType) {
    Session s(onfile("alpha beta\ngamma beta delta\n"));
    ASSERT_TRUE(s.wait_row(0, "alpha beta")) << s.screen();
    s.send("\x18s" "be");
    ASSERT_TRUE(s.wait_row(23, "ISearch:  []<META>: be")) << s.screen();
    // In "alpha beta" the match "be" fills columns 6 and 7, so the dot is at 8.
    EXPECT_TRUE(s.wait_for([&] { return s.cursor() == std::make_pair(0, 8); }));  // dot after the match
    // A second control-S goes on to the next match, columns 6 and 7 of the second line. Escape
    // then ends the search and empties the message line.
    s.send("\x13");
    s.send("\x1b");
    ASSERT_TRUE(s.wait_for([&] { return s.row(23).empty() && s.cursor() == std::make_pair(1, 8); })) << s.screen();
    s.send("\x18\x03");
    EXPECT_EQ(s.wait_exit(), 0);
}

TEST(Search, SearchPromptAndNotFound) {
    Session s(onfile("one two\n"));
    ASSERT_TRUE(s.wait_row(0, "one two")) << s.screen();
    s.send("\x13" "two");
    ASSERT_TRUE(s.wait_row(23, "Search []<META>: two")) << s.screen();
    s.send("\x1b");
    ASSERT_TRUE(s.wait_for([&] { return s.cursor() == std::make_pair(0, 7); })) << s.screen();
    s.send("\x13" "zzz\x1b");
    ASSERT_TRUE(s.wait_row(23, "Not found")) << s.screen();
}

TEST(Search, QueryReplaceAsksAtEachMatch) {
    SessionOptions o = onfile("cat hat cat\n");
    std::string dir = o.cwd;
    Session s(o);
    ASSERT_TRUE(s.wait_row(0, "cat hat cat")) << s.screen();
    s.send("\x1b\x12" "cat\x1b" "dog\x1b");
    ASSERT_TRUE(s.wait_row(23, "Replace 'cat' with 'dog'?")) << s.screen();
    s.send("y");
    ASSERT_TRUE(s.wait_row(0, "dog hat cat")) << s.screen();
    // The matches are at columns 0 and 8. The first was replaced and this refuses the second, so
    // the count is 1.
    s.send("n");
    ASSERT_TRUE(s.wait_row(23, "1 substitutions")) << s.screen();
    s.send("\x18\x13");
    ASSERT_TRUE(s.wait_row(23, "[Wrote 1 line]")) << s.screen();
    EXPECT_EQ(readfile(dir + "/t.txt"), "dog hat cat\n");
}

TEST(Search, StartUpSearchOption) {
    // "second target" is 13 characters long and the match ends the line, hence column 13.
    Session s(onfile("first\nsecond target\n", {"-starget"}));
    ASSERT_TRUE(s.wait_for([&] { return s.cursor() == std::make_pair(1, 13); })) << s.screen();
}

TEST(Search, StartUpSearchThatFailsSaysSo) {
    Session s(onfile("first\n", {"-snothing"}));
    ASSERT_TRUE(s.wait_row(23, "Not found")) << s.screen();
    EXPECT_TRUE(s.wait_row(0, "first")) << s.screen();
}

// In C and in C.UTF-8: an empty replacement deletes the matches (the
// previous replacement is not taken instead); a magic $ matches the end
// of every line, the last one's too; a quoted byte that is no character
// is searched for as that byte.
class Replacing : public ::testing::TestWithParam<bool> {
protected:
    SessionOptions on(const std::string& text) {
        SessionOptions o = onfile(text);
        o.utf8 = GetParam();
        return o;
    }
};

TEST_P(Replacing, EmptyReplacementDeletes) {
    Session s(on("foo x foo\nfoo\n"));
    ASSERT_TRUE(s.wait_row(0, "foo x foo")) << s.screen();
    s.send("\x1br" "x\x1b" "y\x1b");
    ASSERT_TRUE(s.wait_row(23, "1 substitutions")) << s.screen();
    s.send("\x1b<\x1br" "foo\x1b");
    ASSERT_TRUE(s.wait_row(23, "with<META>:")) << s.screen();
    s.send("\x1b");
    ASSERT_TRUE(s.wait_row(23, "3 substitutions")) << s.screen();
    EXPECT_TRUE(s.wait_row(0, " y")) << s.screen();
    EXPECT_TRUE(s.wait_row(1, "")) << s.screen();
    s.send("\x1b<\x1b\x12" " \x1b\x1b!");
    ASSERT_TRUE(s.wait_row(23, "2 substitutions")) << s.screen();
    EXPECT_TRUE(s.wait_row(0, "y")) << s.screen();
}

TEST_P(Replacing, DollarMatchesTheEndOfTheLastLine) {
    for (const char* command : {"\x1br", "\x1b\x12"}) {
        Session s(on("a\nb\nc\nd"));
        ASSERT_TRUE(s.wait_row(3, "d")) << s.screen();
        s.send(std::string("\x18mmagic\r") + command + "$\x1b" ";\x1b" + (command[1] == 'r' ? "" : "!"));
        ASSERT_TRUE(s.wait_row(23, "4 substitutions")) << s.screen();
        EXPECT_TRUE(s.wait_row(3, "d;")) << s.screen();
        Session one(on("only"));
        ASSERT_TRUE(one.wait_row(0, "only")) << one.screen();
        one.send(std::string("\x18mmagic\r") + command + "$\x1b" ";\x1b" + (command[1] == 'r' ? "" : "!"));
        ASSERT_TRUE(one.wait_row(23, "1 substitutions")) << one.screen();
        EXPECT_TRUE(one.wait_row(0, "only;")) << one.screen();
    }
}

TEST_P(Replacing, QuotedByteIsSearchedForAsItself) {
    Session s(on("ab\xc3" "cd\n"));
    ASSERT_TRUE(s.wait_contains(23, "[Read 1 line]")) << s.screen();
    s.send("\x13\x11\xc3\x1b");
    ASSERT_TRUE(s.wait_for([&] { return s.cursor() == std::make_pair(0, GetParam() ? 6 : 3); })) << s.screen();
    s.send("\x11\xc3\x18\x13");
    ASSERT_TRUE(s.wait_row(23, "[Wrote 1 line]")) << s.screen();
    EXPECT_EQ(readfile(s.cwd() + "/t.txt"), "ab\xc3\xc3" "cd\n");
    if (GetParam()) {
        EXPECT_TRUE(s.wait_row(0, "ab\\303\\303cd")) << s.screen();
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, Replacing, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Utf8" : "C"); });

}  // namespace

// A start-up file replaces a non-ASCII word in the file read before it and
// then searches for another: in C.UTF-8 by character, letters beyond ASCII
// folded; in the C locale byte by byte, where É and é differ.
TEST(Search, StartUpFileReplacesAndSearchesNonAsciiWords) {
    // In UTF-8 "une école" ends at column 9. In the C locale the search fails and the dot stays
    // after the one replacement: "Un th" is 5 columns and the two bytes of é make 7.
    struct Case {
        bool utf8;
        const char* written;
        const char* message;
        std::pair<int, int> cursor;
    } cases[] = {
        {true, "Un th\xc3\xa9, deux th\xc3\xa9S.\nune \xc3\xa9" "cole\n", "2 substitutions", {1, 9}},
        {false, "Un th\xc3\xa9, deux CAF\xc3\x89S.\nune \xc3\xa9" "cole\n", "Not found", {0, 7}},
    };
    for (const Case& c : cases) {
        SessionOptions o = onfile("Un caf\xc3\xa9, deux CAF\xc3\x89S.\nune \xc3\xa9" "cole\n", {"@s.rc"});
        std::swap(o.args[0], o.args[1]);  // the file is read first
        o.utf8 = c.utf8;
        // The literal breaks before COLE because C is a hex digit and would lengthen the escape.
        writefile(o.cwd + "/s.rc", "replace-string \"caf\xc3\xa9\" \"th\xc3\xa9\"\nsearch-forward \"\xc3\x89" "COLE\"\n");
        std::string dir = o.cwd;
        Session s(o);
        ASSERT_TRUE(s.wait_row(23, c.message)) << s.screen();
        EXPECT_TRUE(s.wait_for([&] { return s.cursor() == c.cursor; })) << c.utf8 << " " << s.cursor().second;
        s.send("\x18\x13");
        ASSERT_TRUE(s.wait_row(23, "[Wrote 2 lines]")) << s.screen();
        EXPECT_EQ(readfile(dir + "/t.txt"), c.written) << c.utf8;
        if (c.utf8) {
            EXPECT_EQ(s.row(0), "Un th\xc3\xa9, deux th\xc3\xa9S.");
        }
    }
}
