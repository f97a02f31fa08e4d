/*
 * Calls the file layer directly, without key commands, and checks its status codes, its messages
 * and what is left on disk. Reading goes ffropen, ffgetline until the end, ffclose; writing goes
 * ffwopen with the total size, ffputline for each line, ffclose, and the calls share one open file
 * without passing a handle. readall() and writelines() wrap these two sequences. A save either
 * replaces the file with a new one or writes over it in place after making a backup, and the tests
 * tell the two apart by inode number and directory listing. Size limits, permissions, special
 * files and a replaced posix_fallocate bring about the failures.
 */
#include "support/editor.h"

#include <algorithm>
#include <csignal>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file/fileio.h"
#include "support/files.h"
#include "text/line.h"

// Fault injection: while set, reserving room in a file fails as it does on
// file systems that cannot reserve it. The editor's calls come here, since
// the test program's own definition comes before the C library's.
static bool noreserve = false;

// C linkage keeps the name unmangled, so that it matches the library's. The error number is the
// return value itself, as posix_fallocate does not report through errno.
extern "C" int posix_fallocate(int fd, off_t offset, off_t len) {
    if (noreserve)
        return EOPNOTSUPP;
    using Real = int (*)(int, off_t, off_t);
    // RTLD_NEXT looks past this program's own definition to the library's; calling the function by
    // name here would recurse without end. Being static, the pointer is looked up once.
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "posix_fallocate"));
    return real(fd, offset, len);
}

