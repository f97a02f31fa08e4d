// Which file a name stands for, and whether a buffer's file was changed on
// disk by another program since the buffer read or wrote it.
#pragma once

#include <string>

struct Buffer;

// The name made absolute, with its ".", ".." and symbolic links resolved as
// far as the file, or else its directory, exists.
std::string canonicalpath(const std::string& fname);
// Whether two names stand for one file: the same device and inode, else
// (a file not there yet) the same canonical path.
bool samefile(const std::string& a, const std::string& b);
// The buffer whose file is that file, reached by whatever name; null for
// none.
Buffer* filebuffer(const std::string& fname);

enum class DiskState {
    SAME,     // as the buffer last read or wrote it, or nothing known of it
    CHANGED,  // written, replaced or cut by someone else
    GONE,     // deleted
};
// The buffer's file against its stamp: one stat; only when nothing but its
// time differs is its content read, to compare digests, since a touch is no
// change (the stamp then takes the new time).
DiskState diskstate(Buffer* bp);
