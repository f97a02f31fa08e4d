#include "file/fileio.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "file/digest.h"
#include "file/leftover.h"
#include "screen/display.h"
#include "text/line.h"

int fferr = 0;

constexpr size_t IO_BLOCK = 64 * 1024;  // bytes read or written per system call
constexpr int MAX_LINK_HOPS = 40;     // symbolic links followed to find a save's target
constexpr int NOT_REGULAR = -1;       // fferr for a file that is neither a plain file nor a directory

enum class Mode { CLOSED, READING, WRITING };

static Mode ffmode = Mode::CLOSED;  // what the open file is used for
static int ffd = -1;                // its descriptor
static std::vector<char> ffblock;   // the read or write block
static size_t ffpos = 0;            // reading: next unread byte of the block
static size_t fflen = 0;            // bytes in the block
static bool ffailed = false;        // writing: a write has failed
static std::string fftarget;        // writing: the file that receives the text
static std::string fftemp;          // writing: the temporary file, empty when in place
static std::string ffbackup;        // writing in place: a whole copy of the old file, or empty
static bool ffcut = false;          // writing in place: cut the file to the text written
static struct sigaction ffxfsz;     // writing: the file-size signal's action before
static Digest ffdigest;             // of the bytes read or written so far
static FileStamp ffstamp;           // the last file read whole or written

const char* ffreason() { return fferr == NOT_REGULAR ? "Not a regular file" : std::strerror(fferr); }

// Records the current error number and returns FF_ERROR.
static int failure() {
    fferr = errno;
    return FF_ERROR;
}

// Only plain files are read: a FIFO, a device or a socket may never end or
// never answer. The open does not wait, so a FIFO without a writer cannot
// hold the editor.
int ffropen(const std::string& fname) {
    int fd = open(fname.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        fferr = errno;
        return fferr == ENOENT || fferr == ENOTDIR ? FF_NOT_FOUND : FF_ERROR;
    }
    struct stat st;
    bool known = fstat(fd, &st) == 0;
    if (!known || !S_ISREG(st.st_mode)) {
        fferr = !known ? errno : S_ISDIR(st.st_mode) ? EISDIR : NOT_REGULAR;
        close(fd);
        return FF_ERROR;
    }
    return ffdopen(fd);
}

int ffdopen(int fd) {
    ffd = fd;
    ffmode = Mode::READING;
    ffblock.resize(IO_BLOCK);
    ffpos = fflen = 0;
    ffdigest = Digest{};
    ffstamp = FileStamp{};
    struct stat st;
    if (fstat(fd, &st) == 0)
        ffsetstamp(ffstamp, st);
    return FF_OK;
}

void ffsetstamp(FileStamp& stamp, const struct stat& st) {
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.mtime_sec = st.st_mtim.tv_sec;
    stamp.mtime_nsec = st.st_mtim.tv_nsec;
}

const FileStamp& fflaststamp() { return ffstamp; }

// Fills the block from the file: its byte count, 0 at the end, -1 on error.
static ssize_t readblock() {
    for (;;) {
        ssize_t n = read(ffd, ffblock.data(), ffblock.size());
        if (n >= 0 || errno != EINTR) {
            ffpos = 0;
            fflen = n > 0 ? static_cast<size_t>(n) : 0;
            ffdigest.add(ffblock.data(), fflen);
            if (n == 0) {
                ffstamp.digest = ffdigest.value();
                ffstamp.known = true;
            }
            return n;
        }
    }
}

// Gives up the line being collected, if any.
static int dropline(Line* lp) {
    if (lp != nullptr)
        lrelease(lp);
    return FF_ERROR;
}

// The same for want of memory, which the line layer has reported.
static int nomemory(Line* lp) {
    fferr = ENOMEM;
    return dropline(lp);
}

