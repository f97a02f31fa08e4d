#include "file/fileio.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "screen/display.h"

int fferr = 0;

constexpr size_t BLOCK = 64 * 1024;  // bytes read or written per system call
constexpr int MAX_LINK_HOPS = 40;     // symbolic links followed to find a save's target

enum class Mode { CLOSED, READING, WRITING };

static Mode ffmode = Mode::CLOSED;  // what the open file is used for
static int ffd = -1;                // its descriptor
static std::vector<char> ffblock;   // the read or write block
static size_t ffpos = 0;            // reading: next unread byte of the block
static size_t fflen = 0;            // bytes in the block
static std::string ffspan;          // reading: a line that crosses blocks
static bool ffailed = false;        // writing: a write has failed
static std::string fftarget;        // writing: the file that receives the text
static std::string fftemp;          // writing: the temporary file, empty when in place

const char* ffreason() { return std::strerror(fferr); }

// Records the current error number and returns FF_ERROR.
static int failure() {
    fferr = errno;
    return FF_ERROR;
}

int ffropen(const std::string& fname) {
    int fd = open(fname.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        fferr = errno;
        return fferr == ENOENT || fferr == ENOTDIR ? FF_NOT_FOUND : FF_ERROR;
    }
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        close(fd);
        fferr = EISDIR;
        return FF_ERROR;
    }
    ffd = fd;
    ffmode = Mode::READING;
    ffblock.resize(BLOCK);
    ffpos = fflen = 0;
    return FF_OK;
}

// Fills the block from the file: its byte count, 0 at the end, -1 on error.
static ssize_t readblock() {
    for (;;) {
        ssize_t n = read(ffd, ffblock.data(), ffblock.size());
        if (n >= 0 || errno != EINTR) {
            ffpos = 0;
            fflen = n > 0 ? static_cast<size_t>(n) : 0;
            return n;
        }
    }
}

int ffgetline(std::string_view& line) {
    ffspan.clear();
    for (;;) {
        const char* start = ffblock.data() + ffpos;
        size_t avail = fflen - ffpos;
        if (const void* nl = std::memchr(start, '\n', avail)) {
            size_t n = static_cast<size_t>(static_cast<const char*>(nl) - start);
            ffpos += n + 1;
            if (ffspan.empty()) {
                line = std::string_view(start, n);
            } else {
                ffspan.append(start, n);
                line = ffspan;
            }
            return FF_OK;
        }
        ffspan.append(start, avail);
        ssize_t n = readblock();
        if (n < 0) {
            failure();
            mlwrite("File read error: %s", ffreason());
            return FF_ERROR;
        }
        if (n == 0) {
            line = ffspan;
            return ffspan.empty() ? FF_EOF : FF_FUNNY_LINE;
        }
    }
}

// Follows symbolic links from a file name to the file they lead to.
static std::string linktarget(const std::string& fname) {
    std::string path = fname;
    for (int hop = 0; hop < MAX_LINK_HOPS; ++hop) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        std::string dest(static_cast<size_t>(st.st_size) + 1, '\0');
        ssize_t n = readlink(path.c_str(), dest.data(), dest.size());
        if (n < 0 || static_cast<size_t>(n) == dest.size())
            break;
        dest.resize(static_cast<size_t>(n));
        size_t slash = path.rfind('/');
        if (dest[0] != '/' && slash != std::string::npos)
            dest = path.substr(0, slash + 1) + dest;
        path = dest;
    }
    return path;
}

static std::string dirof(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

static mode_t newfilemode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

static void startwriting(int fd) {
    ffd = fd;
    ffmode = Mode::WRITING;
    ffblock.resize(BLOCK);
    fflen = 0;
    ffailed = false;
}

// Makes a temporary file beside the target, with the target's permissions
// (and owner, where allowed). Returns its descriptor, or -1 with errno set.
static int opentemp(const struct stat* old) {
    std::string dir = dirof(fftarget);
    fftemp = (dir == "/" ? "" : dir) + "/.vedraXXXXXX";
    int fd = mkostemp(fftemp.data(), O_CLOEXEC);
    if (fd < 0) {
        fftemp.clear();
        return -1;
    }
    if (old != nullptr && (old->st_uid != geteuid() || old->st_gid != getegid()))
        (void)!fchown(fd, old->st_uid, old->st_gid);
    fchmod(fd, old != nullptr ? old->st_mode & 07777 : newfilemode());
    return fd;
}

// A save writes a temporary file and renames it over the target, so that a
// failure leaves the old file whole. A file with other hard links, or one
// that is not a plain file, is written in place, as is any file in a
// directory that refuses new files.
int ffwopen(const std::string& fname) {
    fftarget = linktarget(fname);
    fftemp.clear();
    struct stat st;
    bool exists = stat(fftarget.c_str(), &st) == 0;
    bool viatemp = !exists || (S_ISREG(st.st_mode) && st.st_nlink == 1);
    int fd = viatemp ? opentemp(exists ? &st : nullptr) : -1;
    if (fd < 0 && (!viatemp || errno == EACCES || errno == EPERM))
        fd = open(fftarget.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        failure();
        mlwrite("Cannot open file for writing: %s", ffreason());
        return FF_ERROR;
    }
    startwriting(fd);
    return FF_OK;
}

int ffwcreate(const std::string& fname) {
    int fd = open(fname.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return failure();
    fftarget = fname;
    fftemp.clear();
    startwriting(fd);
    return FF_OK;
}

// Writes out the block; false (errno set) when the system refuses.
static bool flushblock() {
    size_t done = 0;
    while (done < fflen) {
        ssize_t n = write(ffd, ffblock.data() + done, fflen - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    fflen = 0;
    return true;
}

// Appends bytes to the write block, writing it out when it fills.
static bool putbytes(const char* p, size_t n) {
    while (n > 0) {
        if (fflen == ffblock.size() && !flushblock())
            return false;
        size_t part = std::min(n, ffblock.size() - fflen);
        std::memcpy(ffblock.data() + fflen, p, part);
        fflen += part;
        p += part;
        n -= part;
    }
    return true;
}

int ffputline(std::string_view text) {
    if (ffailed)
        return FF_ERROR;
    if (!putbytes(text.data(), text.size()) || !putbytes("\n", 1)) {
        failure();
        ffailed = true;
        mlwrite("Write I/O error: %s", ffreason());
        return FF_ERROR;
    }
    return FF_OK;
}

// Finishes a write: the text reaches the disk before the temporary file
// takes the target's place; on any failure the temporary file goes.
static int finishwrite() {
    bool ok = !ffailed;
    if (ok && (!flushblock() || (fsync(ffd) != 0 && errno != EINVAL))) {
        failure();
        ok = false;
    }
    if (close(ffd) != 0 && ok) {
        failure();
        ok = false;
    }
    if (ok && !fftemp.empty() && rename(fftemp.c_str(), fftarget.c_str()) != 0) {
        failure();
        ok = false;
    }
    if (!ok && !fftemp.empty())
        unlink(fftemp.c_str());
    if (!ok && !ffailed)
        mlwrite("Error closing file: %s", ffreason());
    return ok ? FF_OK : FF_ERROR;
}

int ffclose() {
    Mode mode = ffmode;
    ffmode = Mode::CLOSED;
    if (mode == Mode::WRITING)
        return finishwrite();
    if (mode == Mode::READING && close(ffd) != 0)
        return failure();
    return FF_OK;
}
