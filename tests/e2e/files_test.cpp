#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

#include "e2e/session.h"

namespace {

// A session in `dir`, a fresh directory, holding the files given by name
// and text, all named on the command line.
SessionOptions withfiles(const std::string& dir, const std::vector<std::pair<std::string, std::string>>& files) {
    SessionOptions o;
    o.cwd = dir;
    for (const auto& [name, text] : files) {
        writefile(dir + "/" + name, text);
        o.args.push_back(name);
    }
    return o;
}

TEST(Files, FileArgumentIsReadShownAndSaved) {
    std::string dir = tempdir();
    Session s(withfiles(dir, {{"notes.txt", "alpha\nbeta\n"}}));
    ASSERT_TRUE(s.wait_row(0, "alpha")) << s.screen();
    EXPECT_EQ(s.row(1), "beta");
    EXPECT_EQ(s.row(23), "[Read 2 lines]");
    EXPECT_TRUE(s.wait_contains(22, "== notes.txt == File: notes.txt ="));
    s.send("X\x18\x13");
    ASSERT_TRUE(s.wait_row(23, "[Wrote 2 lines]")) << s.screen();
    EXPECT_EQ(readfile(dir + "/notes.txt"), "Xalpha\nbeta\n");
    s.send("\x18\x03");
    EXPECT_EQ(s.wait_exit(), 0);
}

TEST(Files, LaterFileArgumentsAreReadWhenFirstShown) {
    Session s(withfiles(tempdir(), {{"a", "first\n"}, {"b", "second\nthird"}}));
    ASSERT_TRUE(s.wait_row(0, "first")) << s.screen();
    s.send("\x18x");
    ASSERT_TRUE(s.wait_row(0, "second")) << s.screen();
    EXPECT_EQ(s.row(1), "third");
    EXPECT_TRUE(s.wait_row(23, "[Funny line at EOF, Read 2 lines]"));
    s.send("\x18\x03");
    EXPECT_EQ(s.wait_exit(), 0);
}

TEST(Files, QuickExitSavesEveryChangedBufferThenLeaves) {
    std::string dir = tempdir();
    Session s(withfiles(dir, {{"a", "one\n"}, {"b", "two\n"}}));
    ASSERT_TRUE(s.wait_row(0, "one")) << s.screen();
    s.send("1\x18x");
    ASSERT_TRUE(s.wait_row(0, "two")) << s.screen();
    s.send("2\x1bz");
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_EQ(readfile(dir + "/a"), "1one\n");
    EXPECT_EQ(readfile(dir + "/b"), "2two\n");
}

TEST(Files, UnreadableFileIsNotShownAsNew) {
    std::string dir = tempdir();
    SessionOptions o = withfiles(dir, {});
    o.args = {dir};
    Session s(o);
    EXPECT_TRUE(s.wait_row(23, "Cannot read file: Is a directory")) << s.screen();
}

// A session on the named file in `dir`, with its standard error in the file
// "stderr" there, for the ways the editor can be stopped from outside.
SessionOptions stoppable(const std::string& dir, const std::string& file) {
    SessionOptions o;
    o.cwd = dir;
    o.args = {file};
    o.stderr_file = "stderr";
    return o;
}

TEST(Files, TerminationSignalSavesChangedTextBesideItsFile) {
    std::string dir = tempdir();
    writefile(dir + "/f", "text\n");
    writefile(dir + "/f.save", "older\n");
    Session ed(stoppable(dir, "f"));
    ASSERT_TRUE(ed.wait_row(23, "[Read 1 line]")) << ed.screen();
    ed.send("new \x18" "3");
    ASSERT_TRUE(ed.wait_row(23, "[Key not bound]")) << ed.screen();
    ed.signal(SIGTERM);
    EXPECT_EQ(ed.wait_exit(), 1);
    EXPECT_EQ(readfile(dir + "/f.save.1"), "new text\n");
    EXPECT_EQ(readfile(dir + "/f.save"), "older\n");
    EXPECT_EQ(readfile(dir + "/f"), "text\n");
    EXPECT_EQ(readfile(dir + "/stderr"), "vedra: saved buffer f in f.save.1\n");
}

TEST(Files, LosingTheTerminalSavesChangedText) {
    std::string dir = tempdir();
    Session ed(stoppable(dir, "fresh"));
    ASSERT_TRUE(ed.wait_row(23, "[New file]")) << ed.screen();
    ed.send("unsaved\x18" "3");
    ASSERT_TRUE(ed.wait_row(23, "[Key not bound]")) << ed.screen();
    ed.hangup();
    EXPECT_EQ(ed.wait_exit(), 1);
    EXPECT_EQ(readfile(dir + "/fresh.save"), "unsaved\n");
    EXPECT_EQ(readfile(dir + "/stderr"), "vedra: saved buffer fresh in fresh.save\n");
}

TEST(Files, HangupWithNothingChangedSavesNothing) {
    std::string dir = tempdir();
    writefile(dir + "/f", "text\n");
    Session ed(stoppable(dir, "f"));
    ASSERT_TRUE(ed.wait_row(23, "[Read 1 line]")) << ed.screen();
    ed.signal(SIGHUP);
    EXPECT_EQ(ed.wait_exit(), 1);
    EXPECT_EQ(readfile(dir + "/stderr"), "");
    EXPECT_EQ(access((dir + "/f.save").c_str(), F_OK), -1);
}

}  // namespace