namespace {

using FileIoTest = EditorTest;

// Every line ffgetline returns, with its status, until the end. Lines
// read have no room to grow.
std::vector<std::pair<int, std::string>> readall(const std::string& path) {
    // A failed read is recorded as an entry with empty text, so it shows up in the comparison
    // instead of passing for the end of the file.
    std::vector<std::pair<int, std::string>> got;
    EXPECT_EQ(ffropen(path), FF_OK);
    for (;;) {
        Line* line = nullptr;
        int s = ffgetline(line);
        if (s == FF_EOF)
            break;
        if (s == FF_ERROR) {
            got.emplace_back(s, "");
            break;
        }
        // The text is copied before lrelease() gives the line back, since ltext() may refer to the
        // line's own bytes.
        got.emplace_back(s, std::string(ltext(line)));
        EXPECT_EQ(lsize(line), line->used);
        lrelease(line);
        // A line without a newline can only be the last one, so the loop ends there without asking
        // for FF_EOF.
        if (s != FF_OK)
            break;
    }
    EXPECT_EQ(ffclose(), FF_OK);
    return got;
}

TEST_F(FileIoTest, ReadsLinesWholeWithEveryByte) {
    // One read block is 256 * 1024 = 262144 bytes, so this line must be put together from more
    // than one read, with a NUL byte in its middle.
    std::string longline(300000, 'x');  // longer than one read block
    longline[150000] = '\0';
    // An empty file has no lines, while a single newline makes one empty line. A carriage return
    // stays in the text, and a NUL after the last newline counts as an unfinished line of one
    // byte.
    struct Case {
        std::string content;
        std::vector<std::pair<int, std::string>> lines;
    } cases[] = {
        {"", {}},
        {"\n", {{FF_OK, ""}}},
        {"abc", {{FF_FUNNY_LINE, "abc"}}},
        {"a\r\nb\n", {{FF_OK, "a\r"}, {FF_OK, "b"}}},
        {std::string("n\0l\n\0", 5), {{FF_OK, std::string("n\0l", 3)}, {FF_FUNNY_LINE, std::string("\0", 1)}}},
        {std::string(254, 'a') + "\n" + std::string(300, 'b') + "\n", {{FF_OK, std::string(254, 'a')}, {FF_OK, std::string(300, 'b')}}},
        {"s\n" + longline + "\nt", {{FF_OK, "s"}, {FF_OK, longline}, {FF_FUNNY_LINE, "t"}}},
        {"\xff\x80\t\n", {{FF_OK, "\xff\x80\t"}}},
    };
    std::string dir = tempdir();
    for (const Case& c : cases) {
        writefile(dir + "/f", c.content);
        EXPECT_EQ(readall(dir + "/f"), c.lines) << "content of " << c.content.size() << " bytes";
    }
}

TEST_F(FileIoTest, LinesCrossingReadBlocksComeBackWhole) {
    std::string content;
    // The number of dots runs from 0 to 96 and starts over, so line lengths keep changing and
    // block ends fall at different places within a line. The total is at least three blocks.
    for (int i = 0; content.size() < 3 * 256 * 1024; ++i)
        content += "line " + std::to_string(i) + std::string(i % 97, '.') + "\n";
    std::string dir = tempdir();
    writefile(dir + "/f", content);
    std::string joined;
    for (const auto& [s, line] : readall(dir + "/f")) {
        EXPECT_EQ(s, FF_OK);
        joined += line + "\n";
    }
    EXPECT_EQ(joined, content);
}

TEST_F(FileIoTest, OpenForReadingTellsMissingFromUnreadable) {
    std::string dir = tempdir();
    EXPECT_EQ(ffropen(dir + "/none"), FF_NOT_FOUND);
    // A missing directory on the way counts as not found, and so does a regular file used as a
    // directory below. An existing directory is an error instead, so it is not taken for a new
    // file.
    EXPECT_EQ(ffropen(dir + "/none/deeper"), FF_NOT_FOUND);
    EXPECT_EQ(ffropen(dir), FF_ERROR);
    EXPECT_STREQ(ffreason(), "Is a directory");
    writefile(dir + "/f", "x");
    EXPECT_EQ(ffropen(dir + "/f/deeper"), FF_NOT_FOUND);
}

// Writes lines through the layer; the status of the close.
int writelines(const std::string& path, const std::vector<std::string>& lines) {
    // One byte for the newline is added to each line, so the size passed to ffwopen is exactly
    // what will be written: {"new"} gives 4.
    long size = 0;
    for (const std::string& l : lines)
        size += static_cast<long>(l.size()) + 1;
    // A failed open leaves nothing to close, so ffclose is not called here.
    if (ffwopen(path, size) != FF_OK)
        return FF_ERROR;
    // After a failed line the loop stops, but the file is still closed; the close then returns the
    // failure and cleans up what was begun.
    for (const std::string& l : lines)
        if (ffputline(l) != FF_OK)
            break;
    return ffclose();
}

TEST_F(FileIoTest, WritesEveryLineWithOneNewlineAndNoTemporaryLeft) {
    std::string dir = tempdir();
    EXPECT_EQ(writelines(dir + "/f", {"a", "", std::string("\0b", 2)}), FF_OK);
    // The six bytes are a, two newlines, NUL, b and a last newline; the empty line adds just its
    // newline.
    EXPECT_EQ(readfile(dir + "/f"), std::string("a\n\n\0b\n", 6));
    EXPECT_EQ(writelines(dir + "/g", {}), FF_OK);
    EXPECT_EQ(readfile(dir + "/g"), "");
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"f", "g"}));
}

TEST_F(FileIoTest, SaveKeepsPermissionBitsAndReplacesTheFile) {
    std::string dir = tempdir();
    std::string path = dir + "/f";
    writefile(path, "old\n");
    chmod(path.c_str(), 0640);
    struct stat before;
    stat(path.c_str(), &before);
    EXPECT_EQ(writelines(path, {"new"}), FF_OK);
    struct stat after;
    stat(path.c_str(), &after);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    // A different inode shows that a new file took the old one's place, so its mode of 0640 had to
    // be carried over.
    EXPECT_NE(after.st_ino, before.st_ino) << "written through a temporary file";
    EXPECT_EQ(readfile(path), "new\n");
}

