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

// A session in the setting on the file `name` of `dir`, holding `text`.
SessionOptions onfile(const Setting& setting, const std::string& dir, const std::string& name, const std::string& text) {
    writefile(dir + "/" + name, text);
    SessionOptions o;
    o.term = setting.term;
    o.env["LC_ALL"] = setting.locale;
    o.cwd = dir;
    o.args = {name};
    return o;
}

class UndoSession : public ::testing::TestWithParam<Setting> {};

TEST_P(UndoSession, TypeKillUndoTwiceRedoSave) {
    std::string dir = tempdir();
    Session s(onfile(GetParam(), dir, "notes", "alpha beta\ngamma\n"));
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

// Commands at the end of the buffer, macros that delete its last empty
// line, commands that change nothing and a bound past 32 bits: each ends
// with the text of the file and the mode line saying unchanged, so that
// leaving asks nothing.
struct BackToTheFile {
    const char* what;
    std::string file;     // what the file holds
    std::string keys;     // typed after it is read
    std::string message;  // on the message line then
};

class UndoBackToTheFile : public ::testing::TestWithParam<Setting> {};

TEST_P(UndoBackToTheFile, TextAndMarkAgree) {
    const BackToTheFile cases[] = {
        {"replace from the end", "foo one\nfoo two\n", "\x1b>\x1br" "foo\x1b" "bar\x1b", "0 substitutions"},
        {"search from the end", "Hello\nworld\n", "\x1b>\x1f\x13o\x1b\x1b<#\x1f", ""},
        {"macro four times", "abc\n", "\x18(\r\x1b" "16\x04\x18)4\x18" "e\x1b" "20\x1f", "[Nothing to undo]"},
        {"macro on an empty file", "", "\x18(\r\x1b" "d~\x18)\x18" "e\x1b" "20\x1f", "[Nothing to undo]"},
        {"insert a missing file", "abc\n", "\x18\x09" "missing\r", "[No such file]"},
        {"delete at the end", "abc\n", "\x1b>\x08", ""},
        {"a bound past 32 bits", "abc\n", "\x18" "a$undosize\r4294967296\rxy\x1f", ""},
    };
    for (const BackToTheFile& c : cases) {
        SCOPED_TRACE(c.what);
        std::string dir = tempdir();
        Session s(onfile(GetParam(), dir, "f", c.file));
        ASSERT_TRUE(s.wait_contains(23, c.file.empty() ? "[Read 0 line]" : "[Read")) << s.screen();
        s.send(c.keys);
        if (!c.message.empty()) {
            EXPECT_TRUE(s.wait_row(23, c.message)) << s.screen();
        }
        ASSERT_TRUE(s.wait_drawn()) << s.screen();
        EXPECT_NE(s.row(23), "[Undo history does not fit the text]");
        EXPECT_EQ(s.row(0), c.file.substr(0, c.file.find('\n'))) << s.screen();
        EXPECT_TRUE(s.wait_for([&] { return s.row(22).substr(0, 3) == "== "; })) << s.screen();
        s.send("\x18\x03");
        EXPECT_EQ(s.wait_exit(), 0) << "leaving asked: " << s.screen();
        EXPECT_EQ(readfile(dir + "/f"), c.file);
    }
}

INSTANTIATE_TEST_SUITE_P(Terminals, UndoBackToTheFile,
                         ::testing::Values(Setting{"xterm", "C"}, Setting{"xterm", "C.UTF-8"}),
                         [](const auto& info) { return std::string(info.param.locale[1] == '.' ? "Utf8" : "C"); });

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
