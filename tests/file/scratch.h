// Scratch files for the file tests: fresh directories, removed when the
// test process ends, and whole files written and read back byte for byte.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <ftw.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

inline std::vector<std::string>& scratchdirs() {
    static std::vector<std::string> dirs;
    return dirs;
}

inline void removescratch() {
    for (const std::string& dir : scratchdirs())
        nftw(dir.c_str(), [](const char* path, const struct stat*, int, FTW*) { return remove(path); }, 16,
             FTW_DEPTH | FTW_PHYS);
}

inline std::string scratchdir() {
    char tmpl[] = "/tmp/vedra-files-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    if (dir == nullptr)
        return "/tmp";
    if (scratchdirs().empty())
        std::atexit(removescratch);
    scratchdirs().push_back(dir);
    return dir;
}

inline void putfile(const std::string& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The names in a directory, sorted, without "." and "..".
inline std::vector<std::string> entries(const std::string& dir) {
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

inline bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Runs `body` without the superuser's power over permissions: in a child
// process that has become the unprivileged user "nobody" when the tests run
// as root, else directly. Returns what the body returned.
inline bool asnobody(const std::function<bool()>& body) {
    if (geteuid() != 0)
        return body();
    pid_t pid = fork();
    if (pid == 0) {
        bool ok = setgid(65534) == 0 && setuid(65534) == 0 && body();
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