TEST_F(FileIoTest, NewFileTakesTheUmaskPermissions) {
    std::string dir = tempdir();
    // A new file starts from 0666, and taking out 027 leaves 0640. The old mask is put back right
    // after the save, as it belongs to the whole process.
    mode_t old = umask(027);
    EXPECT_EQ(writelines(dir + "/f", {"x"}), FF_OK);
    umask(old);
    struct stat st;
    stat((dir + "/f").c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(FileIoTest, SaveThroughSymbolicLinksWritesTheFileTheyLeadTo) {
    std::string dir = tempdir();
    mkdir((dir + "/sub").c_str(), 0755);
    writefile(dir + "/sub/real", "old\n");
    // Both links are relative, so each has to be resolved from the directory it lies in: link
    // leads to hop, and hop to sub/real.
    ASSERT_EQ(symlink("sub/real", (dir + "/hop").c_str()), 0);
    ASSERT_EQ(symlink("hop", (dir + "/link").c_str()), 0);
    EXPECT_EQ(writelines(dir + "/link", {"new"}), FF_OK);
    EXPECT_EQ(readfile(dir + "/sub/real"), "new\n");
    struct stat st;
    // lstat does not follow the link, so this fails if the save put a regular file in the link's
    // place.
    lstat((dir + "/link").c_str(), &st);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(entries(dir + "/sub"), std::vector<std::string>{"real"});
}

TEST_F(FileIoTest, SaveOfAFileWithSeveralHardLinksWritesInPlace) {
    std::string dir = tempdir();
    writefile(dir + "/f", "old\n");
    ASSERT_EQ(link((dir + "/f").c_str(), (dir + "/other").c_str()), 0);
    EXPECT_EQ(writelines(dir + "/f", {"new"}), FF_OK);
    // Replacing f would leave "other" with the old text, so a file with several links has to keep
    // its inode.
    EXPECT_EQ(readfile(dir + "/other"), "new\n");
}

TEST_F(FileIoTest, SaveWritesInPlaceWhenTheDirectoryRefusesNewFiles) {
    std::string dir = tempdir();
    std::string path = dir + "/f";
    writefile(path, "old\n");
    // The user may write the file but may not create names beside it, so a replacement is ruled
    // out and the backup needs another directory, which is the writable one made below.
    chmod(path.c_str(), 0666);
    chmod(dir.c_str(), 0555);
    struct stat before;
    stat(path.c_str(), &before);
    std::string work = tempdir();
    chmod(work.c_str(), 0777);
    EXPECT_TRUE(asnobody([&] { return chdir(work.c_str()) == 0 && writelines(path, {"new"}) == FF_OK; }));
    chmod(dir.c_str(), 0755);
    EXPECT_EQ(readfile(path), "new\n");
    struct stat after;
    stat(path.c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(entries(dir), std::vector<std::string>{"f"});
    EXPECT_TRUE(entries(work).empty()) << "the backup in the working directory goes after the save";
}

TEST_F(FileIoTest, FileWithoutReadPermissionIsNotTakenForMissing) {
    std::string dir = tempdir();
    chmod(dir.c_str(), 0755);
    writefile(dir + "/f", "secret\n");
    chmod((dir + "/f").c_str(), 0200);
    // The status has to be FF_ERROR with EACCES. FF_NOT_FOUND would present the file as new, and a
    // later save could wipe out its content.
    EXPECT_TRUE(asnobody([&] { return ffropen(dir + "/f") == FF_ERROR && fferr == EACCES; }));
}

TEST_F(FileIoTest, FailedWriteLeavesTheOldFileWholeAndSaysWhy) {
    std::string dir = tempdir();
    writefile(dir + "/f", "old\n");
    std::signal(SIGXFSZ, SIG_IGN);
    // The text is 10000 * 80 = 800000 bytes, so the limit is met while lines are still being
    // written. That is why the message speaks of a write error and not of the close.
    rlimit limit{100000, 100000};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    std::vector<std::string> lines(10000, std::string(79, 'z'));
    EXPECT_EQ(writelines(dir + "/f", lines), FF_ERROR);
    EXPECT_EQ(readfile(dir + "/f"), "old\n");
    EXPECT_EQ(entries(dir), std::vector<std::string>{"f"});
    EXPECT_EQ(message(), "Write I/O error: File too large");
}

TEST_F(FileIoTest, OpenForWritingFailureSaysWhy) {
    std::string dir = tempdir();
    EXPECT_EQ(ffwopen(dir + "/none/f", 0), FF_ERROR);
    EXPECT_EQ(message(), "Cannot open file for writing: No such file or directory");
}

// The size limit for files this process writes.
void limitfilesize(rlim_t bytes) {
    rlimit limit{bytes, bytes};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
}

struct stat statof(const std::string& path) {
    // The zeroed structure makes a failed stat give inode 0 and mode 0 instead of stray values.
    struct stat st {};
    stat(path.c_str(), &st);
    return st;
}

// No handler for the file-size signal is set here: the layer itself keeps
// the editor alive past the limit.
TEST_F(FileIoTest, SaveThatDoesNotFitLeavesTheOldFileByteForByte) {
    std::string dir = tempdir();
    std::string old(600, 'o');
    std::vector<std::string> lines(100, std::string(49, 'n'));  // 5000 bytes
    limitfilesize(1000);
    // Replacing meets the limit only at the close, when the old file is still untouched. In place,
    // the room is reserved while opening, before any old byte is overwritten, so the same limit is
    // reported as a failed open.
    struct Case {
        const char* how;
        bool hardlink;
        const char* message;
    } cases[] = {
        {"replaced", false, "Error closing file: File too large"},
        {"in place", true, "Cannot open file for writing: File too large"},
    };
    for (const Case& c : cases) {
        std::string sub = dir + "/" + std::to_string(c.hardlink);
        mkdir(sub.c_str(), 0755);
        writefile(sub + "/f", old);
        if (c.hardlink) {
            ASSERT_EQ(link((sub + "/f").c_str(), (sub + "/g").c_str()), 0);
        }
        ino_t inode = statof(sub + "/f").st_ino;
        EXPECT_EQ(writelines(sub + "/f", lines), FF_ERROR) << c.how;
        EXPECT_EQ(message(), c.message) << c.how;
        EXPECT_EQ(readfile(sub + "/f"), old) << c.how;
        EXPECT_EQ(statof(sub + "/f").st_ino, inode) << c.how;
        // Two names with the hard link and one without leave no room for a temporary file or a
        // backup.
        EXPECT_EQ(entries(sub).size(), c.hardlink ? 2u : 1u) << c.how;
    }
}

TEST_F(FileIoTest, InPlaceSaveInARefusingDirectoryThatDoesNotFitChangesNothing) {
    std::string dir = tempdir();
    chmod(dir.c_str(), 0755);
    std::string path = dir + "/f";
    writefile(path, "old\n");
    chmod(path.c_str(), 0666);
    chmod(dir.c_str(), 0555);
    // The limit is set before the change of user and still holds in the callback; 5000 bytes of
    // text then exceed it.
    limitfilesize(1000);
    std::vector<std::string> lines(100, std::string(49, 'n'));
    EXPECT_TRUE(asnobody([&] {
        return writelines(path, lines) == FF_ERROR && readfile(path) == "old\n" &&
               message() == "Cannot open file for writing: File too large";
    }));
    chmod(dir.c_str(), 0755);
    EXPECT_EQ(entries(dir), std::vector<std::string>{"f"});
}

TEST_F(FileIoTest, InPlaceSaveCutsOrGrowsTheFileAndKeepsItsLinks) {
    std::string dir = tempdir();
    // The first case must cut 5001 bytes down to 6, the second must grow 2 bytes to 200005, and
    // the third must leave an empty file.
    struct Case {
        std::string old;
        std::vector<std::string> lines;
        std::string written;
    } cases[] = {
        {std::string(5000, 'o') + "\n", {"short"}, "short\n"},
        {"x\n", {std::string(200000, 'l'), "two"}, std::string(200000, 'l') + "\ntwo\n"},
        {"gone\n", {}, ""},
    };
    for (const Case& c : cases) {
        writefile(dir + "/f", c.old);
        chmod((dir + "/f").c_str(), 0604);
        // link() refuses a name that exists, so the one from the round before has to go first.
        unlink((dir + "/g").c_str());
        ASSERT_EQ(link((dir + "/f").c_str(), (dir + "/g").c_str()), 0);
        ino_t inode = statof(dir + "/f").st_ino;
        EXPECT_EQ(writelines(dir + "/f", c.lines), FF_OK);
        // The text is read through the other name, which shows it only if the shared inode was
        // written.
        EXPECT_EQ(readfile(dir + "/g"), c.written);
        EXPECT_EQ(statof(dir + "/f").st_ino, inode);
        EXPECT_EQ(statof(dir + "/f").st_nlink, 2u);
        EXPECT_EQ(statof(dir + "/f").st_mode & 07777, 0604u);
    }
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"f", "g"}));
}

