#include <gtest/gtest.h>

#include "e2e/session.h"

namespace {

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
    EXPECT_TRUE(s.wait_for([&] { return s.cursor() == std::make_pair(0, 8); }));  // dot after the match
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
    s.send("n");
    ASSERT_TRUE(s.wait_row(23, "1 substitutions")) << s.screen();
    s.send("\x18\x13");
    ASSERT_TRUE(s.wait_row(23, "[Wrote 1 line]")) << s.screen();
    EXPECT_EQ(readfile(dir + "/t.txt"), "dog hat cat\n");
}

TEST(Search, StartUpSearchOption) {
    Session s(onfile("first\nsecond target\n", {"-starget"}));
    ASSERT_TRUE(s.wait_for([&] { return s.cursor() == std::make_pair(1, 13); })) << s.screen();
}

TEST(Search, StartUpSearchThatFailsSaysSo) {
    Session s(onfile("first\n", {"-snothing"}));
    ASSERT_TRUE(s.wait_row(23, "Not found")) << s.screen();
    EXPECT_TRUE(s.wait_row(0, "first")) << s.screen();
}

}  // namespace
