#include "file/leftover.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <set>
#include <string_view>
#include <unistd.h>

namespace {

constexpr std::string_view TEMP_PREFIX = ".vedra.";
constexpr std::string_view BACKUP_TAG = ".backup.";
constexpr size_t UNIQUE = 6;  // the characters mkostemp puts for XXXXXX

std::set<std::string> looked;  // the directories already looked in

std::string pidpart() { return std::to_string(getpid()) + ".XXXXXX"; }

// The directory part of a path with its slash ("" for none), and the rest.
std::string dirpart(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string lastpart(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The process number in "PID.XXXXXX", the end of a name these saves make;
// 0 when the text is not of that form.
long pidof(std::string_view rest) {
    size_t dot = rest.find('.');
    if (dot == 0 || dot > 9 || dot == std::string_view::npos || rest.size() != dot + 1 + UNIQUE)
        return 0;
    long pid = 0;
    for (char c : rest.substr(0, dot)) {
        if (c < '0' || c > '9')
            return 0;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

std::string commandof(const std::string& pid) {
    std::ifstream in("/proc/" + pid + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

// Whether the process is an editor that still runs (or may: a process
// whose program cannot be known is taken for one).
bool editorrunning(long pid) {
    if (pid == getpid())
        return true;
    if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        return false;
    std::string theirs = commandof(std::to_string(pid));
    return theirs.empty() || theirs == commandof("self");
}

}  // namespace

std::string temptemplate(const std::string& dir) {
    return (dir == "/" ? "" : dir) + "/" + std::string(TEMP_PREFIX) + pidpart();
}

std::string backuptemplate(const std::string& path, int place) {
    std::string name = lastpart(path) + std::string(BACKUP_TAG) + pidpart();
    if (place == 0)
        return dirpart(path) + name;
    if (place == 1)
        return name;
    const char* home = std::getenv("HOME");
    return home != nullptr && *home == '/' ? std::string(home) + "/" + name : "";
}

std::string leftovers(const std::string& fname) {
    std::string dir = dirpart(fname);
    if (!looked.insert(dir).second)
        return "";
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr)
        return "";
    std::string backupbase = lastpart(fname) + std::string(BACKUP_TAG);
    std::string removed, backup;
    int count = 0;
    while (const dirent* e = readdir(d)) {
        std::string_view name = e->d_name;
        bool temp = name.substr(0, TEMP_PREFIX.size()) == TEMP_PREFIX;
        bool old = !temp && name.substr(0, backupbase.size()) == backupbase;
        long pid = temp || old ? pidof(name.substr(temp ? TEMP_PREFIX.size() : backupbase.size())) : 0;
        if (pid == 0 || editorrunning(pid))
            continue;
        if (old) {
            backup = dir + std::string(name);
        } else if (unlink((dir + std::string(name)).c_str()) == 0) {
            removed = name;
            ++count;
        }
    }
    closedir(d);
    std::string say;
    if (!backup.empty())
        say = "A save of " + lastpart(fname) + " was cut short: its old text is in " + backup;
    if (count > 0) {
        say += say.empty() ? "Removed " : "; removed ";
        say += count == 1 ? removed + ", left by a save cut short" : std::to_string(count) + " files left by saves cut short";
    }
    return say.empty() ? "" : "[" + say + "]";
}
