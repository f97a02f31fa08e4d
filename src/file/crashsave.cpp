#include "file/crashsave.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "file/file.h"
#include "file/recovery.h"
#include "text/line.h"

namespace {

char name[FILE_NAME_MAX + 32];  // the emergency file's name
char block[65536];              // text on its way to the file
size_t used = 0;                // bytes of block in use
int fd = -1;                    // the emergency file
bool failed = false;            // a write failed

void say(const char* s, size_t n) { (void)!write(2, s, n); }
void say(const char* s) { say(s, std::strlen(s)); }

bool flush() {
    for (size_t done = 0; done < used && !failed;) {
        ssize_t n = write(fd, block + done, used - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            failed = true;
        else
            done += static_cast<size_t>(n);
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

// name = base, then ".N" for a try after the first; false when too long.
bool savename(const char* base, size_t len, int tryno) {
    if (len + 12 > sizeof name)
        return false;
    std::memcpy(name, base, len);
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

// Opens a new file under the first free name from base; false when none.
bool create(const char* base, size_t len) {
    for (int i = 0; i < SAVE_TRIES && savename(base, len, i); ++i) {
        fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// base = the buffer's file name and ".save".
bool createbeside(const Buffer* bp) {
    static char base[FILE_NAME_MAX + 8];
    size_t len = bp->file_name.size();
    if (len == 0 || len + 6 > sizeof base)
        return false;
    std::memcpy(base, bp->file_name.data(), len);
    std::memcpy(base + len, ".save", 5);
    return create(base, len + 5);
}

void crashsavebuffer(const Buffer* bp) {
    const char fallback[] = "vedra.save";
    if (!createbeside(bp) && !create(fallback, sizeof fallback - 1)) {
        say("vedra: could not save buffer ");
        say(bp->name.data(), bp->name.size());
        say("\n");
        return;
    }
    failed = false;
    used = 0;
    for (const Line* lp = bp->header->next; lp != bp->header && !failed; lp = lp->next) {
        put(lp->text, static_cast<size_t>(lp->used));
        put("\n", 1);
    }
    bool ok = flush();
    ok = close(fd) == 0 && ok;
    if (ok)
        recoverydropsafe(bp);
    say(ok ? "vedra: saved buffer " : "vedra: could not save buffer ");
    say(bp->name.data(), bp->name.size());
    if (ok) {
        say(" in ");
        say(name);
    }
    say("\n");
}

}  // namespace

// The report begins on a line of its own, wherever the editor's cursor was.
void crashsave() {
    bool first = true;
    for (const Buffer* bp = bheadp; bp != nullptr; bp = bp->next) {
        if ((bp->flags & BUF_CHANGED) == 0 || (bp->flags & BUF_TEMP))
            continue;
        if (first)
            say("\r\n");
        first = false;
        crashsavebuffer(bp);
    }
}
