// What saves cut short leave behind, found when a file is read again.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "file/leftover.h"
#include "support/files.h"

namespace {

// The directory holds names that differ from a leftover in one detail each, and what is still
// there afterwards shows which details count.
TEST(Leftovers, TemporaryFilesOfEndedEditorsGoBackupsAreNamed) {
    std::string dir = tempdir();
    pid_t other = fork();  // a process that runs, and is no editor
    if (other == 0) {
        execlp("sleep", "sleep", "30", static_cast<char*>(nullptr));
        _exit(1);
    }
    // After fork the child still carries the test's own name until execlp replaces it, so the loop
    // waits up to 500 times 10 ms, five seconds, for the new one.
    for (int tries = 0; tries < 500 && readfile("/proc/" + std::to_string(other) + "/comm") != "sleep\n"; ++tries)
        usleep(10000);
    ASSERT_EQ(readfile("/proc/" + std::to_string(other) + "/comm"), "sleep\n");
    std::string ended = std::to_string(endedpid());
    std::string self = std::to_string(getpid());
    // Kept are a file whose number is no number, one of this running editor, one with three
    // characters at the end instead of six, one with an empty number, and both backups, which may
    // hold the only old text.
    std::vector<std::string> kept = {
        "f", "f.backup.x1.abcdef", ".vedra." + self + ".abcdef", ".vedra.12.abc", ".vedra..abcdef",
        "g.backup." + ended + ".abcdef", "f.backup." + ended + ".abcdef",
    };
    // The second name carries the number of the running sleep: a live process that is no editor
    // does not protect a file.
    std::vector<std::string> gone = {".vedra." + ended + ".abcdef", ".vedra." + std::to_string(other) + ".XyZ123"};
    for (const std::string& name : kept)
        writefile(dir + "/" + name, "text\n");
    for (const std::string& name : gone)
        writefile(dir + "/" + name, "text\n");
    EXPECT_EQ(leftovers(dir + "/f"), "[A save of f was cut short: its old text is in " + dir + "/f.backup." + ended +
                                         ".abcdef; removed 2 files left by saves cut short]");
    kill(other, SIGKILL);
    waitpid(other, nullptr, 0);
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(entries(dir), kept);
    // The backup of f is still in place, so the empty answer comes from the earlier call.
    EXPECT_EQ(leftovers(dir + "/f"), "") << "once for a directory";
}

TEST(Leftovers, OneTemporaryFileIsNamed) {
    std::string dir = tempdir();
    std::string name = ".vedra." + std::to_string(endedpid()) + ".abc123";
    writefile(dir + "/" + name, "new text\n");
    writefile(dir + "/f", "old text\n");
    // A single file is named, where two were counted above.
    EXPECT_EQ(leftovers(dir + "/f"), "[Removed " + name + ", left by a save cut short]");
    EXPECT_EQ(entries(dir), std::vector<std::string>{"f"});
}

TEST(Leftovers, NamesForMkostemp) {
    std::string pid = std::to_string(getpid());
    EXPECT_EQ(temptemplate("/d"), "/d/.vedra." + pid + ".XXXXXX");
    EXPECT_EQ(temptemplate("/"), "/.vedra." + pid + ".XXXXXX");
    setenv("HOME", "/h", 1);
    // The second argument picks the place: 0 beside the file, 1 the current directory, 2 the home
    // directory.
    EXPECT_EQ(backuptemplate("/d/f", 0), "/d/f.backup." + pid + ".XXXXXX");
    EXPECT_EQ(backuptemplate("/d/f", 1), "f.backup." + pid + ".XXXXXX");
    EXPECT_EQ(backuptemplate("/d/f", 2), "/h/f.backup." + pid + ".XXXXXX");
    EXPECT_EQ(backuptemplate("f", 0), "f.backup." + pid + ".XXXXXX");
    unsetenv("HOME");
    // Without HOME the third place does not exist, and the empty name says so.
    EXPECT_EQ(backuptemplate("/d/f", 2), "");
}

}  // namespace
