// Never losing work: recovery data after kill -9, its files private, gone
// after a save or a normal exit; a second editor on a file being edited;
// files changed on disk by another program, at the save and while editing;
// the position of dot kept between sessions. In C and C.UTF-8.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "e2e/session.h"

namespace {

const std::string SAVE = "\x18\x13";  // control-X control-S
const std::string QUIT = "\x18\x03";  // control-X control-C

// A home, a working directory with a file in it, and sessions started on
// them one after another, as a user starts the editor again.
class Recovery : public ::testing::TestWithParam<bool> {
protected:
    std::string home = tempdir();
    std::string state = tempdir();
    std::string cwd = tempdir();
    std::string statedir() const { return state + "/vedra"; }
    std::string file(const std::string& name) const { return cwd + "/" + name; }

    SessionOptions options(std::vector<std::string> args) const {
        SessionOptions o;
        o.home = home;
        o.state = state;
        o.cwd = cwd;
        o.utf8 = GetParam();
        o.args = std::move(args);
        return o;
    }
    // The recovery files, temporary ones left out.
    std::vector<std::string> recoveryfiles() const {
        std::vector<std::string> found;
        for (const std::string& e : entries(statedir()))
            if (e != "positions" && e[0] != '.')
                found.push_back(e);
        return found;
    }
    // The bytes of all recovery files, while no copy is being made: -1
    // while one is.
    long recoverysize() const {
        long size = 0;
        for (const std::string& e : entries(statedir())) {
            struct stat st;
            if (e[0] == '.')
                return -1;
            if (e != "positions" && stat((statedir() + "/" + e).c_str(), &st) == 0)
                size += st.st_size;
        }
        return size;
    }
    // Sends keys, then waits for the write of recovery data that they
    // make, at most a few seconds.
    bool sendwritten(Session& s, const std::string& keys) {
        long was = recoverysize();
        s.send(keys);
        return s.wait_for([&] { long now = recoverysize(); return now >= 0 && now != was; }, 4000);
    }
    void killed(Session& s) {
        s.signal(SIGKILL);
        s.wait_exit();
    }
};

std::string utf8text(bool utf8) { return utf8 ? "caf\xc3\xa9" : "cafe"; }

TEST_P(Recovery, KilledEditorsChangesComeBackOnYes) {
    writefile(file("notes.txt"), "one\ntwo\nthree\n");
    {
        Session s(options({"notes.txt"}));
        ASSERT_TRUE(s.wait_row(23, "[Read 3 lines]")) << s.screen();
        ASSERT_TRUE(sendwritten(s, "\x0e" + utf8text(GetParam()) + " ")) << s.screen();  // line 2: "café two"
        ASSERT_TRUE(sendwritten(s, "\x1b>end")) << s.screen();  // after the first write: a new last line
        killed(s);
    }
    struct stat st;
    ASSERT_EQ(stat(statedir().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    std::vector<std::string> files = recoveryfiles();
    ASSERT_EQ(files.size(), 1u);
    ASSERT_EQ(stat((statedir() + "/" + files[0]).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_NE(files[0].find("notes.txt"), std::string::npos) << files[0];

    Session again(options({"notes.txt"}));
    ASSERT_TRUE(again.wait_for([&] { return again.row(23).find("Recover changes to notes.txt from ") == 0; }))
        << again.screen();
    EXPECT_NE(again.row(23).find(" [y/n]?"), std::string::npos) << again.row(23);
    again.send("y");
    ASSERT_TRUE(again.wait_row(23, "[Recovered notes.txt]")) << again.screen();
    ASSERT_TRUE(again.wait_row(3, "end")) << again.screen();
    EXPECT_EQ(again.row(1), utf8text(GetParam()) + " two");
    EXPECT_EQ(again.row(22).substr(0, 2), "=*") << "marked changed";
    EXPECT_EQ(again.cursor(), std::make_pair(3, 3)) << "dot where it was";
    EXPECT_EQ(readfile(file("notes.txt")), "one\ntwo\nthree\n") << "the file waits for a save";
    again.send(SAVE);
    ASSERT_TRUE(again.wait_row(23, "[Wrote 4 lines]")) << again.screen();
    EXPECT_EQ(readfile(file("notes.txt")), "one\n" + utf8text(GetParam()) + " two\nthree\nend\n");
    EXPECT_TRUE(again.wait_for([&] { return recoveryfiles().empty(); }));
    again.send(QUIT);
    EXPECT_EQ(again.wait_exit(), 0);
}

// "n" reads the file as it is and keeps the data for later; a later
// session asks again; saving the buffer removes it.
TEST_P(Recovery, NoKeepsTheDataUntilASave) {
    writefile(file("a.txt"), "alpha\n");
    {
        Session s(options({"a.txt"}));
        ASSERT_TRUE(s.wait_row(23, "[Read 1 line]")) << s.screen();
        ASSERT_TRUE(sendwritten(s, "lost ")) << s.screen();
        killed(s);
    }
    for (int session = 0; session < 2; ++session) {
        Session s(options({"a.txt"}));
        ASSERT_TRUE(s.wait_for([&] { return s.row(23).find("Recover changes to a.txt") == 0; })) << s.screen();
        s.send("n");
        ASSERT_TRUE(s.wait_drawn()) << s.screen();
        EXPECT_EQ(s.row(0), "alpha");
        EXPECT_EQ(recoveryfiles().size(), 1u);
        if (session == 0) {
            s.send(QUIT);
            EXPECT_EQ(s.wait_exit(), 0);
            continue;
        }
        s.send("new " + SAVE);
        ASSERT_TRUE(s.wait_row(23, "[Wrote 1 line]")) << s.screen();
        EXPECT_TRUE(s.wait_for([&] { return recoveryfiles().empty(); })) << "the save removes the data kept for later";
        s.send(QUIT);
        EXPECT_EQ(s.wait_exit(), 0);
    }
}

// Recovery data goes after a save, after a normal exit, and after leaving
// with the changes discarded; an unchanged buffer never has any.
TEST_P(Recovery, NothingIsLeftAfterSaveExitOrDiscard) {
    struct Case {
        const char* what;
        std::string keys;  // after the change, once the data is there
        int status;        // the editor's exit status: 1 when changes were left
    } cases[] = {
        {"save then exit", SAVE + QUIT, 0},
        {"leave anyway", QUIT + "y", 1},
        {"exit with an argument, changes discarded", "\x1b" "1" + QUIT, 1},
        {"quick exit", "\x1bz", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writefile(file("f.txt"), "text\n");
        Session s(options({"f.txt"}));
        ASSERT_TRUE(s.wait_row(23, "[Read 1 line]")) << s.screen();
        s.wait_for([] { return false; }, 1200);  // the pause after which data would come
        EXPECT_TRUE(recoveryfiles().empty()) << "no changes, no data";
        ASSERT_TRUE(sendwritten(s, "x")) << s.screen();
        s.send(c.keys);
        EXPECT_EQ(s.wait_exit(), c.status) << s.screen();
        EXPECT_TRUE(recoveryfiles().empty());
    }
}

// A second editor on a file with unsaved changes in the first opens it in
// VIEW mode; two editors on a file that neither changed hear nothing.
TEST_P(Recovery, SecondEditorOnAFileBeingEditedViews) {
    writefile(file("shared.txt"), "shared\n");
    Session first(options({"shared.txt"}));
    ASSERT_TRUE(first.wait_row(23, "[Read 1 line]")) << first.screen();
    Session quiet(options({"shared.txt"}));
    ASSERT_TRUE(quiet.wait_row(23, "[Read 1 line]")) << quiet.screen();
    ASSERT_TRUE(sendwritten(first, "mine ")) << first.screen();
    Session second(options({"shared.txt"}));
    std::string said = "[shared.txt is being edited by process " + std::to_string(first.pid()) + ": opened in VIEW mode]";
    ASSERT_TRUE(second.wait_row(23, said)) << second.screen();
    ASSERT_TRUE(second.wait_contains(22, "(VIEW)")) << second.screen();
    second.send("x");
    ASSERT_TRUE(second.wait_row(23, "[Key illegal in VIEW mode]")) << second.screen();
    second.send("\x18\rview\r");  // delete-mode: the user may take VIEW off
    EXPECT_TRUE(second.wait_contains(22, "VedraWrite " VEDRA_VERSION " ()")) << second.screen();
}

// A file changed on disk by another program since it was read: the save
// asks, "n" writes nothing, "y" overwrites; a touch that changes nothing
// asks nothing; a file deleted meanwhile is written without a question.
TEST_P(Recovery, SaveOverAFileChangedOnDiskAsks) {
    writefile(file("d.txt"), "disk\n");
    Session s(options({"d.txt"}));
    ASSERT_TRUE(s.wait_row(23, "[Read 1 line]")) << s.screen();
    s.send("mine ");
    writefile(file("d.txt"), "theirs\n");
    s.send(SAVE);
    ASSERT_TRUE(s.wait_row(23, "File changed on disk since it was read; overwrite it [y/n]?")) << s.screen();
    s.send("n");
    ASSERT_TRUE(s.wait_row(23, "[Not written]")) << s.screen();
    EXPECT_EQ(readfile(file("d.txt")), "theirs\n");
    EXPECT_EQ(s.row(22).substr(0, 2), "=*") << "still changed";
    s.send(SAVE);
    ASSERT_TRUE(s.wait_row(23, "File changed on disk since it was read; overwrite it [y/n]?")) << s.screen();
    s.send("y");
    ASSERT_TRUE(s.wait_row(23, "[Wrote 1 line]")) << s.screen();
    EXPECT_EQ(readfile(file("d.txt")), "mine disk\n");

    struct timespec later[2] = {{0, UTIME_OMIT}, {0, 0}};
    clock_gettime(CLOCK_REALTIME, &later[1]);
    later[1].tv_sec += 5;
    ASSERT_EQ(utimensat(AT_FDCWD, file("d.txt").c_str(), later, 0), 0);  // touched, not changed
    for (const char* typed : {"2 ", "3 "}) {
        s.send(typed);
        ASSERT_TRUE(s.wait_for([&] { return s.row(22).substr(0, 2) == "=*"; })) << s.screen();
        s.send(SAVE);
        ASSERT_TRUE(s.wait_for([&] { return s.row(22).substr(0, 2) == "=="; })) << s.screen();
        EXPECT_TRUE(s.wait_row(23, "[Wrote 1 line]")) << "no question: " << s.screen();
        if (std::string(typed) == "2 ")
            unlink(file("d.txt").c_str());  // then deleted
    }
    EXPECT_EQ(readfile(file("d.txt")), "mine 2 3 disk\n") << "written again";
}

// An unchanged buffer whose file another program changed is read again in
// the pause after a second, and after a shell command; dot stays on its
// line and column; undo takes the reading back. A changed buffer is left,
// with a message.
TEST_P(Recovery, UnchangedBufferIsReadAgain) {
    writefile(file("r.txt"), "one\ntwo\nthree\n");
    Session s(options({"r.txt"}));
    ASSERT_TRUE(s.wait_row(23, "[Read 3 lines]")) << s.screen();
    s.send("\x0e\x06\x06");  // line 2, column 2
    ASSERT_TRUE(s.wait_for([&] { return s.cursor() == std::make_pair(1, 2); })) << s.screen();
    writefile(file("r.txt"), "ONE\nTWO\nTHREE\nFOUR\n");
    ASSERT_TRUE(s.wait_row(23, "[Reread r.txt: changed on disk]")) << s.screen();
    ASSERT_TRUE(s.wait_row(3, "FOUR")) << s.screen();
    EXPECT_EQ(s.cursor(), std::make_pair(1, 2));
    EXPECT_EQ(s.row(22).substr(0, 2), "==") << "the text is the file's";
    s.send("\x1f");  // undo
    ASSERT_TRUE(s.wait_row(0, "one")) << s.screen();
    s.send("\x1b\x1f");  // redo
    ASSERT_TRUE(s.wait_row(0, "ONE")) << s.screen();
    s.send("\x18!echo five >> r.txt\r");
    ASSERT_TRUE(s.wait_for([&] { return s.screen().find("[End]") != std::string::npos; })) << s.screen();
    s.send("\r");
    ASSERT_TRUE(s.wait_row(4, "five")) << s.screen();
    s.send("x");
    writefile(file("r.txt"), "gone\n");
    ASSERT_TRUE(s.wait_row(23, "[r.txt changed on disk since it was read]")) << s.screen();
    EXPECT_EQ(s.row(0), "ONE") << "the changed buffer stays as it is";
}

// Reading a file puts dot where it was when the file's buffer was last
// left; -g goes where it says; a line past the end puts dot at the end.
TEST_P(Recovery, PositionsAreKeptBetweenSessions) {
    std::string text;
    for (int i = 1; i <= 50; ++i)
        text += "line " + std::to_string(i) + "\n";
    writefile(file("p.txt"), text);
    {
        Session s(options({"p.txt"}));
        ASSERT_TRUE(s.wait_row(23, "[Read 50 lines]")) << s.screen();
        s.send("\x1b" "12\x0e\x06\x06\x06" + QUIT);  // line 13, column 3
        EXPECT_EQ(s.wait_exit(), 0);
    }
    struct stat st;
    ASSERT_EQ(stat((statedir() + "/positions").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    {
        Session s(options({"p.txt"}));
        ASSERT_TRUE(s.wait_row(23, "[Read 50 lines]")) << s.screen();
        s.send("\x18=");  // where is dot
        ASSERT_TRUE(s.wait_contains(23, "Line 13/")) << s.screen();
        s.send(QUIT);
        EXPECT_EQ(s.wait_exit(), 0);
    }
    {
        Session s(options({"-g40", "p.txt"}));
        ASSERT_TRUE(s.wait_drawn()) << s.screen();
        s.send("\x18=");
        ASSERT_TRUE(s.wait_contains(23, "Line 40/")) << s.screen();
        s.send(QUIT);
        EXPECT_EQ(s.wait_exit(), 0);
    }
    writefile(file("p.txt"), "short\n");
    Session s(options({"p.txt"}));
    ASSERT_TRUE(s.wait_row(23, "[Read 1 line]")) << s.screen();
    s.send("\x18=");
    ASSERT_TRUE(s.wait_contains(23, "Line 2/")) << s.screen();
}

// In restricted mode no question is asked and the data is kept; reading a
// file beside which a newer emergency save lies says so.
TEST_P(Recovery, RestrictedModeKeepsTheDataAndANewerSaveIsTold) {
    writefile(file("e.txt"), "old\n");
    {
        Session s(options({"e.txt"}));
        ASSERT_TRUE(s.wait_row(23, "[Read 1 line]")) << s.screen();
        ASSERT_TRUE(sendwritten(s, "kept ")) << s.screen();
        killed(s);
    }
    {
        Session s(options({"-r", "e.txt"}));
        ASSERT_TRUE(s.wait_row(23, "[Read 1 line]")) << s.screen();
        EXPECT_TRUE(s.wait_row(0, "old")) << "the file as it is: " << s.screen();
        EXPECT_EQ(recoveryfiles().size(), 1u);
        s.send(QUIT);
        EXPECT_EQ(s.wait_exit(), 0);
    }
    EXPECT_EQ(recoveryfiles().size(), 1u) << "kept for later";
    writefile(file("f.txt"), "file\n");
    struct timespec older[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, file("f.txt").c_str(), older, 0), 0);
    writefile(file("f.txt.save"), "saved\n");
    Session s(options({"f.txt"}));
    ASSERT_TRUE(s.wait_row(23, "[f.txt.save from an emergency save is newer than f.txt]")) << s.screen();
}

// Recovery data that cannot be written (the file size limit is reached)
// leaves the editor working, and says so.
TEST_P(Recovery, AFullDiskIsToldAndTheEditorWorksOn) {
    std::string big(3000, 'b');
    writefile(file("big.txt"), big + "\n");
    SessionOptions o = options({"big.txt"});
    o.before_exec = [] {
        struct rlimit limit {2000, 2000};
        setrlimit(RLIMIT_FSIZE, &limit);
    };
    Session s(o);
    ASSERT_TRUE(s.wait_row(23, "[Read 1 line]")) << s.screen();
    s.send("x");
    ASSERT_TRUE(s.wait_row(23, "[Cannot write recovery data: File too large]", 4000)) << s.screen();
    s.send("y");
    ASSERT_TRUE(s.wait_for([&] { return s.row(0).substr(0, 3) == "xyb"; })) << s.screen();
    s.send(QUIT + "y");
    EXPECT_EQ(s.wait_exit(), 1);
}

INSTANTIATE_TEST_SUITE_P(Locales, Recovery, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "C_UTF_8" : "C"; });

}  // namespace
