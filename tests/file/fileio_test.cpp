#include "support/editor.h"

#include <algorithm>
#include <csignal>
#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file/fileio.h"
#include "support/files.h"

namespace {

using FileIoTest = EditorTest;

// Every line ffgetline returns, with its status, until the end.
std::vector<std::pair<int, std::string>> readall(const std::string& path) {
    std::vector<std::pair<int, std::string>> got;
    EXPECT_EQ(ffropen(path), FF_OK);
    for (;;) {
        std::string_view line;
        int s = ffgetline(line);
        if (s == FF_EOF)
            break;
        got.emplace_back(s, std::string(line));
        if (s != FF_OK)
            break;
    }
    EXPECT_EQ(ffclose(), FF_OK);
    return got;
}

TEST_F(FileIoTest, ReadsLinesWholeWithEveryByte) {
    std::string longline(300000, 'x');  // longer than one read block
    longline[150000] = '\0';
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
    EXPECT_EQ(ffropen(dir + "/none/deeper"), FF_NOT_FOUND);
    EXPECT_EQ(ffropen(dir), FF_ERROR);
    EXPECT_STREQ(ffreason(), "Is a directory");
    writefile(dir + "/f", "x");
    EXPECT_EQ(ffropen(dir + "/f/deeper"), FF_NOT_FOUND);
}

// Writes lines through the layer; the status of the close.
int writelines(const std::string& path, const std::vector<std::string>& lines) {
    if (ffwopen(path) != FF_OK)
        return FF_ERROR;
    for (const std::string& l : lines)
        if (ffputline(l) != FF_OK)
            break;
    return ffclose();
}

std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    while (dirent* e = readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
            names.push_back(e->d_name);
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(FileIoTest, WritesEveryLineWithOneNewlineAndNoTemporaryLeft) {
    std::string dir = tempdir();
    EXPECT_EQ(writelines(dir + "/f", {"a", "", std::string("\0b", 2)}), FF_OK);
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
    EXPECT_NE(after.st_ino, before.st_ino) << "written through a temporary file";
    EXPECT_EQ(readfile(path), "new\n");
}

TEST_F(FileIoTest, NewFileTakesTheUmaskPermissions) {
    std::string dir = tempdir();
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
    ASSERT_EQ(symlink("sub/real", (dir + "/hop").c_str()), 0);
    ASSERT_EQ(symlink("hop", (dir + "/link").c_str()), 0);
    EXPECT_EQ(writelines(dir + "/link", {"new"}), FF_OK);
    EXPECT_EQ(readfile(dir + "/sub/real"), "new\n");
    struct stat st;
    lstat((dir + "/link").c_str(), &st);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(entries(dir + "/sub"), std::vector<std::string>{"real"});
}

TEST_F(FileIoTest, SaveOfAFileWithSeveralHardLinksWritesInPlace) {
    std::string dir = tempdir();
    writefile(dir + "/f", "old\n");
    ASSERT_EQ(link((dir + "/f").c_str(), (dir + "/other").c_str()), 0);
    EXPECT_EQ(writelines(dir + "/f", {"new"}), FF_OK);
    EXPECT_EQ(readfile(dir + "/other"), "new\n");
}

TEST_F(FileIoTest, SaveWritesInPlaceWhenTheDirectoryRefusesNewFiles) {
    std::string dir = tempdir();
    std::string path = dir + "/f";
    writefile(path, "old\n");
    chmod(path.c_str(), 0666);
    chmod(dir.c_str(), 0555);
    struct stat before;
    stat(path.c_str(), &before);
    EXPECT_TRUE(asnobody([&] { return writelines(path, {"new"}) == FF_OK; }));
    chmod(dir.c_str(), 0755);
    EXPECT_EQ(readfile(path), "new\n");
    struct stat after;
    stat(path.c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(entries(dir), std::vector<std::string>{"f"});
}

TEST_F(FileIoTest, FileWithoutReadPermissionIsNotTakenForMissing) {
    std::string dir = tempdir();
    chmod(dir.c_str(), 0755);
    writefile(dir + "/f", "secret\n");
    chmod((dir + "/f").c_str(), 0200);
    EXPECT_TRUE(asnobody([&] { return ffropen(dir + "/f") == FF_ERROR && fferr == EACCES; }));
}

TEST_F(FileIoTest, FailedWriteLeavesTheOldFileWholeAndSaysWhy) {
    std::string dir = tempdir();
    writefile(dir + "/f", "old\n");
    std::signal(SIGXFSZ, SIG_IGN);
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
    EXPECT_EQ(ffwopen(dir + "/none/f"), FF_ERROR);
    EXPECT_EQ(message(), "Cannot open file for writing: No such file or directory");
}

TEST_F(FileIoTest, CreateNeverOverwrites) {
    std::string dir = tempdir();
    writefile(dir + "/f", "keep\n");
    EXPECT_EQ(ffwcreate(dir + "/f"), FF_ERROR);
    EXPECT_EQ(fferr, EEXIST);
    EXPECT_EQ(readfile(dir + "/f"), "keep\n");
    ASSERT_EQ(ffwcreate(dir + "/g"), FF_OK);
    EXPECT_EQ(ffputline("x"), FF_OK);
    EXPECT_EQ(ffclose(), FF_OK);
    EXPECT_EQ(readfile(dir + "/g"), "x\n");
}

}  // namespace
