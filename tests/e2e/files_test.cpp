/*
 * Runs the editor in a terminal session on files in fresh directories, and checks both what the
 * screen says and what is left on disk. The helpers build session options: the working directory,
 * the arguments, and a hook that limits the editor's process before it starts. A test then types
 * keys, waits for a row to show the expected text, and reads the files back once that text proves
 * the command is done. Failed saves must leave the old file as it was and the buffer still marked
 * changed. The last tests stop the editor by signal or by loss of its terminal and look for the
 * saved copies.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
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
        // The order of `files` is the order of the arguments, so the first one is on screen at the
        // start. A test that wants a file on disk but not opened replaces `args` afterwards.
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
    // The cursor starts at the top of the text, so the X lands before "alpha" and the line count
    // stays 2.
    s.send("X\x18\x13");
    ASSERT_TRUE(s.wait_row(23, "[Wrote 2 lines]")) << s.screen();
    EXPECT_EQ(readfile(dir + "/notes.txt"), "Xalpha\nbeta\n");
    s.send("\x18\x03");
    EXPECT_EQ(s.wait_exit(), 0);
}

TEST(Files, LaterFileArgumentsAreReadWhenFirstShown) {
    // "b" lacks its last newline: "third" still counts as a line, giving 2, and the message
    // remarks on it. That message comes only after the switch to the second buffer, which is when
    // the file is read.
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
    // The first buffer is left changed and unsaved when the second is shown, so the quick exit has
    // two files to write. Exit status 0 says that nothing was lost.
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

// Run in the editor's process before it starts: a limit on the size of the
// files it writes, and the unprivileged user "nobody" in place of the
// superuser, whose power over permissions would hide the faults.
void limitfiles(rlim_t bytes) {
    // Soft and hard limit are the same, and limits survive exec. Writing past this one raises
    // SIGXFSZ, which by default ends the process; the "File too large" error can be seen only
    // where that signal is ignored or caught.
    rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
}

void becomenobody() {
    // The order matters: groups and group id have to go first, since after setuid the process may
    // no longer change them. An ordinary user is already bound by permissions and stays as it is.
    // On failure the process leaves with _exit, so the editor never runs with the superuser's
    // power.
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
        _exit(125);
}

// A session editing the file "f" in `dir`, a directory anyone may write.
SessionOptions editf(const std::string& dir, std::function<void()> before_exec) {
    // The editor may run as another user than the directory's owner. With the directory open to
    // all, a refusal comes from the file "f" itself and not from its directory.
    chmod(dir.c_str(), 0777);
    SessionOptions o;
    o.cwd = dir;
    o.args = {"f"};
    o.before_exec = std::move(before_exec);
    return o;
}

// Leaves an editor that holds changed text, answering the question, and
// checks that the terminal got its own modes back and that the exit
// status tells of the text left unsaved.
void leavechanged(Session& s) {
    // Call this only with a changed buffer, as the question is not asked otherwise. The ASSERT
    // here returns from this helper alone; the calling test goes on.
    s.send("\x18\x03");
    ASSERT_TRUE(s.wait_row(23, "Modified buffers exist. Leave anyway [y/n]?")) << s.screen();
    s.send("y");
    EXPECT_EQ(s.wait_exit(), 1);
    EXPECT_TRUE(s.cooked());
}

TEST(Files, SaveThatFailsKeepsTheOldFileAndTheChangedText) {
    struct Case {
        const char* name;
        // Runs after "f" has been written with "old\n" and before the editor starts.
        std::function<void(const std::string& dir)> setup;
        std::function<void()> before_exec;
        const char* answer;  // to the question a file not read whole asks, if it does
        const char* message;
    } cases[] = {
        {"past the size limit", [](const std::string&) {}, [] { limitfiles(1000); }, "",
         "Error closing file: File too large"},
        {"in place past the size limit", [](const std::string& dir) { link((dir + "/f").c_str(), (dir + "/g").c_str()); },
         [] { limitfiles(1000); }, "", "Cannot open file for writing: File too large"},
        {"not writable", [](const std::string& dir) { chmod((dir + "/f").c_str(), 0444); }, becomenobody, "",
         "Cannot open file for writing: Permission denied"},
        {"a link loop", [](const std::string& dir) {
             // "f" points to "g" and "g" back to "f", so opening either fails with ELOOP. Reading
             // fails too, which is why this case has to answer "y" before the write is tried.
             unlink((dir + "/f").c_str());
             symlink("g", (dir + "/f").c_str());
             symlink("f", (dir + "/g").c_str());
         }, [] {}, "y", "Cannot open file for writing: Too many levels of symbolic links"},
    };
    for (const Case& c : cases) {
        std::string dir = tempdir();
        writefile(dir + "/f", "old\n");
        c.setup(dir);
        // Listed after the setup, so that a "g" made there belongs to the expected entries and
        // only files left by the save stand out.
        std::vector<std::string> before = entries(dir);
        std::string old = readfile(dir + "/f");
        struct stat was;
        // lstat looks at the link itself, which is needed for the link loop, where stat would
        // fail.
        lstat((dir + "/f").c_str(), &was);
        Session s(editf(dir, c.before_exec));
        ASSERT_TRUE(s.wait_for([&] { return !s.row(22).empty(); })) << c.name;
        // The argument 2000 repeats the x, so with "old\n" the text is 2004 bytes, well past the
        // limit of 1000. The literal is split because a hex escape takes in all hex digits after
        // it: "\x1b2000" would be one escape.
        s.send("\x1b" "2000x\x18\x13");
        s.send(c.answer);
        EXPECT_TRUE(s.wait_row(23, c.message)) << c.name << "\n" << s.screen();
        ASSERT_TRUE(s.wait_drawn()) << c.name << "\n" << s.screen();
        // "=*" at the start of the mode line marks a changed buffer; a failed save must not clear
        // it.
        EXPECT_EQ(s.row(22).substr(0, 2), "=*") << c.name;
        struct stat is;
        lstat((dir + "/f").c_str(), &is);
        EXPECT_EQ(readfile(dir + "/f"), old) << c.name;
        // The same inode shows that the file was not replaced by a new one with equal contents.
        EXPECT_EQ(is.st_ino, was.st_ino) << c.name;
        EXPECT_EQ(is.st_mode, was.st_mode) << c.name;
        EXPECT_EQ(entries(dir), before) << c.name << ": no file left behind";
        leavechanged(s);
    }
}

TEST(Files, FileNotReadWholeIsNotSavedOverWithoutAsking) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
        std::map<std::string, std::string> env;
        std::function<void()> before_exec;
        const char* message;  // what reading it says
    } cases[] = {
        {"unreadable", [](const std::string& path) {
             // Mode 0222 forbids reading but allows writing, so permissions alone would not stop
             // the save; the question has to.
             writefile(path, "secret\n");
             chmod(path.c_str(), 0222);
         }, {}, becomenobody, "Cannot read file: Permission denied"},
        {"a FIFO", [](const std::string& path) { mkfifo(path.c_str(), 0666); }, {}, [] {},
         "Cannot read file: Not a regular file"},
        // A line longer than the memory the editor may take: 64 MB with no newline.
        {"too long for memory", [](const std::string& path) {
             int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0666);
             (void)!ftruncate(fd, 64 << 20);
             close(fd);
         },
#if defined(__SANITIZE_ADDRESS__)
         {{"ASAN_OPTIONS", "allocator_may_return_null=1:max_allocation_size_mb=32:log_path=" + tempdir() + "/asan"}},
         [] {},
#else
         {}, [] {
             // 48 MB of address space cannot hold a 64 MB line. AddressSanitizer reserves far more
             // address space than that for itself, so its build caps the size of one allocation at
             // 32 MB instead.
             rlimit limit{48 << 20, 48 << 20};
             setrlimit(RLIMIT_AS, &limit);
         },
#endif
         "Cannot allocate 67108864 bytes"},
    };
    for (const Case& c : cases) {
        std::string dir = tempdir();
        c.make(dir + "/f");
        struct stat before;
        lstat((dir + "/f").c_str(), &before);
        SessionOptions o = editf(dir, c.before_exec);
        o.env = c.env;
        Session s(o);
        ASSERT_TRUE(s.wait_row(23, c.message)) << c.name << "\n" << s.screen();
        s.send("typed\x18\x13");
        ASSERT_TRUE(s.wait_row(23, "File was not read whole; overwrite it [y/n]?")) << c.name << "\n" << s.screen();
        s.send("n");
        ASSERT_TRUE(s.wait_row(0, "typed")) << c.name << "\n" << s.screen();
        struct stat after;
        lstat((dir + "/f").c_str(), &after);
        // The contents are not compared: the first file cannot be read by its mode, and opening a
        // FIFO for reading would block until a writer comes. Inode, size and modification time
        // stand in for them.
        EXPECT_EQ(after.st_ino, before.st_ino) << c.name;
        EXPECT_EQ(after.st_size, before.st_size) << c.name;
        EXPECT_EQ(after.st_mtime, before.st_mtime) << c.name;
        EXPECT_EQ(s.row(22).substr(0, 2), "=*") << c.name;
        leavechanged(s);
    }
}

// write-file over another file asks first, in C and in C.UTF-8; "n"
// writes nothing and the buffer keeps its file.
class WriteOver : public ::testing::TestWithParam<bool> {};

TEST_P(WriteOver, AsksBeforeReplacingAnotherFile) {
    std::string dir = tempdir();
    SessionOptions o = withfiles(dir, {{"other", "theirs\n"}, {"mine", "mine\n"}});
    // Only "mine" is opened; "other" exists on disk alone, so the editor has no buffer for it.
    o.args = {"mine"};
    o.utf8 = GetParam();
    Session s(o);
    ASSERT_TRUE(s.wait_row(0, "mine")) << s.screen();
    s.send("x\x18\x17other\r");
    ASSERT_TRUE(s.wait_row(23, "File exists; overwrite it [y/n]?")) << s.screen();
    s.send("n");
    ASSERT_TRUE(s.wait_row(23, "[Not written]")) << s.screen();
    EXPECT_EQ(readfile(dir + "/other"), "theirs\n");
    EXPECT_TRUE(s.wait_contains(22, "File: mine")) << s.screen();
    // The refused write left the buffer changed and its file name as it was, so the same command
    // asks again.
    s.send("\x18\x17other\r");
    ASSERT_TRUE(s.wait_row(23, "File exists; overwrite it [y/n]?")) << s.screen();
    s.send("y");
    ASSERT_TRUE(s.wait_row(23, "[Wrote 1 line]")) << s.screen();
    EXPECT_EQ(readfile(dir + "/other"), "xmine\n");
    EXPECT_TRUE(s.wait_contains(22, "File: other")) << s.screen();
    s.send("\x18\x17./other\r");  // its own file, named otherwise: no question
    ASSERT_TRUE(s.wait_row(23, "[Wrote 1 line]")) << s.screen();
    EXPECT_EQ(readfile(dir + "/mine"), "mine\n");
}

// Bool() runs the test with false and then true. The suffixes are "C" and "Utf8" because test
// names may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Locales, WriteOver, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Utf8" : "C"); });

// The same file under other names, on the command line and through
// find-file and view-file, finds its one buffer, with no question.
class SameFile : public ::testing::TestWithParam<bool> {};

TEST_P(SameFile, UnderAnotherNameFindsItsBuffer) {
    std::string dir = tempdir();
    SessionOptions o = withfiles(dir, {{"sh.txt", "shared\n"}});
    ASSERT_EQ(symlink((dir + "/sh.txt").c_str(), (dir + "/ln.txt").c_str()), 0);
    // Three spellings of one file: plain, with a leading dot, and absolute. The symbolic link is
    // kept for find-file and view-file below.
    o.args = {"sh.txt", "./sh.txt", dir + "/sh.txt"};
    o.utf8 = GetParam();
    Session s(o);
    ASSERT_TRUE(s.wait_row(0, "shared")) << s.screen();
    s.send("x");
    ASSERT_TRUE(s.wait_row(0, "xshared")) << s.screen();
    s.send("\x18\x02");  // list-buffers
    // Counts the rows above the message line that hold the name with a space on both sides, so a
    // path such as "./sh.txt" does not count.
    auto listed = [&s] {
        int rows = 0;
        for (int r = 0; r < 23; ++r)
            rows += s.row(r).find(" sh.txt ") != std::string::npos ? 1 : 0;
        return rows;
    };
    ASSERT_TRUE(s.wait_for([&] { return listed() > 0; })) << s.screen();
    EXPECT_EQ(listed(), 1) << "one buffer: " << s.screen();
    s.send("\x18" "1");
    for (const std::string& other : {dir + "/sh.txt", std::string("./sh.txt"), std::string("ln.txt")}) {
        s.send("\x18\x06" + other + "\r");
        ASSERT_TRUE(s.wait_row(23, "[Old buffer]")) << other << "\n" << s.screen();
        // The x was never saved, so "xshared" can come only from the existing buffer, not from a
        // new read of the file.
        EXPECT_EQ(s.row(0), "xshared") << other;
        // Replaces the message on row 23, so that the next round cannot take this round's "[Old
        // buffer]" for its own.
        s.send("\x07");
        ASSERT_TRUE(s.wait_row(23, "[Aborted]")) << s.screen();
    }
    s.send("\x18\x16ln.txt\r");
    ASSERT_TRUE(s.wait_contains(22, "(VIEW)")) << s.screen();
    EXPECT_EQ(s.row(0), "xshared");
}

INSTANTIATE_TEST_SUITE_P(Locales, SameFile, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Utf8" : "C"); });

// In restricted mode, the help text taken out of VIEW mode and changed is
// not saved over the help file; the files named on the command line are.
TEST(Files, RestrictedModeSavesOnlyTheFilesNamed) {
    std::string dir = tempdir();
    SessionOptions o = withfiles(dir, {{"vedra.hlp", "help text\n"}, {"notes", "mine\n"}});
    o.args = {"-r", "notes"};
    Session s(o);
    ASSERT_TRUE(s.wait_row(0, "mine")) << s.screen();
    s.send("\x1b?");
    ASSERT_TRUE(s.wait_for([&] { return s.screen().find("== vedra.hlp ==") != std::string::npos; })) << s.screen();
    // Control-X Control-M removes the view mode, after which the X can be typed into the help text
    // and a save tried.
    s.send("\x18\x0dview\rX\x18\x13");
    ASSERT_TRUE(s.wait_row(23, "[The help text is saved only by write-file]")) << s.screen();
    EXPECT_EQ(readfile(dir + "/vedra.hlp"), "help text\n");
    // Back in "notes", the Y and the save go to a file named on the command line. The literal is
    // split so that the 0 is not read as part of the hex escape.
    s.send("\x18" "0Y\x18\x13");
    ASSERT_TRUE(s.wait_row(23, "[Wrote 1 line]")) << s.screen();
    EXPECT_EQ(readfile(dir + "/notes"), "Ymine\n");
    EXPECT_EQ(readfile(dir + "/vedra.hlp"), "help text\n");
}

TEST(Files, WriteErrorOfADeviceIsReportedAndTheTextKept) {
    Session s;
    ASSERT_TRUE(s.wait_for([&] { return !s.row(22).empty(); }));
    // Writes to /dev/full fail with ENOSPC. The device exists, so the final y answers the question
    // about overwriting it.
    s.send("text\x18\x17/dev/full\ry");
    EXPECT_TRUE(s.wait_row(23, "Error closing file: No space left on device")) << s.screen();
    ASSERT_TRUE(s.wait_drawn()) << s.screen();
    EXPECT_EQ(s.row(22).substr(0, 2), "=*");
    EXPECT_EQ(s.row(0), "text");
    leavechanged(s);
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
    // The first entry is the access time, left alone by UTIME_OMIT; the second sets the
    // modification time to 1000000000 seconds after the epoch, long before "f" was written.
    struct timespec older[2] = {{0, UTIME_OMIT}, {1000000000, 0}};  // a save older than the file: nothing to tell
    ASSERT_EQ(utimensat(AT_FDCWD, (dir + "/f.save").c_str(), older, 0), 0);
    Session ed(stoppable(dir, "f"));
    ASSERT_TRUE(ed.wait_row(23, "[Read 1 line]")) << ed.screen();
    // Control-X 3 has no binding. Its message proves that the text typed before it has been
    // handled, so the signal cannot arrive ahead of the change.
    ed.send("new \x18" "3");
    ASSERT_TRUE(ed.wait_row(23, "[Key not bound]")) << ed.screen();
    ed.signal(SIGTERM);
    EXPECT_EQ(ed.wait_exit(), 1);
    // "f.save" is taken, so the copy goes to the next name, "f.save.1", and the older save keeps
    // its text.
    EXPECT_EQ(readfile(dir + "/f.save.1"), "new text\n");
    EXPECT_EQ(readfile(dir + "/f.save"), "older\n");
    EXPECT_EQ(readfile(dir + "/f"), "text\n");
    EXPECT_EQ(readfile(dir + "/stderr"), "vedra: saved buffer f in f.save.1\n");
}

TEST(Files, LosingTheTerminalSavesChangedText) {
    std::string dir = tempdir();
    Session ed(stoppable(dir, "fresh"));
    ASSERT_TRUE(ed.wait_row(23, "[New file]")) << ed.screen();
    // The same unbound key as above makes sure the text is in the buffer before the terminal goes
    // away. "fresh" has no file on disk, yet its name still gives the name of the copy.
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
    // The status is 1 though no text was lost: being stopped by a signal is enough for it. Only
    // the empty error output and the absent "f.save" show that there was nothing to save.
    EXPECT_EQ(ed.wait_exit(), 1);
    EXPECT_EQ(readfile(dir + "/stderr"), "");
    EXPECT_EQ(access((dir + "/f.save").c_str(), F_OK), -1);
}

}  // namespace