// Written where it stands, a file's old text is first kept whole in a
// backup beside it, named with the editor's process number, which goes
// only once the new text has reached the disk: a kill at any moment leaves
// the old text whole in the file or in the backup.
TEST_F(FileIoTest, InPlaceSaveKeepsTheOldTextUntilTheNewIsWhole) {
    std::string dir = tempdir();
    writefile(dir + "/f", "old text\n");
    ASSERT_EQ(link((dir + "/f").c_str(), (dir + "/g").c_str()), 0);
    // The save is stopped halfway on purpose: with the file open and 4 bytes announced, the
    // directory shows what a kill at this point would leave behind.
    ASSERT_EQ(ffwopen(dir + "/f", 4), FF_OK);
    std::vector<std::string> names = entries(dir);
    // In sorted order the backup comes between f and g, so it is names[1].
    ASSERT_EQ(names.size(), 3u);
    std::string prefix = "f.backup." + std::to_string(getpid()) + ".";
    EXPECT_EQ(names[1].rfind(prefix, 0), 0u) << names[1];
    // After the process number come six more characters.
    EXPECT_EQ(names[1].size(), prefix.size() + 6);
    EXPECT_EQ(readfile(dir + "/" + names[1]), "old text\n");
    EXPECT_EQ(ffputline("new"), FF_OK);
    // The backup must still be there once the line has been handed over, because the new text
    // counts as written only when ffclose succeeds.
    EXPECT_EQ(readfile(dir + "/" + names[1]), "old text\n");
    EXPECT_EQ(ffclose(), FF_OK);
    EXPECT_EQ(readfile(dir + "/g"), "new\n");
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"f", "g"}));
}

