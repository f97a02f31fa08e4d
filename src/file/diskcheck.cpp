#include "file/diskcheck.h"

#include <algorithm>
#include <sys/stat.h>
#include <vector>

#include "file/file.h"
#include "file/fileio.h"
#include "file/identity.h"
#include "input/idle.h"
#include "screen/display.h"
#include "text/line.h"
#include "text/notice.h"
#include "text/undo.h"

namespace {

// In a pause the screen shows at once what the check did.
long checkstep() {
    if (diskcheck())
        update(false);
    return IDLE_OFF;
}

IdleTask checker{checkstep, true};
std::vector<const Buffer*> shownbefore;  // the buffers on the screen after the last command

// A changed file the user was told of, so that it is not told again.
struct Told {
    const Buffer* bp;
    FileStamp disk;  // the file as it was then
};
std::vector<Told> told;

bool same(const FileStamp& a, const FileStamp& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size && a.mtime_sec == b.mtime_sec &&
           a.mtime_nsec == b.mtime_nsec;
}

// Says once for each change of its file that a changed buffer's file
// changed.
void tell(Buffer* bp) {
    struct stat st;
    FileStamp now;
    if (stat(bp->file_name.c_str(), &st) == 0)
        ffsetstamp(now, st);
    auto it = std::find_if(told.begin(), told.end(), [bp](const Told& t) { return t.bp == bp; });
    if (it != told.end() && same(it->disk, now))
        return;
    if (it == told.end())
        told.push_back({bp, now});
    else
        it->disk = now;
    mlwrite("[%s changed on disk since it was read]", bp->file_name);
}

// Where a window stood in the text, by line numbers that outlast the
// text's lines.
struct Place {
    Window* wp;
    long top, dot;
    int offset;
};

// Reads an unchanged buffer's file again, as one step of its own for undo;
// every window on it keeps its lines and columns as far as they exist.
void reread(Buffer* bp, Window* wp) {
    std::vector<Place> places;
    for (Window* w = wheadp; w != nullptr; w = w->next)
        if (w->buffer == bp)
            places.push_back({w, lineindex(bp, w->top_line), lineindex(bp, w->dot_line), w->dot_offset});
    Window* waswp = curwp;
    Buffer* wasbp = curbp;
    curwp = wp;
    curbp = bp;
    std::string name = bp->file_name;
    int modes = bp->modes;
    undostep();
    undorewrite([&name] { return readin(name); });
    bp->modes = modes;
    for (const Place& p : places) {
        p.wp->top_line = lineat(p.top);
        p.wp->dot_line = lineat(p.dot);
        p.wp->dot_offset = std::min(p.offset, static_cast<int>(p.wp->dot_line->used));
        p.wp->flags |= WIN_HARD | WIN_MODE;
    }
    curwp = waswp;
    curbp = wasbp;
    mlwrite("[Reread %s: changed on disk]", name);
}

bool checkone(Buffer* bp, Window* wp) {
    if (bp->file_name.empty() || (bp->flags & BUF_TEMP) || !bp->active || diskstate(bp) != DiskState::CHANGED)
        return false;
    if (bp->flags & BUF_CHANGED)
        tell(bp);
    else
        reread(bp, wp);
    return true;
}

// Each buffer on the screen once, with a window that shows it.
template <typename F>
void eachshown(F visit) {
    std::vector<const Buffer*> seen;
    for (Window* wp = wheadp; wp != nullptr; wp = wp->next) {
        if (std::find(seen.begin(), seen.end(), wp->buffer) != seen.end())
            continue;
        seen.push_back(wp->buffer);
        visit(wp->buffer, wp);
    }
}

}  // namespace

void diskchecknotice(const TextChange& change) {
    if (change.shape != TextShape::FREED)
        return;
    std::erase(shownbefore, change.buffer);
    std::erase_if(told, [&change](const Told& t) { return t.bp == change.buffer; });
}

void diskcheckdue() { idledue(checker, 0); }

bool diskcheck() {
    bool found = false;
    eachshown([&found](Buffer* bp, Window* wp) { found |= checkone(bp, wp); });
    return found;
}

void diskcheckafter() {
    std::vector<const Buffer*> shown;
    eachshown([&shown](Buffer* bp, Window* wp) {
        if (std::find(shownbefore.begin(), shownbefore.end(), bp) == shownbefore.end())
            checkone(bp, wp);
        shown.push_back(bp);
    });
    shownbefore = shown;
    idledue(checker, DISK_PAUSE_MS);
}
