// A resized terminal is followed at once: the screen then is the one a
// fresh start at that size shows in the same state, in a prompt and during
// a search too.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "e2e/session.h"

namespace {

std::string numberedlines(int count) {
    std::string text;
    for (int n = 1; n <= count; ++n)
        text += "line " + std::string(n < 10 ? "0" : "") + std::to_string(n) + "\n";
    return text;
}

SessionOptions sized(const std::string& dir, int rows, int cols) {
    SessionOptions o;
    o.cwd = dir;
    o.args = {"f"};
    o.rows = rows;
    o.cols = cols;
    return o;
}

// Waits until both sessions show the same screen with the cursor at the
// same place.
bool same(Session& a, Session& b) {
    return a.wait_for([&] {
        b.poll();
        return a.screen() == b.screen() && a.cursor() == b.cursor();
    });
}

struct ResizeCase {
    const char* name;
    int rows, cols;     // the size the terminal takes
    std::string split;  // typed at 24x80 before the resize
    std::string fresh;  // typed at the new size for the same windows
    std::string state;  // typed in both, before the resize
    std::string more;   // typed in both after it
};

void PrintTo(const ResizeCase& c, std::ostream* os) { *os << c.name; }

class Resized : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(Resized, MatchesAFreshStartAtThatSize) {
    const ResizeCase& c = GetParam();
    std::string dir = tempdir();
    writefile(dir + "/f", numberedlines(60));
    Session a(sized(dir, 24, 80));
    ASSERT_TRUE(a.wait_row(23, "[Read 60 lines]")) << a.screen();
    a.send(c.split + c.state);
    Session b(sized(dir, c.rows, c.cols));
    ASSERT_TRUE(b.wait_contains(c.rows - 1, "[Read")) << b.screen();
    b.send(c.fresh + c.state);
    a.resize(c.rows, c.cols);
    EXPECT_TRUE(same(a, b)) << "resized:\n" << a.screen() << "fresh:\n" << b.screen();
    a.send(c.more);
    b.send(c.more);
    EXPECT_TRUE(same(a, b)) << "resized:\n" << a.screen() << "fresh:\n" << b.screen();
}

const std::string SPLIT = "\x18" "2";
const std::string TEN_ROWS = "\x1b" "10\x18w\x0c";  // resize-window to 10 rows; its "Arg:" cleared

INSTANTIATE_TEST_SUITE_P(
    Sizes, Resized,
    ::testing::Values(ResizeCase{"LargerWithTwoWindows", 40, 100, SPLIT, SPLIT + TEN_ROWS, "", "x\x18o\x0e\x0ey"},
                      ResizeCase{"SmallerWithTwoWindows", 15, 60, SPLIT, SPLIT + TEN_ROWS, "", "x\x18o\x0ey"},
                      ResizeCase{"SmallerLosesTheLowerWindow", 10, 80, SPLIT + "\x18o", "", "z", "\x0ey"},
                      ResizeCase{"InAPrompt", 30, 70, SPLIT, SPLIT + TEN_ROWS, "\x18\x06some/file", "x"},
                      ResizeCase{"NarrowerThanAPrompt", 12, 14, "", "", "\x18\x06" "abcdefghijklmno", "\x08\x08"},
                      ResizeCase{"DuringASearch", 20, 50, "", "", "\x18sne 1", "2"}),
    [](const auto& info) { return std::string(info.param.name); });

// In a UTF-8 locale the message line comes back after a resize as it was
// written, wide characters whole and stray bytes escaped, cut where the
// new width ends it: the search echo of a pattern of an ideograph, an
// accented letter, a stray byte and an emoji, at widths that cut the
// ideograph, the escape and the emoji, then wider.
TEST(Resize, Utf8MessageLineMatchesAFreshStart) {
    std::string dir = tempdir();
    const std::string pattern = "\xe6\x97\xa5\xc3\xa9\xff\xf0\x9f\x98\x80";
    writefile(dir + "/f", "a" + pattern + "\n");
    auto utf8sized = [&](int rows, int cols) {
        SessionOptions o = sized(dir, rows, cols);
        o.utf8 = true;
        o.args.insert(o.args.begin(), "-s" + pattern);
        return o;
    };
    Session a(utf8sized(24, 80));
    ASSERT_TRUE(a.wait_contains(23, "[Read 1 line]")) << a.screen();
    a.send("\x18s\x13");
    ASSERT_TRUE(a.wait_contains(23, "]<META>: ")) << a.screen();
    for (auto [rows, cols] : {std::pair{12, 13}, std::pair{12, 17}, std::pair{12, 20}, std::pair{30, 100}}) {
        Session b(utf8sized(rows, cols));
        ASSERT_TRUE(b.wait_contains(rows - 1, "[Read")) << b.screen();
        b.send("\x18s\x13");
        a.resize(rows, cols);
        EXPECT_TRUE(same(a, b)) << rows << "x" << cols << " resized:\n" << a.screen() << "fresh:\n" << b.screen();
    }
    const std::string shown = "\xe6\x97\xa5\xc3\xa9\\377\xf0\x9f\x98\x80";
    EXPECT_EQ(a.row(29), "ISearch:  [" + shown + "]<META>: " + shown);
}

// Sizes one after another, small and large, while typing and inside
// prompts: the editor follows each (the test build checks every access to
// the screen images) and its text comes out as typed.
TEST(Resize, StormWhileTypingAndInPrompts) {
    std::string dir = tempdir();
    Session s(sized(dir, 24, 80));
    ASSERT_TRUE(s.wait_row(23, "[New file]")) << s.screen();
    const std::pair<int, int> sizes[] = {{2, 1},   {500, 1000}, {3, 10}, {1, 1},  {24, 2}, {60, 200},
                                         {2, 80},  {7, 33},     {200, 5}, {30, 90}, {4, 1}, {24, 80}};
    std::string expect;
    int round = 0;
    for (const auto& [rows, cols] : sizes) {
        std::string word = "w" + std::to_string(round++);
        s.send(word);
        s.resize(rows, cols);
        s.send("\x18\x06" "name");  // a prompt, resized inside, then given up
        s.resize(cols, rows);
        s.send("\x07\r");
        expect += word + "\n";
    }
    s.resize(24, 80);
    s.send("\x18\x17" "out\r");
    ASSERT_TRUE(s.wait_row(23, "[Wrote 13 lines]")) << s.screen();
    EXPECT_EQ(readfile(dir + "/out"), expect + "\n");
    s.send("\x18\x03");
    EXPECT_EQ(s.wait_exit(), 0);
}

}  // namespace