// Adds n bytes to the line collected across blocks, of which `filled`
// bytes are text: its text area doubles as it fills (counted in whole
// records, a block's size at least, which the line pool takes from the
// heap: collecting leaves no holes among the records of the lines read),
// to be cut to the text's length at the end. False, with a message and the
// line released, when it cannot grow.
static bool collect(Line*& lp, long& filled, const char* p, size_t n) {
    long needed = filled + static_cast<long>(n);
    if (needed > LINE_MAX_BYTES) {
        mlwrite("File has a line too long to hold");
        dropline(lp);
        return false;
    }
    if (lp == nullptr || needed > lp->used) {
        long record = static_cast<long>(std::max(std::bit_ceil(sizeof(Line) + static_cast<size_t>(needed)), IO_BLOCK));
        long room = std::min(record - static_cast<long>(sizeof(Line)), LINE_MAX_BYTES);
        Line* grown = lp == nullptr ? lallocfit(room) : lresizefit(lp, room);
        if (grown == nullptr) {
            nomemory(nullptr);
            return false;
        }
        lp = grown;
    }
    std::memcpy(lp->text + filled, p, n);
    filled = needed;
    return true;
}

// Cuts a collected line to its text and hands it out with status s.
static int endline(Line* lp, long filled, Line*& line, int s) {
    line = lresizefit(lp, filled);
    return line != nullptr ? s : nomemory(nullptr);
}

// A line within the block is copied from it into a record of its size;
// one that crosses blocks is collected straight into its record.
int ffgetline(Line*& line) {
    Line* lp = nullptr;  // the line when it crosses blocks
    long filled = 0;     // bytes of text in it
    for (;;) {
        const char* start = ffblock.data() + ffpos;
        size_t avail = fflen - ffpos;
        const char* nl = static_cast<const char*>(std::memchr(start, '\n', avail));
        size_t n = nl != nullptr ? static_cast<size_t>(nl - start) : avail;
        if (lp == nullptr && nl != nullptr) {
            ffpos += n + 1;
            line = lallocfit(static_cast<long>(n));
            if (line == nullptr)
                return nomemory(nullptr);
            std::memcpy(line->text, start, n);
            return FF_OK;
        }
        if (n > 0 && !collect(lp, filled, start, n))
            return FF_ERROR;
        ffpos += n;
        if (nl != nullptr) {
            ++ffpos;
            return endline(lp, filled, line, FF_OK);
        }
        ssize_t got = readblock();
        if (got < 0) {
            failure();
            mlwrite("File read error: %s", ffreason());
            return dropline(lp);
        }
        if (got == 0)
            return lp == nullptr ? FF_EOF : endline(lp, filled, line, FF_FUNNY_LINE);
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

void ignorefilesize(struct sigaction& old) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &old);
}

void restorefilesize(const struct sigaction& old) { sigaction(SIGXFSZ, &old, nullptr); }

// While a file is written, a write past the file-size limit fails with
// EFBIG instead of ending the editor; the old action comes back after.
static void holdxfsz() { ignorefilesize(ffxfsz); }
static void releasexfsz() { restorefilesize(ffxfsz); }

static void startwriting(int fd) {
    ffd = fd;
    ffmode = Mode::WRITING;
    ffblock.resize(IO_BLOCK);
    fflen = 0;
    ffailed = false;
    ffdigest = Digest{};
    ffstamp.known = false;
}

// Gives a new file the old one's owner and group, or the group alone, as
// far as the process may.
static void keepowner(int fd, const struct stat& old) {
    if (fchown(fd, old.st_uid, old.st_gid) != 0)
        (void)!fchown(fd, static_cast<uid_t>(-1), old.st_gid);
}

// Makes a temporary file beside the target, with the target's permissions,
// owner and group. Returns its descriptor, or -1 with errno set.
static int opentemp(const struct stat* old) {
    fftemp = temptemplate(dirof(fftarget));
    int fd = mkostemp(fftemp.data(), O_CLOEXEC);
    if (fd < 0) {
        fftemp.clear();
        return -1;
    }
    if (old != nullptr)
        keepowner(fd, *old);
    fchmod(fd, old != nullptr ? old->st_mode & 07777 : newfilemode());
    return fd;
}

