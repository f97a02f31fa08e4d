/*
 * Gives tests scratch directories, whole-file reads and writes, and child processes for checks
 * that need another user or a dead process number. Directories from tempdir() are listed in
 * madedirs() and removed by an exit handler, so a process that leaves through _exit() removes
 * none.
 */
#include "support/files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The temporary directories made by this process, removed at its end.
static std::vector<std::string>& madedirs() {
    static std::vector<std::string> dirs;
    return dirs;
}

static void removedirs() {
    for (const std::string& dir : madedirs()) {
        // With an error code remove_all() does not throw, so one failure does not keep the other
        // directories from being removed.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
}

std::string tempdir() {
    // mkdtemp() writes the chosen name over the X's, so this must be a writable array.
    char tmpl[] = "/tmp/vedra-test-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    if (dir == nullptr) {
        std::perror("vedra tests: cannot make a temporary directory");
        std::exit(2);
    }
    // Calling madedirs() first builds the list before the handler is registered, so at exit the
    // handler runs before the list is destroyed.
    if (madedirs().empty())
        std::atexit(removedirs);
    madedirs().push_back(dir);
    return dir;
}

void writefile(const std::string& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::string readfile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (d == nullptr)
        return names;
    while (dirent* e = readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
            names.push_back(e->d_name);
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

bool asnobody(const std::function<bool()>& body) {
    if (geteuid() != 0)
        return body();
    pid_t pid = fork();
    if (pid == 0) {
        // The group goes first, since setgid() would be refused once root is given up. If either
        // call fails, the body is not run.
        bool ok = setgid(65534) == 0 && setuid(65534) == 0 && body();
        // A plain exit() would run removedirs() in the child and delete directories the parent
        // still uses.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int endedpid() {
    pid_t pid = fork();
    if (pid == 0)
        _exit(0);
    // Until it is waited for, an ended child keeps its number as a zombie.
    waitpid(pid, nullptr, 0);
    return pid;
}
