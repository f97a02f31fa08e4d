// The command line as other programs use it: a position before a file,
// "--" before names that look like options, "-" for standard input; and
// the editor as the one git starts on a commit message, its exit status
// telling git whether to go on.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <unistd.h>
#include <utility>

#include "e2e/session.h"

namespace {

#define E_ACUTE "\xc3\xa9"
#define NICHI "\xe6\x97\xa5"  // CJK ideographs, two columns wide
#define HON "\xe6\x9c\xac"

const int MSG = 23;  // the message line of a 24-row screen

bool cursorat(Session& s, int row, int col) {
    return s.wait_for([&] { return s.cursor() == std::make_pair(row, col); });
}

class ArgsByLocale : public ::testing::TestWithParam<bool> {};

std::string localename(const ::testing::TestParamInfo<bool>& info) { return info.param ? "Utf8" : "C"; }

// The column of "+LINE:COLUMN" is a display column: in C.UTF-8 an
// ideograph takes two, in the C locale each of its bytes its own.
TEST_P(ArgsByLocale, PositionBeforeTheFile) {
    SessionOptions o;
    o.utf8 = GetParam();
    o.cwd = tempdir();
    writefile(o.cwd + "/f.txt", "one\n" NICHI HON "x\nthree\n");
    o.args = {"+2:5", "f.txt"};
    Session s(o);
    ASSERT_TRUE(s.wait_contains(22, "File: f.txt")) << s.screen();
    EXPECT_TRUE(cursorat(s, 1, o.utf8 ? 4 : 5)) << s.screen();
    s.send("\x18=");
    EXPECT_TRUE(s.wait_contains(MSG, "Line 2/4")) << s.screen();
}

// Text piped in is a buffer of its own, marked changed, and the keys come
// from the terminal; written to a file, it leaves nothing unsaved.
TEST_P(ArgsByLocale, StandardInputIntoABuffer) {
    SessionOptions o;
    o.utf8 = GetParam();
    o.program = "/bin/sh";
    o.args = {"-c", "printf 'caf\\303\\251\\nbeta\\n' | " VEDRA_BINARY " -"};
    Session s(o);
    ASSERT_TRUE(s.wait_contains(22, "== stdin ==")) << s.screen();
    EXPECT_EQ(s.row(22).substr(0, 2), "=*");
    EXPECT_EQ(s.row(0), o.utf8 ? "caf" E_ACUTE : "cafC)");
    EXPECT_EQ(s.row(1), "beta");
    EXPECT_EQ(s.row(MSG), "[Read 2 lines]");
    s.send("\x0e" "x\x18\x17out.txt\r");
    ASSERT_TRUE(s.wait_row(MSG, "[Wrote 2 lines]")) << s.screen();
    EXPECT_EQ(readfile(s.cwd() + "/out.txt"), "caf" E_ACUTE "\nxbeta\n");
    s.send("\x18\x03");
    EXPECT_EQ(s.wait_exit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Locales, ArgsByLocale, ::testing::Values(false, true), localename);

TEST(CommandLine, StandardInputLeftUnsavedGivesStatusOne) {
    SessionOptions o;
    o.program = "/bin/sh";
    o.args = {"-c", "echo piped | " VEDRA_BINARY " a.txt -"};
    Session s(o);
    ASSERT_TRUE(s.wait_contains(22, "== a.txt ==")) << s.screen();
    s.send("\x18x");
    ASSERT_TRUE(s.wait_row(0, "piped")) << s.screen();
    EXPECT_NE(s.row(22).find("== stdin =="), std::string::npos) << s.screen();
    s.send("\x18\x03");
    ASSERT_TRUE(s.wait_row(MSG, "Modified buffers exist. Leave anyway [y/n]?")) << s.screen();
    s.send("y");
    EXPECT_EQ(s.wait_exit(), 1);
}

// The first word of a process's command line.
std::string programof(int pid) {
    std::string line = readfile("/proc/" + std::to_string(pid) + "/cmdline");
    return line.substr(0, line.find('\0'));
}

// A pipe whose writer never closes (the editor itself holds it) keeps the
// editor reading before its screen starts, the terminal in its own modes,
// where the interrupt key still ends it: it is not stuck on the pipe.
TEST(CommandLine, InterruptWhileStandardInputIsReadEndsTheEditor) {
    SessionOptions o;
    o.args = {"-"};
    o.before_exec = [] {
        int p[2];
        if (pipe(p) != 0 || write(p[1], "early\n", 6) != 6)
            _exit(126);
        dup2(p[0], 0);
        close(p[0]);
    };
    Session s(o);
    EXPECT_TRUE(s.wait_for([&] { return programof(s.pid()) == VEDRA_BINARY && stateof(s.pid()) == 'S'; }));
    EXPECT_TRUE(s.cooked());
    EXPECT_EQ(s.output().find('\x1b'), std::string::npos) << "the screen started before the input ended";
    s.send("\x03");
    EXPECT_EQ(s.wait_exit(), 128 + SIGINT);
}

// After "--" a name that looks like an option or a position is a file's.
TEST(CommandLine, DashDashBeforeFileNames) {
    SessionOptions o;
    o.cwd = tempdir();
    writefile(o.cwd + "/--help", "not the usage\n");
    writefile(o.cwd + "/+2", "plus two\n");
    o.args = {"--", "--help", "+2"};
    Session s(o);
    ASSERT_TRUE(s.wait_row(0, "not the usage")) << s.screen();
    EXPECT_TRUE(s.wait_contains(22, "== --help == File: --help")) << s.screen();
    s.send("\x18x");
    EXPECT_TRUE(s.wait_row(0, "plus two")) << s.screen();
}

// A repository of its own, git and the editor finding no configuration
// but the test's: HOME and the XDG directories are fresh.
SessionOptions ingit(const std::string& repo, const std::string& script) {
    SessionOptions o;
    o.cwd = repo;
    o.program = "/bin/sh";
    o.args = {"-c", script};
    std::string xdg = tempdir();
    o.env = {{"GIT_EDITOR", VEDRA_BINARY},
             {"GIT_CONFIG_NOSYSTEM", "1"},
             {"GIT_AUTHOR_NAME", "Tester"},
             {"GIT_AUTHOR_EMAIL", "tester@example.org"},
             {"GIT_COMMITTER_NAME", "Tester"},
             {"GIT_COMMITTER_EMAIL", "tester@example.org"},
             {"XDG_CONFIG_HOME", xdg + "/config"},
             {"XDG_STATE_HOME", xdg + "/state"},
             {"XDG_DATA_HOME", xdg + "/data"},
             {"XDG_CACHE_HOME", xdg + "/cache"}};
    return o;
}

// The subjects of the repository's commits, newest first.
std::string subjects(const std::string& repo) {
    Session log(ingit(repo, "git log --format=%s > log.txt 2>&1"));
    log.wait_exit();
    return readfile(repo + "/log.txt");
}

// git commit waits for the editor on the message file: saved and left (or
// saved by quick-exit) the commit is made; left with the message unsaved,
// the editor's status 1 makes git give the commit up.
TEST(CommandLine, AsGitsEditor) {
    std::string repo = tempdir();
    struct Case {
        const char* keys;  // typed into the message; the editor is left by them
        int status;        // git's exit status
        const char* log;   // the commit subjects afterwards
    } cases[] = {
        {"First commit\x18\x13\x18\x03", 0, "First commit\n"},
        {"Half written\x18\x03y", 1, "First commit\n"},
        {"Second, by quick-exit\x1bz", 0, "Second, by quick-exit\nFirst commit\n"},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string setup = n == 0 ? "git init -q . && " : "";
        std::string script = setup + "echo " + std::to_string(n++) + " > file && git add file && git commit -q";
        Session s(ingit(repo, script));
        ASSERT_TRUE(s.wait_contains(22, "COMMIT_EDITMSG")) << s.screen();
        s.send(c.keys);
        EXPECT_EQ(s.wait_exit(), c.status) << c.keys << "\n" << s.screen();
        EXPECT_EQ(subjects(repo), c.log) << c.keys;
    }
}

}  // namespace
