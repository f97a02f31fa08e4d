/*
 * Finds the private state directory and writes files in it so that a reader sees the old file or
 * the new one, not a part. A write goes through makestatedir, statetemp, the bytes and then
 * statecommit; statewritefile runs that whole chain for text already in memory. The writing side
 * reports its reason in errno, which is why errno is copied before cleanup calls.
 */
#include "file/statedir.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file/fileio.h"

namespace {

constexpr mode_t PRIVATE_DIR = 0700;
constexpr mode_t PRIVATE_FILE = 0600;

bool absolute(const char* s) { return s != nullptr && s[0] == '/'; }

// Makes each missing directory of the path, private.
bool makedirs(const std::string& path) {
    // Each slash after the root ends one prefix: "/a/b" makes "/a", then "/a/b", where find gives
    // npos and substr takes the whole path. EEXIST also covers a plain file in the way, which the
    // O_DIRECTORY open in makestatedir then refuses.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), PRIVATE_DIR) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

}  // namespace

std::string statedir() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (absolute(state))
        return std::string(state) + "/vedra";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0')
        return "";
    return std::string(home) + "/.local/state/vedra";
}

// A directory that someone else owns is refused; one of the user's own
// that others may enter is made private.
bool makestatedir() {
    std::string dir = statedir();
    if (dir.empty()) {
        errno = ENOENT;
        return false;
    }
    if (!makedirs(dir))
        return false;
    // Owner and mode are checked and changed through this one descriptor, so they concern the same
    // directory even if its name is moved meanwhile.
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0;
    int err = errno;
    if (ok && st.st_uid != geteuid()) {
        ok = false;
        err = EPERM;
    }
    if (ok && (st.st_mode & 077) != 0 && fchmod(fd, PRIVATE_DIR) != 0) {
        ok = false;
        err = errno;
    }
    close(fd);
    errno = err;
    return ok;
}

int statetemp(std::string& path) {
    static long made = 0;  // temporary files made so far, for their names
    for (int tries = 0; tries < 100; ++tries) {
        // The counter grows on each try, so a name left by an earlier process with this pid is
        // passed over. temporaryleft reads the pid from this form.
        path = statedir() + "/.tmp-" + std::to_string(getpid()) + "-" + std::to_string(made++);
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, PRIVATE_FILE);
        if (fd >= 0) {
            // The umask may have taken bits from the mode given to open.
            fchmod(fd, PRIVATE_FILE);
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

bool statesync() {
    int fd = open(statedir().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // EINVAL comes from file systems that cannot sync a directory, and counts as done.
    bool ok = fsync(fd) == 0 || errno == EINVAL;
    close(fd);
    return ok;
}

bool statecommit(int fd, const std::string& tmp, const std::string& target) {
    // The bytes must be on disk before the rename, or a power cut could leave the target's name on
    // a partial file.
    bool ok = fsync(fd) == 0;
    int err = errno;
    if (close(fd) != 0 && ok) {
        err = errno;
        ok = false;
    }
    if (ok && rename(tmp.c_str(), target.c_str()) != 0) {
        err = errno;
        ok = false;
    }
    if (!ok) {
        unlink(tmp.c_str());
        errno = err;
        return false;
    }
    return statesync();
}

bool statereadfile(const std::string& path, std::string& bytes, size_t max) {
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    bytes.clear();
    char block[65536];
    ssize_t n = 0;
    while (bytes.size() < max &&
           ((n = read(fd, block, std::min(sizeof block, max - bytes.size()))) > 0 || (n < 0 && errno == EINTR)))
        if (n > 0)
            bytes.append(block, static_cast<size_t>(n));
    close(fd);
    // After a read error the bytes read so far stay in `bytes`.
    return n >= 0;
}

bool statewritefile(const std::string& path, const std::string& bytes) {
    if (!makestatedir())
        return false;
    std::string tmp;
    int fd = statetemp(tmp);
    if (fd < 0)
        return false;
    if (!writefully(fd, bytes.data(), bytes.size())) {
        int err = errno;
        close(fd);
        unlink(tmp.c_str());
        errno = err;
        return false;
    }
    return statecommit(fd, tmp, path);
}
