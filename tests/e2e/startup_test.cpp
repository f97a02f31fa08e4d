#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "e2e/session.h"

namespace {

// The mode line of an unchanged main buffer, filled with = up to cols; resize would also cut a
// longer text.
std::string modeline_main(int cols) {
    std::string s = "== VedraWrite " VEDRA_VERSION " () == main ==";
    s.resize(cols, '=');
    return s;
}

TEST(Startup, ShowsOneWindowModeLineAndLeaves) {
    Session s;
    ASSERT_TRUE(s.wait_row(22, modeline_main(80))) << s.screen();
    for (int c = 0; c < 80; ++c)
        EXPECT_TRUE(s.reverse(22, c)) << "column " << c;
    EXPECT_FALSE(s.reverse(0, 0));
    EXPECT_EQ(s.cursor(), std::make_pair(0, 0));
    s.send("hello");
    ASSERT_TRUE(s.wait_row(0, "hello")) << s.screen();
    std::string changed = "=* VedraWrite " VEDRA_VERSION " () == main ";
    changed.resize(80, '=');
    EXPECT_TRUE(s.wait_row(22, changed));
    s.send("\x18\x03");
    ASSERT_TRUE(s.wait_contains(23, "Modified buffers exist. Leave anyway [y/n]?")) << s.screen();
    s.send("y");
    EXPECT_EQ(s.wait_exit(), 1);  // the typed text is left unsaved
}

// The permissions are set after writing because the file must exist by then; without the execute
// bit the script could not be started by its path.
void writescript(const std::string& path, std::string_view text) {
    writefile(path, text);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// scripts/run called from another directory builds in its own repository
// and starts the editor where it was called, with the arguments as given.
// The repository is a stand-in: the script itself, a deps step and a cmake
// that only note how they were called, and the built editor in
// build/release.
TEST(Startup, RunScriptEditsTheCallersFile) {
    std::string repo = tempdir(), bin = tempdir(), caller = tempdir();
    std::filesystem::create_directories(repo + "/scripts");
    std::filesystem::create_directories(repo + "/build/release");
    writescript(repo + "/scripts/run", readfile(VEDRA_SOURCE_DIR "/scripts/run"));
    std::string log = bin + "/calls";
    writescript(repo + "/scripts/deps", "#!/bin/sh\necho deps >>" + log + "\n");
    writescript(bin + "/cmake", "#!/bin/sh\necho \"cmake $*\" >>" + log + "\n");
    std::filesystem::create_symlink(VEDRA_BINARY, repo + "/build/release/vedra");
    writefile(caller + "/my notes.txt", "caller line 1\ncaller line 2\n");
    // A decoy of the same name: an editor started in the repository would show this text on row 0
    // instead of the caller's.
    writefile(repo + "/my notes.txt", "repository notes\n");

    SessionOptions o;
    o.program = repo + "/scripts/run";
    o.cwd = caller;
    o.args = {"-g2", "my notes.txt"};
    // bin comes first so that the logging cmake is found before an installed one.
    o.env["PATH"] = bin + ":/usr/bin:/bin";
    Session s(o);
    ASSERT_TRUE(s.wait_row(0, "caller line 1")) << s.screen();
    EXPECT_TRUE(s.wait_contains(22, "== my notes.txt == File: my notes.txt ==")) << s.screen();
    EXPECT_TRUE(s.wait_for([&] { return s.cursor() == std::make_pair(1, 0); })) << s.screen();
    s.send("X\x18\x13");
    ASSERT_TRUE(s.wait_row(23, "[Wrote 2 lines]")) << s.screen();
    EXPECT_EQ(readfile(caller + "/my notes.txt"), "caller line 1\nXcaller line 2\n");
    EXPECT_EQ(readfile(repo + "/my notes.txt"), "repository notes\n");
    std::string build = repo + "/build/release";
    std::string calls = "deps\ncmake -S " + repo + " -B " + build + " -DCMAKE_BUILD_TYPE=Release\ncmake --build " +
                        build + " -j";
    // Only the start of the log is compared, which fixes the order deps, configure, build but
    // leaves open what follows -j.
    EXPECT_EQ(readfile(log).substr(0, calls.size()), calls);
    s.send("\x18\x03");
    EXPECT_EQ(s.wait_exit(), 0);
}

// The name is shown, never sent: its control bytes cannot clear the screen.
TEST(Startup, UnknownTerminalTypeExitsWithStatus1) {
    for (auto [term, shown] : {std::pair{"no-such-terminal", "no-such-terminal"},
                               {"x\x1b[2J\x1b[31m", "x^[[2J^[[31m"}}) {
        SessionOptions o;
        o.term = term;
        Session s(o);
        EXPECT_EQ(s.wait_exit(), 1);
        EXPECT_EQ(s.row(0), std::string("Unknown terminal type ") + shown + "!");
    }
}

}  // namespace