// A save through a temporary file names it with the process number too.
TEST_F(FileIoTest, TemporaryFileOfASaveIsNamedForTheEditor) {
    std::string dir = tempdir();
    writefile(dir + "/f", "old\n");
    ASSERT_EQ(ffwopen(dir + "/f", 4), FF_OK);
    std::vector<std::string> names = entries(dir);
    ASSERT_EQ(names.size(), 2u);
    std::string prefix = ".vedra." + std::to_string(getpid()) + ".";
    // The leading dot sorts before f, so the temporary file comes first in the list.
    EXPECT_EQ(names[0].rfind(prefix, 0), 0u) << names[0];
    EXPECT_EQ(ffputline("new"), FF_OK);
    EXPECT_EQ(ffclose(), FF_OK);
    EXPECT_EQ(entries(dir), std::vector<std::string>{"f"});
}

TEST_F(FileIoTest, WhereRoomCannotBeReservedTheOldTextIsFirstKeptInABackup) {
    std::string dir = tempdir();
    noreserve = true;
    writefile(dir + "/f", "old text\n");
    ASSERT_EQ(link((dir + "/f").c_str(), (dir + "/g").c_str()), 0);
    EXPECT_EQ(writelines(dir + "/f", {"new"}), FF_OK);
    EXPECT_EQ(readfile(dir + "/g"), "new\n");
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"f", "g"})) << "the backup goes after a good save";

    // The limit comes after the first save, which had to succeed; from here on the 5000 bytes
    // cannot be written.
    limitfilesize(1000);
    std::vector<std::string> lines(100, std::string(49, 'n'));
    // Without a reservation the limit shows only after the old text has been overwritten, so this
    // failure keeps the backup and names it in the message.
    EXPECT_EQ(writelines(dir + "/f", lines), FF_ERROR);
    std::vector<std::string> names = entries(dir);
    ASSERT_EQ(names.size(), 3u);
    std::string backup = dir + "/" + names[1];
    ASSERT_EQ(names[1].rfind("f.backup", 0), 0u);
    std::string said = "Error closing file: File too large; the old text is kept in " + backup;
    // The path may be longer than the screen, so only the part of the message that is shown is
    // compared.
    EXPECT_EQ(message(), said.substr(0, message().size())) << "cut to the screen's width";
    // The backup holds "new", the text the first save put there, and not the original one.
    EXPECT_EQ(readfile(backup), "new\n");
}

