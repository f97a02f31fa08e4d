#include "file/recovery.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "file/digest.h"
#include "file/fileio.h"
#include "file/identity.h"
#include "file/journal.h"
#include "file/recoveryname.h"
#include "file/statedir.h"
#include "input/idle.h"
#include "screen/display.h"
#include "text/line.h"
#include "text/notice.h"

bool recoveryon = true;

namespace {

constexpr long PAUSE_MS = 1000;              // a write comes this long after the last change
constexpr long LATEST_MS = 2000;             // and at latest this long after the first change not written
constexpr long RETRY_MS = 30000;             // after a write failed, the next try
constexpr size_t COPY_STEP = size_t{1} << 20;  // bytes of text copied in one step of a pause

// What is known of one buffer's recovery data.
struct Journal {
    Buffer* bp = nullptr;
    std::string namefor;             // the file name `target` was found for
    std::string target;              // the canonical path of the buffer's file
    std::string path;                // the recovery file; empty while there is none
    std::vector<std::string> kept;   // earlier sessions' data for the file, kept for later
    int fd = -1;                     // the recovery file, open to append to; -1 until its copy is whole
    long long basebytes = 0;         // the size of the copy in it
    long long journalbytes = 0;      // the bytes of batches after the copy
    JournalBatch batch;              // changes not yet written
    bool stale = true;               // the text is to be copied afresh
    long first = -1;                 // idle time of the first change not written; -1: none
    long last = -1;                  // of the last change
    long retryafter = -1;            // a failed write is not tried again before this idle time
    // A copy being made, in the pauses:
    bool copying = false;
    int copyfd = -1;                 // the temporary file it goes to
    std::string copytmp;             // its name
    Line* cursor = nullptr;          // the next line to copy
    long copied = 0;                 // the lines before it
    long lines = 0;                  // the buffer's lines
    long long copybytes = 0;         // bytes of text copied
    Digest copydigest;
};

std::vector<std::unique_ptr<Journal>> journals;
long writestep();
long tellstep();
IdleTask writer{writestep};
IdleTask teller{tellstep, true};  // a failure is told between commands, not over a question
int failure = 0;                  // errno of a failed write not yet told; -1 once told
bool swept = false;               // temporary files left by editors gone were removed

Journal* journalof(const Buffer* bp) {
    for (auto& j : journals)
        if (j->bp == bp)
            return j.get();
    return nullptr;
}

Journal& journalfor(Buffer* bp) {
    if (Journal* j = journalof(bp))
        return *j;
    journals.push_back(std::make_unique<Journal>());
    journals.back()->bp = bp;
    return *journals.back();
}

bool wanted(const Buffer* bp) {
    return recoveryon && !(bp->flags & BUF_TEMP) && !bp->file_name.empty() && (bp->flags & BUF_CHANGED);
}

bool writeall(int fd, std::string_view bytes) { return writefully(fd, bytes.data(), bytes.size()); }

void closecopy(Journal& j) {
    if (j.copyfd >= 0) {
        close(j.copyfd);
        unlink(j.copytmp.c_str());
    }
    j.copyfd = -1;
    j.copying = false;
}

// The buffer's data goes; the next write copies its text afresh.
void drop(Journal& j) {
    closecopy(j);
    if (j.fd >= 0)
        close(j.fd);
    if (!j.path.empty())
        unlink(j.path.c_str());
    j.fd = -1;
    j.path.clear();
    j.basebytes = j.journalbytes = 0;
    j.batch.clear();
    j.stale = true;
}

// The buffer changed: a write falls due a pause after it, and at latest a
// while after the first change not yet written.
void touched(Journal& j) {
    long now = idlenow();
    if (j.first < 0)
        j.first = now;
    j.last = now;
    // While typing goes on the writer is due already, no later than needed:
    // it looks at the pause itself when it comes.
    long due = std::min(j.first + LATEST_MS, now + PAUSE_MS);
    if (writer.due == IDLE_OFF || due < writer.due)
        idledue(writer, due - now);
}

// A write failed: the copy being made goes, the next try waits, and the
// user hears of it once until a write succeeds.
void failed(Journal& j) {
    int err = errno;
    closecopy(j);
    j.retryafter = idlenow() + RETRY_MS;
    if (failure == 0) {
        failure = err != 0 ? err : EIO;
        idledue(teller, 0);
    }
}

void succeeded() {
    if (failure < 0)
        failure = 0;
}

long tellstep() {
    if (failure > 0) {
        mlwrite("[Cannot write recovery data: %s]", std::strerror(failure));
        failure = -1;
    }
    return IDLE_OFF;
}

// Where dot stands in the buffer, as the notices number lines: a window's
// dot while one shows it, the current window's first.
RecoveryDot bufferdot(const Buffer* bp) {
    const Window* shown = curwp->buffer == bp ? curwp : nullptr;
    for (const Window* wp = wheadp; wp != nullptr && shown == nullptr; wp = wp->next)
        if (wp->buffer == bp)
            shown = wp;
    Line* lp = shown != nullptr ? shown->dot_line : bp->dot_line;
    int off = shown != nullptr ? shown->dot_offset : bp->dot_offset;
    return {numberof(bp, lp), off};
}

// Temporary files that editors no longer running left go, once.
void sweep() {
    if (swept)
        return;
    swept = true;
    DIR* dir = opendir(statedir().c_str());
    if (dir == nullptr)
        return;
    while (dirent* e = readdir(dir))
        if (temporaryleft(e->d_name))
            unlinkat(dirfd(dir), e->d_name, 0);
    closedir(dir);
}

// Whether a variant's file is this editor's own data for the file.
bool ownvariant(const std::string& p, const std::string& target) {
    std::string head;
    RecoveryOwner owner;
    return statereadfile(p, head, JOURNAL_HEADER_MAX) && readjournalowner(head, owner) && owner.path == target &&
           ownedhere(owner);
}

// The first variant free for the buffer's data, or one this editor wrote.
bool choosepath(Journal& j) {
    for (int v = 0; v < RECOVERY_VARIANTS; ++v) {
        std::string p = recoveryfile(j.target, v);
        struct stat st;
        bool free = lstat(p.c_str(), &st) != 0 && errno == ENOENT;
        if (free || (std::find(j.kept.begin(), j.kept.end(), p) == j.kept.end() && ownvariant(p, j.target))) {
            j.path = p;
            return true;
        }
    }
    errno = EEXIST;
    return false;
}

// Copies bytes of text on into the copy being made; they leave for the
// disk at once, so that the copy's end waits for little.
bool copyout(Journal& j, std::string_view bytes) {
    if (!writeall(j.copyfd, bytes))
        return false;
    sync_file_range(j.copyfd, j.copybytes, static_cast<off_t>(bytes.size()), SYNC_FILE_RANGE_WRITE);
    j.copydigest.add(bytes.data(), bytes.size());
    j.copybytes += static_cast<long long>(bytes.size());
    return true;
}

void startcopy(Journal& j) {
    if (!makestatedir() || (j.path.empty() && !choosepath(j)))
        return failed(j);
    sweep();
    j.copyfd = statetemp(j.copytmp);
    if (j.copyfd < 0)
        return failed(j);
    j.copying = true;
    std::string head = journalheader(ownerfor(j.target), bufferdot(j.bp));
    if (!writeall(j.copyfd, head))
        return failed(j);
    j.lines = 0;
    for (const Line* lp = j.bp->header->next; lp != j.bp->header; lp = lp->next)
        ++j.lines;
    j.cursor = j.bp->header->next;
    j.copied = 0;
    j.copybytes = 0;
    j.copydigest = Digest{};
    j.batch.clear();
    j.first = -1;
}

// The copy is whole: its size and digest go into its header, the changes
// made meanwhile after it, and it takes the place of the old data.
void finishcopy(Journal& j) {
    std::string fields = journalbasefields(static_cast<uint64_t>(j.copybytes), j.copydigest.value());
    std::string batch = j.batch.empty() ? std::string() : j.batch.bytes(bufferdot(j.bp));
    if (pwrite(j.copyfd, fields.data(), fields.size(), JOURNAL_BASE_LENGTH_AT) != static_cast<ssize_t>(fields.size()) ||
        !writeall(j.copyfd, batch))
        return failed(j);
    int fd = j.copyfd;
    j.copyfd = -1;
    j.copying = false;
    if (!statecommit(fd, j.copytmp, j.path))
        return failed(j);
    if (j.fd >= 0)
        close(j.fd);
    j.fd = open(j.path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (j.fd < 0)
        return failed(j);
    j.basebytes = j.copybytes;
    j.journalbytes = static_cast<long long>(batch.size());
    j.batch.clear();
    j.stale = false;
    j.first = -1;
    succeeded();
}

void copystep(Journal& j) {
    std::string out;
    Line* lp = j.cursor;
    Line* head = j.bp->header;
    for (; lp != head && out.size() < COPY_STEP; lp = lp->next, ++j.copied) {
        out.append(lp->text, lp->used);
        out += '\n';
    }
    j.cursor = lp;
    if (!copyout(j, out))
        return failed(j);
    if (lp == head)
        finishcopy(j);
}

// The changes since the last write go to the end of the data, and reach
// the disk; a write that fails is cut off again, so that what follows it
// later is whole.
void appendbatch(Journal& j) {
    if (j.batch.empty()) {
        j.first = -1;
        return;
    }
    std::string bytes = j.batch.bytes(bufferdot(j.bp));
    off_t end = lseek(j.fd, 0, SEEK_END);
    if (end < 0 || !writeall(j.fd, bytes) || fdatasync(j.fd) != 0) {
        if (end < 0 || ftruncate(j.fd, end) != 0)
            j.stale = true;
        return failed(j);
    }
    j.journalbytes += static_cast<long long>(bytes.size());
    j.batch.clear();
    j.first = -1;
    succeeded();
}

// A file name given or changed: the data follows the file it is for.
void retarget(Journal& j) {
    if (j.bp->file_name == j.namefor)
        return;
    j.namefor = j.bp->file_name;
    std::string target = canonicalpath(j.namefor);
    if (target == j.target)
        return;
    drop(j);
    j.kept.clear();
    j.target = target;
    if (j.first < 0)
        touched(j);
}

// One journal's work in a pause; the milliseconds until its next, or
// IDLE_OFF.
long writeone(Journal& j, long now) {
    if (!wanted(j.bp)) {
        if (!j.path.empty() || j.copying)
            drop(j);
        j.first = -1;
        return IDLE_OFF;
    }
    retarget(j);
    if (j.copying) {
        copystep(j);
        return j.copying ? 0 : IDLE_OFF;
    }
    if (j.first < 0)
        return IDLE_OFF;
    if (j.retryafter > now)
        return j.retryafter - now;
    long due = std::min(j.first + LATEST_MS, j.last + PAUSE_MS);
    if (due > now)
        return due - now;
    if (j.stale || j.fd < 0 || j.journalbytes > j.basebytes) {
        startcopy(j);
        return j.copying ? 0 : IDLE_OFF;
    }
    appendbatch(j);
    return IDLE_OFF;
}

long writestep() {
    struct sigaction filesize;
    ignorefilesize(filesize);
    long now = idlenow();
    long next = IDLE_OFF;
    for (auto& j : journals) {
        long ms = writeone(*j, now);
        if (ms != IDLE_OFF)
            next = next == IDLE_OFF ? ms : std::min(next, ms);
    }
    restorefilesize(filesize);
    return next;
}

// The change as the journal records it; `lines` is what it does to the
// count of lines. The inserted bytes are the notice's, or `made` when the
// change's own form has them otherwise.
struct Entry {
    LineNumber at;
    long offset = 0;
    long removed = 0;
    std::string_view inserted;
    long lines = 0;
    std::string made;
};

void entryof(const TextChange& c, Entry& e) {
    e.at = c.at.number;
    e.offset = c.at.offset;
    e.removed = static_cast<long>(c.removed.size());
    e.inserted = c.inserted;
    switch (c.shape) {
    case TextShape::NEWLAST:
        e.made = std::string(c.inserted) + '\n';
        e.inserted = e.made;
        e.lines = 1;
        break;
    case TextShape::SPLIT: e.lines = 1; break;
    case TextShape::JOIN:
    case TextShape::DROPLAST: e.lines = -1; break;
    case TextShape::LINES:
        e.made = linestext(c.after, c.at.line);
        e.inserted = e.made;
        e.lines = c.lines;
        break;
    default: break;
    }
}

// While the text is being copied, a change to the lines already copied
// goes into the journal; one at the line to copy next, or after it, is in
// the copy to come. A join of the last line copied with the next copies
// that next line first, as it was.
bool beforecopy(Journal& j, const TextChange& c, const Entry& e) {
    long index = e.at.ref == LINE_FROM_TOP ? e.at.number : j.lines - e.at.number;
    j.lines += e.lines;
    if (index >= j.copied) {
        if (index == j.copied)
            j.cursor = c.after;
        return false;
    }
    if (c.shape == TextShape::JOIN && index + 1 == j.copied) {
        std::string next(ltext(c.joined));
        next += '\n';
        if (!copyout(j, next)) {
            failed(j);
            return false;
        }
        ++j.copied;
        j.cursor = c.joined->next;
    }
    j.copied += e.lines;
    return true;
}

void record(Journal& j, const TextChange& c) {
    if (!j.copying && j.fd < 0)
        return;  // no copy yet: the one to come holds the change
    Entry e;
    entryof(c, e);
    if (j.copying && !beforecopy(j, c, e))
        return;
    if (!j.batch.add(e.at, e.offset, e.removed, e.inserted)) {  // no memory: the next write copies afresh
        closecopy(j);
        j.batch.clear();
        j.stale = true;
    }
}

}  // namespace

void recoverynotice(const TextChange& c) {
    Buffer* bp = c.buffer;
    if (c.shape == TextShape::FREED) {
        if (Journal* j = journalof(bp)) {
            drop(*j);
            journals.erase(std::find_if(journals.begin(), journals.end(), [j](auto& p) { return p.get() == j; }));
        }
        return;
    }
    if (!recoveryon)
        return;
    Journal& j = journalfor(bp);
    switch (c.shape) {
    case TextShape::CHANGING: break;
    case TextShape::RESET: drop(j); break;
    case TextShape::MOVED:
        if (j.copying && j.cursor == c.at.line)
            j.cursor = c.after;
        return;
    default: record(j, c); break;
    }
    touched(j);
}

void recoveryset(bool on) {
    recoveryon = on;
    for (auto& j : journals) {
        if (!on)
            drop(*j);
        else if (wanted(j->bp))
            touched(*j);
    }
}

void recoverysaved(Buffer* bp) {
    Journal* j = journalof(bp);
    if (j == nullptr)
        return;
    drop(*j);
    j->first = -1;
    for (const std::string& p : j->kept)
        unlink(p.c_str());
    j->kept.clear();
}

void recoveryend() {
    for (auto& j : journals)
        drop(*j);
}

void recoverydropsafe(const Buffer* bp) {
    for (const auto& j : journals) {
        if (j->bp != bp)
            continue;
        if (j->copyfd >= 0)
            unlink(j->copytmp.c_str());
        if (!j->path.empty())
            unlink(j->path.c_str());
    }
}

std::string recoverypath(const Buffer* bp) {
    const Journal* j = journalof(bp);
    return j != nullptr && j->fd >= 0 ? j->path : "";
}

long recoverycopying(const Buffer* bp) {
    const Journal* j = journalof(bp);
    return j != nullptr && j->copying ? j->copied : -1;
}

void recoveryadopt(Buffer* bp, const std::string& target, const std::string& path) {
    Journal& j = journalfor(bp);
    drop(j);
    j.namefor = bp->file_name;
    j.target = target;
    j.path = path;
    touched(j);
}

void recoverykeep(Buffer* bp, const std::string& path) {
    Journal& j = journalfor(bp);
    retarget(j);
    if (std::find(j.kept.begin(), j.kept.end(), path) == j.kept.end())
        j.kept.push_back(path);
}