// Makes a new file's name reach the disk with it.
static bool syncdir(const std::string& path) {
    int fd = open(dirof(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = fsync(fd) == 0 || errno == EINVAL;
    close(fd);
    return ok;
}

// Makes a new file for a backup in the first of its places that takes one:
// a temporary file in that place's directory, which takes the backup's
// name (`name`, with the temporary's unique part) only once it holds the
// old text whole, so that a backup's name never stands for a part of it.
static int newbackup(const std::string& path, std::string& temp, std::string& name) {
    int fd = -1;
    errno = EACCES;
    for (int place = 0; place < BACKUP_PLACES && fd < 0; ++place) {
        if (place > 0 && errno != EACCES && errno != EPERM && errno != EROFS)
            break;
        name = backuptemplate(path, place);
        if (name.empty())
            continue;
        temp = temptemplate(dirof(name));
        fd = mkostemp(temp.data(), O_CLOEXEC);
    }
    constexpr size_t UNIQUE = 6;  // the XXXXXX of both names
    if (fd >= 0)
        name.replace(name.size() - UNIQUE, UNIQUE, temp, temp.size() - UNIQUE, UNIQUE);
    return fd;
}

// Copies the old file whole to a new file beside it (or elsewhere when its
// own directory refuses new files), makes the copy reach the disk, and
// then gives it its name. Returns the copy's name, or an empty one with
// errno set.
static std::string backupof(const std::string& path, off_t size) {
    int in = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return "";
    std::string temp, name;
    int out = newbackup(path, temp, name);
    bool ok = out >= 0;
    for (off_t done = 0; ok && done < size;) {
        ssize_t n = sendfile(out, in, nullptr, static_cast<size_t>(size - done));
        ok = n > 0 || (n < 0 && errno == EINTR);
        if (n == 0)
            errno = EIO;
        done += n > 0 ? n : 0;
    }
    ok = ok && fsync(out) == 0;
    int err = errno;
    close(in);
    if (out >= 0 && close(out) != 0 && ok) {
        err = errno;
        ok = false;
    }
    bool named = false;
    if (ok && !(named = rename(temp.c_str(), name.c_str()) == 0)) {
        err = errno;
        ok = false;
    }
    if (ok && !syncdir(name)) {
        err = errno;
        ok = false;
    }
    if (!ok && out >= 0)
        unlink((named ? name : temp).c_str());
    errno = err;
    return ok ? name : "";
}

// Whether a failed reservation means the system cannot reserve room at
// all, rather than that the room is not there.
static bool cannotreserve(int err) {
    return err == EOPNOTSUPP || err == ENOSYS || err == EINVAL || err == ENODEV || err == EBADF;
}

// Puts a file back at its old size after room was reserved in it.
static void unreserve(int fd, const struct stat& old) {
    struct stat now;
    if (fstat(fd, &now) == 0 && now.st_size != old.st_size)
        (void)!ftruncate(fd, old.st_size);
}

// Whether the size limit for files (ulimit -f) lets a file have `size`
// bytes; false with errno EFBIG when not.
static bool withinlimit(long size) {
    struct rlimit limit;
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        static_cast<rlim_t>(size) <= limit.rlim_cur)
        return true;
    errno = EFBIG;
    return false;
}

// Makes the file ready to take `size` bytes where it stands without its
// old text being at risk: a size limit refuses the save first; the old
// text is copied whole to a backup, which stays until the new text has
// reached the disk, so that the editor killed meanwhile leaves the old
// text whole there; then room for all the new bytes is reserved (where the
// system can), so that a full disk refuses the save before a byte of the
// file changes. False (errno set, the file as it was, no backup) when any
// of them fails.
static bool readyinplace(int fd, const struct stat& old, long size) {
    if (!withinlimit(size))
        return false;
    ffbackup = backupof(fftarget, old.st_size);
    if (ffbackup.empty())
        return false;
    int err = 0;
    while (size > 0 && (err = posix_fallocate(fd, 0, size)) == EINTR) {
    }
    if (err != 0)
        unreserve(fd, old);
    if (err != 0 && !cannotreserve(err)) {
        unlink(ffbackup.c_str());
        ffbackup.clear();
        errno = err;
        return false;
    }
    return true;
}

// Opens an existing file to be overwritten where it stands. Opening does
// not wait (a FIFO without a reader refuses at once); a plain file is made
// ready by readyinplace and cut to the new text's length at the close.
static int openinplace(const struct stat& old, long size) {
    int fd = open(fftarget.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    ffcut = S_ISREG(old.st_mode);
    if (ffcut && !readyinplace(fd, old, size)) {
        int err = errno;
        close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

// Opens the target for a save, or returns -1 with errno set. A save writes
// a temporary file and renames it over the target, so that a failure
// leaves the old file whole. A file with other hard links, or one that is
// not a plain file, is written in place, as is any file in a directory
// that refuses new files. A file the user may not write is never replaced.
static int opentarget(long size) {
    struct stat st;
    if (stat(fftarget.c_str(), &st) != 0) {
        if (errno != ENOENT)
            return -1;
        int fd = opentemp(nullptr);
        if (fd < 0 && (errno == EACCES || errno == EPERM))
            fd = open(fftarget.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        return fd;
    }
    if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return -1;
    }
    if (faccessat(AT_FDCWD, fftarget.c_str(), W_OK, AT_EACCESS) != 0)
        return -1;
    if (S_ISREG(st.st_mode) && st.st_nlink == 1) {
        int fd = opentemp(&st);
        if (fd >= 0 || (errno != EACCES && errno != EPERM))
            return fd;
    }
    return openinplace(st, size);
}

int ffwopen(const std::string& fname, long size) {
    fftarget = linktarget(fname);
    fftemp.clear();
    ffbackup.clear();
    ffcut = false;
    holdxfsz();
    int fd = opentarget(size);
    if (fd < 0) {
        failure();
        releasexfsz();
        mlwrite("Cannot open file for writing: %s", ffreason());
        return FF_ERROR;
    }
    startwriting(fd);
    return FF_OK;
}

bool writefully(int fd, const char* bytes, size_t n) {
    size_t done = 0;
    while (done < n) {
        ssize_t put = write(fd, bytes + done, n - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            if (put == 0)
                errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(put);
    }
    return true;
}

// Writes out the block; false (errno set) when the system refuses.
static bool flushblock() {
    if (!writefully(ffd, ffblock.data(), fflen))
        return false;
    fflen = 0;
    return true;
}

// Appends bytes to the write block, writing it out when it fills.
static bool writebytes(const char* p, size_t n) {
    ffdigest.add(p, n);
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

// Says why a write failed and, when the old text was put in a backup,
// where it is.
static void writefailed(const char* what) {
    if (ffbackup.empty())
        mlwrite("%s: %s", what, ffreason());
    else
        mlwrite("%s: %s; the old text is kept in %s", what, ffreason(), ffbackup);
}

int ffputline(std::string_view text) {
    if (ffailed)
        return FF_ERROR;
    if (!writebytes(text.data(), text.size()) || !writebytes("\n", 1)) {
        failure();
        ffailed = true;
        writefailed("Write I/O error");
        return FF_ERROR;
    }
    return FF_OK;
}

// Cuts a file written in place to the text just written.
static bool cuttoend() {
    off_t end = lseek(ffd, 0, SEEK_CUR);
    return end >= 0 && ftruncate(ffd, end) == 0;
}

// Finishes a write: the text reaches the disk before the temporary file
// takes the target's place; on any failure the temporary file goes. A
// backup is only kept when the save failed.
static int finishwrite() {
    bool ok = !ffailed;
    if (ok && (!flushblock() || (ffcut && !cuttoend()) || (fsync(ffd) != 0 && errno != EINVAL))) {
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
        writefailed("Error closing file");
    if (ok && !ffbackup.empty())
        unlink(ffbackup.c_str());
    releasexfsz();
    struct stat st;
    if (ok && stat(fftarget.c_str(), &st) == 0) {
        ffsetstamp(ffstamp, st);
        ffstamp.digest = ffdigest.value();
        ffstamp.known = true;
    }
    return ok ? FF_OK : FF_ERROR;
}

int ffclose() {
    Mode mode = ffmode;
    ffmode = Mode::CLOSED;
    if (mode == Mode::WRITING)
        return finishwrite();
    if (mode != Mode::READING)
        return FF_OK;
    return close(ffd) != 0 ? failure() : FF_OK;
}
