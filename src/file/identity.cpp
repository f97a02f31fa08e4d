#include "file/identity.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "file/digest.h"
#include "file/fileio.h"
#include "text/line.h"

namespace {

// realpath, as a string; empty when the name does not resolve.
std::string resolved(const std::string& name) {
    char* path = realpath(name.c_str(), nullptr);
    if (path == nullptr)
        return "";
    std::string s = path;
    std::free(path);
    return s;
}

std::string workingdir() {
    std::vector<char> buf(PATH_MAX);
    return getcwd(buf.data(), buf.size()) != nullptr ? std::string(buf.data()) : std::string("/");
}

// An absolute name with its "." and ".." taken out and its slashes single,
// without asking the system.
std::string lexical(const std::string& name) {
    std::string path = name.empty() || name[0] != '/' ? workingdir() + "/" + name : name;
    std::vector<std::string> parts;
    for (size_t from = 0; from <= path.size();) {
        size_t slash = path.find('/', from);
        if (slash == std::string::npos)
            slash = path.size();
        std::string part = path.substr(from, slash - from);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        from = slash + 1;
    }
    std::string out;
    for (const std::string& part : parts)
        out += "/" + part;
    return out.empty() ? "/" : out;
}

bool sameinode(const struct stat& a, uint64_t device, uint64_t inode) { return a.st_dev == device && a.st_ino == inode; }

// The digest of a file's bytes; false when it cannot be read.
bool filedigest(const std::string& fname, uint64_t& digest) {
    int fd = open(fname.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    Digest d;
    std::vector<char> block(64 * 1024);
    ssize_t n;
    while ((n = read(fd, block.data(), block.size())) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            d.add(block.data(), static_cast<size_t>(n));
    close(fd);
    digest = d.value();
    return n == 0;
}

}  // namespace

// A file not there yet: its directory as named, resolved, and its name.
std::string canonicalpath(const std::string& fname) {
    std::string path = resolved(fname);
    if (!path.empty())
        return path;
    size_t slash = fname.rfind('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : fname.substr(0, slash);
    std::string base = fname.substr(slash == std::string::npos ? 0 : slash + 1);
    std::string within = resolved(dir);
    if (within.empty() || base.empty() || base == "." || base == "..")
        return lexical(fname);
    return (within == "/" ? "" : within) + "/" + base;
}

bool samefile(const std::string& a, const std::string& b) {
    if (a == b)
        return true;
    struct stat sa, sb;
    bool ahere = stat(a.c_str(), &sa) == 0, bhere = stat(b.c_str(), &sb) == 0;
    if (ahere && bhere)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return !ahere && !bhere && canonicalpath(a) == canonicalpath(b);
}

// The stamp's inode counts as the buffer's file too, so a file renamed
// away by the name the buffer knows still finds it.
Buffer* filebuffer(const std::string& fname) {
    struct stat st;
    bool here = stat(fname.c_str(), &st) == 0;
    for (Buffer* bp = bheadp; bp != nullptr; bp = bp->next) {
        if ((bp->flags & BUF_TEMP) || bp->file_name.empty())
            continue;
        if (bp->file_name == fname || (here && bp->disk.known && sameinode(st, bp->disk.device, bp->disk.inode)) ||
            samefile(fname, bp->file_name))
            return bp;
    }
    return nullptr;
}

DiskState diskstate(Buffer* bp) {
    FileStamp& was = bp->disk;
    if (!was.known || bp->file_name.empty())
        return DiskState::SAME;
    struct stat st;
    if (stat(bp->file_name.c_str(), &st) != 0)
        return errno == ENOENT && was.size >= 0 ? DiskState::GONE : DiskState::SAME;
    if (was.size < 0)  // not there when read: made since
        return DiskState::CHANGED;
    if (!sameinode(st, was.device, was.inode) || st.st_size != was.size)
        return DiskState::CHANGED;
    if (st.st_mtim.tv_sec == was.mtime_sec && st.st_mtim.tv_nsec == was.mtime_nsec)
        return DiskState::SAME;
    uint64_t digest;
    if (!filedigest(bp->file_name, digest) || digest != was.digest)
        return DiskState::CHANGED;
    ffsetstamp(was, st);
    return DiskState::SAME;
}