TEST_F(FileIoTest, ABackupGoesToTheWorkingDirectoryWhenTheFilesOwnRefuses) {
    std::string dir = tempdir();
    chmod(dir.c_str(), 0755);
    mkdir((dir + "/locked").c_str(), 0755);
    mkdir((dir + "/work").c_str(), 0755);
    chmod((dir + "/work").c_str(), 0777);
    std::string path = dir + "/locked/f";
    writefile(path, "old\n");
    chmod(path.c_str(), 0666);
    chmod((dir + "/locked").c_str(), 0555);
    noreserve = true;
    limitfilesize(1000);
    std::vector<std::string> lines(100, std::string(49, 'n'));
    EXPECT_TRUE(asnobody([&] {
        if (chdir((dir + "/work").c_str()) != 0 || writelines(path, lines) != FF_ERROR)
            return false;
        std::vector<std::string> kept = entries(".");
        // Started in "work", the backup is named without a directory both in the listing and in
        // the message. Calling rfind with position 0 tests whether the string starts that way.
        return kept.size() == 1 && kept[0].rfind("f.backup.", 0) == 0 && readfile(kept[0]) == "old\n" &&
               message().rfind("Error closing file: File too large; the old text is kept in f.backup.", 0) == 0;
    }));
    chmod((dir + "/locked").c_str(), 0755);
}

TEST_F(FileIoTest, AFileTheUserMayNotWriteIsNotReplaced) {
    std::string dir = tempdir();
    // Anyone may create and rename names here, so replacing the file would work; only its own
    // permissions can stop the save.
    chmod(dir.c_str(), 0777);
    writefile(dir + "/readonly", "mine\n");
    chmod((dir + "/readonly").c_str(), 0444);
    writefile(dir + "/theirs", "theirs\n");
    chmod((dir + "/theirs").c_str(), 0644);
    // With the file given to user 65534, even its owner is refused, as mode 0444 lets nobody but
    // the superuser write.
    if (geteuid() == 0) {
        ASSERT_EQ(chown((dir + "/readonly").c_str(), 65534, 65534), 0);
    }
    // The second file is tried only under the superuser. Otherwise the user running the tests owns
    // it, and its mode 0644 would let the save through.
    std::vector<std::string> names = {"readonly"};
    if (geteuid() == 0)
        names.push_back("theirs");  // owned by the superuser, saved by "nobody"
    for (const std::string& name : names) {
        std::string path = dir + "/" + name;
        std::string before = readfile(path);
        ino_t inode = statof(path).st_ino;
        EXPECT_TRUE(asnobody([&] {
            return writelines(path, {"replaced"}) == FF_ERROR &&
                   message() == "Cannot open file for writing: Permission denied";
        })) << name;
        EXPECT_EQ(readfile(path), before) << name;
        EXPECT_EQ(statof(path).st_ino, inode) << name;
    }
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"readonly", "theirs"}));
}

