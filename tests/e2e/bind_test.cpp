// Key bindings, help and start-up files, seen from the terminal.
#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

#include "e2e/session.h"

namespace {

const int MSG = 23;  // the message line of a 24-row screen

std::string modeline(const std::string& name) {
    std::string s = "== VedraWrite " VEDRA_VERSION " () == " + name + " ";
    s.resize(80, '=');
    return s;
}

// A session that has drawn its first screen.
void ready(Session& s) { ASSERT_TRUE(s.wait_contains(22, "VedraWrite " VEDRA_VERSION)) << s.screen(); }

// Options with an empty directory as the only PATH element, so that no
// file of the machine's is found along it.
SessionOptions emptypath() {
    SessionOptions o;
    o.env["PATH"] = tempdir();
    return o;
}

TEST(Bind, DescribeKeyNamesTheCommand) {
    Session s;
    ready(s);
    struct Case {
        const char* keys;
        const char* shown;
    } cases[] = {
        {"\x18\x06", ": describe-key ^X^F find-file"},
        {"\x1b\x16", ": describe-key M-^V [Bad binding]"},
        {"\x18" "3", ": describe-key ^X3 Not Bound"},
        {"\x1b" "f", ": describe-key M-F next-word"},
    };
    for (const Case& c : cases) {
        s.send(std::string("\x18?") + c.keys);
        EXPECT_TRUE(s.wait_row(MSG, c.shown)) << s.screen();
    }
}

TEST(Bind, BindAndUnbindFromTheKeyboard) {
    Session s;
    ready(s);
    s.send("one\rtwo\rthree\x1b<");
    ASSERT_TRUE(s.wait_row(2, "three")) << s.screen();
    s.send("\x1bkgoto-line\r\x18g");
    ASSERT_TRUE(s.wait_row(MSG, ": bind-to-key goto-line ^XG")) << s.screen();
    s.send("\x18g");
    ASSERT_TRUE(s.wait_row(MSG, "Line to GOTO:")) << s.screen();
    s.send("3\r");
    ASSERT_TRUE(s.wait_for([&] { return s.cursor() == std::make_pair(2, 0); })) << s.screen();
    s.send("\x1b\x0b\x18g");
    ASSERT_TRUE(s.wait_row(MSG, ": unbind-key ^XG")) << s.screen();
    s.send("\x18g");
    EXPECT_TRUE(s.wait_row(MSG, "[Key not bound]")) << s.screen();
    s.send("\x1b\x0b\x18g");
    EXPECT_TRUE(s.wait_row(MSG, "[Key not bound]")) << s.screen();
    s.send("\x1bkno-such-command\r");
    EXPECT_TRUE(s.wait_row(MSG, "[No such function]")) << s.screen();
}

TEST(Bind, StartupFileInHomeBindsAndUnbinds) {
    SessionOptions o;
    o.home = tempdir();
    writefile(o.home + "/vedra.rc",
              "; bind and unbind\n"
              "bind-to-key insert-string ^XI\n"
              "unbind-key ^T\n"
              "bind-to-key set-mark \"M- \"\n");
    Session s(o);
    ready(s);
    s.send("\x18i" "abc\x1b");
    ASSERT_TRUE(s.wait_row(0, "abc")) << s.screen();
    s.send("\x14");
    EXPECT_TRUE(s.wait_row(MSG, "[Key not bound]")) << s.screen();
    EXPECT_EQ(s.row(0), "abc");
    s.send("\x18?\x1b ");
    EXPECT_TRUE(s.wait_row(MSG, ": describe-key M-  set-mark")) << s.screen();
}

TEST(Bind, RebindingMetaPrefix) {
    Session s;
    ready(s);
    s.send("\x1bkmeta-prefix\r\x01");
    ASSERT_TRUE(s.wait_row(MSG, ": bind-to-key meta-prefix ^A")) << s.screen();
    s.send("hello world\x01" "b");  // control-A B: previous-word
    ASSERT_TRUE(s.wait_for([&] { return s.cursor() == std::make_pair(0, 6); })) << s.screen();
    s.send("\x01xend-of-line\r");  // control-A X: execute-named-command
    ASSERT_TRUE(s.wait_for([&] { return s.cursor() == std::make_pair(0, 11); })) << s.screen();
    s.send("\x1b");
    EXPECT_TRUE(s.wait_row(MSG, "[Key not bound]")) << s.screen();
    s.send("\x1d");
    EXPECT_TRUE(s.wait_row(MSG, "[Key not bound]")) << s.screen();
    EXPECT_EQ(s.row(0), "hello world");
}

// The row of the screen that shows `text`, or -1.
int findrow(const Session& s, const std::string& text) {
    for (int r = 0; r < s.rows(); ++r)
        if (s.row(r) == text)
            return r;
    return -1;
}

TEST(Bind, DescribeBindingsListsKeysInColumns) {
    Session s;
    ready(s);
    s.send("\x1bxdescribe-bindings\r");
    ASSERT_TRUE(s.wait_row(0, "abort-command            ^G")) << s.screen();
    EXPECT_EQ(s.row(1), "add-mode                 ^XM");
    EXPECT_EQ(s.row(2), "add-global-mode          M-M");
    EXPECT_EQ(s.row(3), "backward-character       ^B");
    EXPECT_TRUE(s.wait_contains(10, "(VIEW) == Binding list")) << s.screen();
    EXPECT_EQ(s.cursor(), std::make_pair(0, 0));
    // Further down: a command with two keys and one with none.
    s.send("\x13grow-window\x1b");
    ASSERT_TRUE(s.wait_for([&] { return findrow(s, "grow-window              ^X^") >= 0; })) << s.screen();
    int r = findrow(s, "grow-window              ^X^");
    EXPECT_EQ(s.row(r + 1), std::string(25, ' ') + "^XZ");
    EXPECT_EQ(s.row(r + 2), "handle-tab               ^I");
    s.send("\x13help \x1b");
    ASSERT_TRUE(s.wait_for([&] { return findrow(s, "help                     M-?") > 0; })) << s.screen();
    EXPECT_EQ(s.row(findrow(s, "help                     M-?") - 1), "hunt-backward");
    // A name of 25 characters or more keeps a blank before its key.
    s.send("\x12" "delete-previous-c\x1b");
    ASSERT_TRUE(s.wait_for([&] { return findrow(s, "delete-previous-character ^H") >= 0; })) << s.screen();
    EXPECT_EQ(s.row(findrow(s, "delete-previous-character ^H") + 1), std::string(25, ' ') + "^?");
    s.send("\x13reverse-i\x1b");
    EXPECT_TRUE(s.wait_for([&] { return findrow(s, "reverse-incremental-search ^XR") >= 0; })) << s.screen();
    s.send("x");
    EXPECT_TRUE(s.wait_row(MSG, "[Key illegal in VIEW mode]")) << s.screen();
}

// Options with a help file in the current directory, or only in HOME,
// where the help search never looks.
SessionOptions withhelp(bool inhome) {
    SessionOptions o = emptypath();
    o.cwd = tempdir();
    o.home = tempdir();
    writefile((inhome ? o.home : o.cwd) + "/vedra.hlp", "Welcome to the help text\nsecond line\n");
    return o;
}

TEST(Bind, HelpFromTheCurrentDirectory) {
    Session s(withhelp(false));
    ready(s);
    s.send("\x1b?");
    ASSERT_TRUE(s.wait_row(0, "Welcome to the help text")) << s.screen();
    EXPECT_EQ(s.row(1), "second line");
    EXPECT_TRUE(s.wait_contains(10, "(VIEW) == vedra.hlp == File: vedra.hlp")) << s.screen();
    EXPECT_EQ(s.row(22), "   VedraWrite " VEDRA_VERSION " ()    main");
    s.send("x");
    EXPECT_TRUE(s.wait_row(MSG, "[Key illegal in VIEW mode]")) << s.screen();
}

// The installed program: it does not look in the source tree.
TEST(Bind, HelpNotOnline) {
    for (const char* dir : {"/opt/bin/vedra.hlp", "/opt/lib/vedrix/vedra.hlp", VEDRA_HELP_DIR "/vedra.hlp"})
        if (access(dir, F_OK) == 0)
            GTEST_SKIP() << dir << " is installed on this machine, so help is always found";
    SessionOptions o = withhelp(true);
    o.program = VEDRA_INSTALLED_BINARY;
    Session s(o);
    ready(s);
    s.send("\x1b?");
    EXPECT_TRUE(s.wait_row(MSG, "[Help file is not online]")) << s.screen();
    EXPECT_EQ(s.row(22), modeline("main"));
}

// A newcomer's first run: no help file along PATH or in the current
// directory, and the program built here shows the one in the source tree.
TEST(Bind, HelpFromTheSourceTree) {
    std::string first;
    std::getline(std::ifstream(VEDRA_SOURCE_DIR "/doc/vedra.hlp"), first);
    first.erase(first.find_last_not_of(' ') + 1);
    ASSERT_FALSE(first.empty());
    Session s(emptypath());
    ready(s);
    s.send("\x1b?");
    ASSERT_TRUE(s.wait_row(0, first)) << s.screen();
    EXPECT_TRUE(s.wait_contains(10, "(VIEW) == vedra.hlp == File: /")) << s.screen();
}

// The help's first words give the way out, and it works: control-X 0
// gives the screen back to the buffer the help was asked from, and
// control-X 1 typed in the help keeps the help alone.
TEST(Bind, HelpSaysHowToLeaveIt) {
    for (bool utf8 : {false, true}) {
        SessionOptions o = emptypath();
        o.utf8 = utf8;
        o.args = {"notes.txt"};
        Session s(o);
        ready(s);
        s.send("\x1b?");
        ASSERT_TRUE(s.wait_contains(10, "vedra.hlp")) << s.screen();
        EXPECT_EQ(s.row(2), "This buffer is read-only; leave it with control-X 0 (delete this window).");
        s.send("\x18" "0");
        EXPECT_TRUE(s.wait_contains(22, "== notes.txt == File: notes.txt")) << s.screen();
        EXPECT_EQ(s.row(10), "") << s.screen();
        s.send("\x1b?");
        ASSERT_TRUE(s.wait_contains(10, "vedra.hlp")) << s.screen();
        s.send("\x18" "1");
        EXPECT_TRUE(s.wait_contains(22, "(VIEW) == vedra.hlp")) << s.screen();
        EXPECT_EQ(s.row(2), "This buffer is read-only; leave it with control-X 0 (delete this window).");
    }
}

// Each directory given holds a start-up file that inserts the directory's
// role; the text on the first row tells which one ran.
TEST(Bind, StartupFileSearchOrder) {
    struct Case {
        bool home, path, cwd;
        const char* ran;
    } cases[] = {
        {true, true, true, "home"},
        {false, true, true, "path"},
        {false, false, true, "cwd"},
        {true, false, true, "home"},
    };
    for (const Case& c : cases) {
        SessionOptions o;
        o.home = tempdir();
        o.cwd = tempdir();
        std::string pathdir = tempdir();
        o.env["PATH"] = tempdir() + ":" + pathdir;
        if (c.home)
            writefile(o.home + "/vedra.rc", "insert-string home\n");
        if (c.path)
            writefile(pathdir + "/vedra.rc", "insert-string path\n");
        if (c.cwd)
            writefile(o.cwd + "/vedra.rc", "insert-string cwd\n");
        Session s(o);
        EXPECT_TRUE(s.wait_row(0, c.ran)) << c.ran << "\n" << s.screen();
    }
}

// "@name" runs that file instead of the default one, unless it fails; a
// name not found still keeps the default from running. Each file adds a
// global mode of its own, which the mode line shows once a key is typed.
TEST(Bind, StartupFileArgument) {
    struct Case {
        std::vector<std::string> args;
        const char* modes;
    } cases[] = {
        {{"@mine.rc"}, "OVER"},
        {{"@missing.rc"}, ""},
        {{"@missing.rc", "notes"}, ""},
        {{"@bad.rc"}, "WRAP EXACT"},
        {{"notes", "@mine.rc"}, "EXACT OVER"},
        {{}, "EXACT"},
    };
    for (const Case& c : cases) {
        SessionOptions o = emptypath();
        o.home = tempdir();
        o.cwd = tempdir();
        o.args = c.args;
        writefile(o.home + "/vedra.rc", "add-global-mode exact\n");
        writefile(o.cwd + "/mine.rc", "add-global-mode over\n");
        writefile(o.cwd + "/bad.rc", "add-global-mode wrap\nno-such-command\n");
        Session s(o);
        ready(s);
        s.send("X");
        std::string shown = std::string("=* VedraWrite " VEDRA_VERSION " (") + c.modes + ") ";
        EXPECT_TRUE(s.wait_contains(22, shown)) << shown << "\n" << s.screen();
    }
}

TEST(Bind, LongOptionsPrintAndExit) {
    {
        SessionOptions o;
        o.args = {"--version"};
        Session s(o);
        EXPECT_EQ(s.wait_exit(), 0);
        EXPECT_EQ(s.output(), "vedra " VEDRA_VERSION "\r\n");
    }
    {
        SessionOptions o;
        o.args = {"-v", "--help"};
        Session s(o);
        EXPECT_EQ(s.wait_exit(), 0);
        EXPECT_EQ(s.row(0).substr(0, 13), "usage: vedra ");
        EXPECT_NE(s.screen().find("--version"), std::string::npos) << s.screen();
        EXPECT_EQ(s.output().find('\x1b'), std::string::npos) << "the terminal was set up";
    }
}

}  // namespace
