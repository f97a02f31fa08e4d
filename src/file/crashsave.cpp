#include "file/crashsave.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "file/file.h"
#include "file/fileio.h"
#include "file/recovery.h"
#include "text/column.h"
#include "text/line.h"

namespace {

char name[FILE_NAME_MAX + 32];  // the emergency file's name
char home[FILE_NAME_MAX + 1];   // the home directory, the last place tried; empty for none
char block[65536];              // text on its way to the file
size_t used = 0;                // bytes of block in use
int fd = -1;                    // the emergency file
bool failed = false;            // a write failed
int lasterr = 0;                // why the last place refused

constexpr size_t REPORT_ROOM = 32768;      // bytes of report lines kept
constexpr char REPORT_CUT[] = "vedra: (more buffers; the report is cut short)\n";
char report[REPORT_ROOM + sizeof REPORT_CUT];  // the report, a line for each buffer
size_t reported = 0;                           // bytes of it in use
bool reportcut = false;                        // a line did not fit

void note(const char* s, size_t n) {
    if (reportcut || reported + n > REPORT_ROOM) {
        reportcut = true;
        return;
    }
    std::memcpy(report + reported, s, n);
    reported += n;
}

void note(const char* s) { note(s, std::strlen(s)); }

// A name as it may be shown: control bytes in their visible form.
void notevisible(const char* s, size_t n) {
    std::string_view text(s, n);
    char shown[VISIBLE_MAX];
    for (size_t off = 0; off < n;)
        note(shown, static_cast<size_t>(visiblechar(text, off, shown)));
}

bool flush() {
    if (!failed && !writefully(fd, block, used)) {
        lasterr = errno;
        failed = true;
    }
    used = 0;
    return !failed;
}

void put(const char* p, size_t n) {
    while (n > 0 && !failed) {
        if (used == sizeof block)
            flush();
        size_t part = n < sizeof block - used ? n : sizeof block - used;
        std::memcpy(block + used, p, part);
        used += part;
        p += part;
        n -= part;
    }
}

// name = the pieces, then ".N" for a try after the first; false when too long.
bool savename(const char* dir, const char* base, size_t len, int tryno) {
    size_t dirlen = std::strlen(dir);
    if (dirlen + len + 14 > sizeof name)
        return false;
    std::memcpy(name, dir, dirlen);
    if (dirlen > 0 && dir[dirlen - 1] != '/')
        name[dirlen++] = '/';
    std::memcpy(name + dirlen, base, len);
    len += dirlen;
    if (tryno > 0) {
        char digits[12];
        int k = 0;
        for (int n = tryno; n > 0; n /= 10)
            digits[k++] = static_cast<char>('0' + n % 10);
        name[len++] = '.';
        while (k > 0)
            name[len++] = digits[--k];
    }
    name[len] = '\0';
    return true;
}

// Opens a new file under the first free name made from the pieces; false
// when none.
bool create(const char* dir, const char* base, size_t len) {
    for (int i = 0; i < SAVE_TRIES; ++i) {
        if (!savename(dir, base, len, i)) {
            lasterr = ENAMETOOLONG;
            return false;
        }
        fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
            return true;
        lasterr = errno;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// Writes the buffer's text whole to the file just made, and makes it reach
// the disk; a file that cannot take it all goes.
bool writeall(const Buffer* bp) {
    failed = false;
    used = 0;
    for (const Line* lp = bp->header->next; lp != bp->header && !failed; lp = lp->next) {
        put(lp->text, static_cast<size_t>(lp->used));
        put("\n", 1);
    }
    bool ok = flush();
    if (ok && fsync(fd) != 0 && errno != EINVAL) {
        lasterr = errno;
        ok = false;
    }
    if (close(fd) != 0 && ok) {
        lasterr = errno;
        ok = false;
    }
    if (!ok)
        unlink(name);
    return ok;
}

// Tries the places in turn: beside the buffer's file (name.save), the
// working directory, the home directory (vedra.save).
bool savebuffer(const Buffer* bp) {
    static char base[FILE_NAME_MAX + 8];
    size_t len = bp->file_name.size();
    if (len > 0 && len + 6 <= sizeof base) {
        std::memcpy(base, bp->file_name.data(), len);
        std::memcpy(base + len, ".save", 5);
        if (create("", base, len + 5) && writeall(bp))
            return true;
    }
    const char fallback[] = "vedra.save";
    for (const char* dir : {"", static_cast<const char*>(home)}) {
        if (dir == home && home[0] == '\0')
            break;
        if (create(dir, fallback, sizeof fallback - 1) && writeall(bp))
            return true;
    }
    return false;
}

}  // namespace

void emergencyprepare() {
    const char* h = std::getenv("HOME");
    size_t n = h != nullptr ? std::strlen(h) : 0;
    if (n >= sizeof home)
        n = 0;
    std::memcpy(home, h, n);
    home[n] = '\0';
}

// A file bigger than the size limit fails its write instead of ending the
// editor before the other buffers are saved.
void emergencysave() {
    signal(SIGXFSZ, SIG_IGN);
    reported = 0;
    reportcut = false;
    for (const Buffer* bp = bheadp; bp != nullptr; bp = bp->next) {
        if ((bp->flags & BUF_CHANGED) == 0 || (bp->flags & BUF_TEMP))
            continue;
        bool ok = savebuffer(bp);
        if (ok)
            recoverydropsafe(bp);
        note(ok ? "vedra: saved buffer " : "vedra: could not save buffer ");
        notevisible(bp->name.data(), bp->name.size());
        if (ok) {
            note(" in ");
            notevisible(name, std::strlen(name));
        } else {
            note(": ");
            note(strerrordesc_np(lasterr));
        }
        note("\n");
    }
    if (reportcut)
        std::memcpy(report + reported, REPORT_CUT, sizeof REPORT_CUT - 1);
}

std::string_view emergencyreport() {
    return {report, reported + (reportcut ? sizeof REPORT_CUT - 1 : 0)};
}

// The report begins on a line of its own, wherever the editor's cursor was.
void crashsave() {
    emergencysave();
    std::string_view r = emergencyreport();
    if (!r.empty()) {
        (void)!write(2, "\r\n", 2);
        (void)!write(2, r.data(), r.size());
    }
}
