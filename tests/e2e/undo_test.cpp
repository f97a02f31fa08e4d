// Undo and redo as typed at a real terminal: a word and a killed region
// taken back and put again, the mode line's change mark following, and the
// file saved after a redo.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>

#include "e2e/session.h"

namespace {

struct Setting {
    const char* term;
    const char* locale;
};

void PrintTo(const Setting& s, std::ostream* os) { *os << s.term << " in " << s.locale; }

class UndoSession : public ::testing::TestWithParam<Setting> {};

TEST_P(UndoSession, TypeKillUndoTwiceRedoSave) {
    std::string dir = tempdir();
    writefile(dir + "/notes", "alpha beta\ngamma\n");
    SessionOptions o;
    o.term = GetParam().term;
    o.env["LC_ALL"] = GetParam().locale;
    o.cwd = dir;
    o.args = {"notes"};
    Session s(o);
    ASSERT_TRUE(s.wait_row(23, "[Read 2 lines]")) << s.screen();
    s.send("word ");                          // one step of typing
    s.send("\x1b \x0e\x05\x17");              // mark, down, end of line, kill-region
    ASSERT_TRUE(s.wait_row(0, "word")) << s.screen();
    EXPECT_EQ(s.row(1), "");
    EXPECT_TRUE(s.wait_contains(22, "=* ")) << s.screen();
    s.send("\x1f");                           // undo: the region is back
    ASSERT_TRUE(s.wait_row(1, "gamma")) << s.screen();
    EXPECT_EQ(s.row(0), "word alpha beta");
    EXPECT_EQ(s.cursor(), std::make_pair(0, 5));
    s.send("\x18u");                          // undo again: the word goes, the text is the file's
    ASSERT_TRUE(s.wait_row(0, "alpha beta")) << s.screen();
    EXPECT_TRUE(s.wait_for([&] { return s.row(22).substr(0, 3) == "== "; })) << s.screen();
    EXPECT_EQ(s.cursor(), std::make_pair(0, 0));
    s.send("\x1b\x1f");                       // redo: the word is back
    ASSERT_TRUE(s.wait_row(0, "word alpha beta")) << s.screen();
    EXPECT_TRUE(s.wait_contains(22, "=* ")) << s.screen();
    EXPECT_EQ(s.cursor(), std::make_pair(0, 5));
    s.send("\x18\x13");
    ASSERT_TRUE(s.wait_row(23, "[Wrote 2 lines]")) << s.screen();
    EXPECT_EQ(readfile(dir + "/notes"), "word alpha beta\ngamma\n");
    s.send("\x18\x03");
    EXPECT_EQ(s.wait_exit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Terminals, UndoSession,
                         ::testing::Values(Setting{"xterm", "C"}, Setting{"xterm-256color", "C.UTF-8"},
                                           Setting{"vt100", "C"}, Setting{"linux", "C.UTF-8"}),
                         [](const auto& info) {
                             std::string name = std::string(info.param.term) + "_" + info.param.locale;
                             for (char& c : name)
                                 if (c == '-' || c == '.')
                                     c = '_';
                             return name;
                         });

}  // namespace