TEST_F(FileIoTest, ReplacingSaveKeepsOwnerAndGroupWhereAllowed) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs the superuser to give files away";
    std::string dir = tempdir();
    chmod(dir.c_str(), 0777);
    std::string path = dir + "/f";
    writefile(path, "old\n");
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    chmod(path.c_str(), 0664);
    EXPECT_EQ(writelines(path, {"by root"}), FF_OK);
    struct stat st = statof(path);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0664u);

    // "nobody" keeps the superuser's groups beside its own: it may give the
    // new file the old group but not the old owner.
    ASSERT_EQ(chown(path.c_str(), 0, 0), 0);
    // Mode 0666 lets the other user write a file owned by the superuser, so the save is allowed
    // although the owner cannot be kept.
    chmod(path.c_str(), 0666);
    EXPECT_TRUE(asnobody([&] {
        // A first call with size 0 returns the number of groups, which sizes the list for the
        // second.
        std::vector<gid_t> groups(static_cast<size_t>(getgroups(0, nullptr)));
        getgroups(static_cast<int>(groups.size()), groups.data());
        bool member = std::find(groups.begin(), groups.end(), 0u) != groups.end();
        struct stat now {};
        return writelines(path, {"by nobody"}) == FF_OK && stat(path.c_str(), &now) == 0 &&
               now.st_uid == 65534 && now.st_gid == (member ? 0u : getegid());
    }));
    EXPECT_EQ(readfile(path), "by nobody\n");
}

TEST_F(FileIoTest, SymbolicLinkLoopIsRefusedAndLeftAsItWas) {
    std::string dir = tempdir();
    // Links a and b lead to each other and self leads to itself, so following them never reaches a
    // file and has to end in an error.
    ASSERT_EQ(symlink("b", (dir + "/a").c_str()), 0);
    ASSERT_EQ(symlink("a", (dir + "/b").c_str()), 0);
    ASSERT_EQ(symlink("self", (dir + "/self").c_str()), 0);
    for (const char* name : {"a", "self"}) {
        EXPECT_EQ(writelines(dir + "/" + name, {"text"}), FF_ERROR) << name;
        EXPECT_EQ(message(), "Cannot open file for writing: Too many levels of symbolic links") << name;
    }
    for (const char* name : {"a", "b", "self"}) {
        struct stat st;
        // Checks that the failed save did not replace any of the links with a regular file.
        ASSERT_EQ(lstat((dir + "/" + name).c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << name;
    }
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"a", "b", "self"}));
}

TEST_F(FileIoTest, SpecialFilesAreNotReadAndNeverMakeTheEditorWait) {
    std::string dir = tempdir();
    ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
    // Opening a fifo that has no writer would normally block, and /dev/zero has no end, so both
    // have to be refused before reading starts.
    for (const std::string& path : {dir + "/fifo", std::string("/dev/zero"), std::string("/dev/null")}) {
        EXPECT_EQ(ffropen(path), FF_ERROR) << path;
        EXPECT_STREQ(ffreason(), "Not a regular file") << path;
    }
    // Without a reader, a waiting open would hang here; the error shows that the open for writing
    // does not wait either.
    EXPECT_EQ(writelines(dir + "/fifo", {"x"}), FF_ERROR) << "no reader";
    EXPECT_EQ(message(), "Cannot open file for writing: No such device or address");
}

TEST_F(FileIoTest, WriteErrorOfADeviceSaysWhy) {
    // Writing to /dev/full fails for lack of space. One short line is still held back when
    // ffputline returns, so the error appears at the close.
    EXPECT_EQ(writelines("/dev/full", {"x"}), FF_ERROR);
    EXPECT_EQ(message(), "Error closing file: No space left on device");
    // 800000 bytes are more than can be held back, so the error already appears while lines are
    // written, and the close must not replace its message.
    std::vector<std::string> lines(10000, std::string(79, 'z'));
    EXPECT_EQ(writelines("/dev/full", lines), FF_ERROR);
    EXPECT_EQ(message(), "Write I/O error: No space left on device");
}

}  // namespace
