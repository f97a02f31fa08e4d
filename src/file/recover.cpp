// Recovery data found when a file is read: offered back, or taken as the
// sign that another editor has the file.
#include <algorithm>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "file/identity.h"
#include "file/journal.h"
#include "file/recovery.h"
#include "file/recoveryname.h"
#include "file/statedir.h"
#include "input/input.h"
#include "input/main.h"
#include "screen/display.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/undo.h"

namespace {

// Recovery data for the file that another editor wrote.
struct Found {
    std::string path;     // the recovery file
    RecoveryOwner owner;
    time_t written = 0;   // when it was last written
};

std::vector<Found> foreigndata(const std::string& target) {
    std::vector<Found> found;
    for (int v = 0; v < RECOVERY_VARIANTS; ++v) {
        Found f{recoveryfile(target, v), {}, 0};
        std::string head;
        struct stat st;
        if (stat(f.path.c_str(), &st) != 0 || !statereadfile(f.path, head, JOURNAL_HEADER_MAX) ||
            !readjournalowner(head, f.owner) || f.owner.path != target || ownedhere(f.owner))
            continue;
        f.written = st.st_mtim.tv_sec;
        found.push_back(f);
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.written < b.written; });
    return found;
}

std::string hourminute(time_t t) {
    char s[16] = "";
    struct tm local;
    if (localtime_r(&t, &local) != nullptr)
        std::strftime(s, sizeof s, "%H:%M", &local);
    return s;
}

// The recovered text in place of the buffer's, one change for undo; dot
// where it was at the last write, as far as the text reaches.
void putrecovered(const Recovered& rec) {
    undorewrite([&rec] {
        bempty(curbp);
        for (const std::string& line : rec.lines)
            if (lappend(curbp->header, line) == nullptr)
                return STATUS_FALSE;
        return STATUS_TRUE;
    });
    curbp->flags |= BUF_CHANGED;
    auto count = static_cast<long>(rec.lines.size());
    long index = rec.dot.line.ref == LINE_FROM_TOP ? rec.dot.line.number : count - rec.dot.line.number;
    index = std::clamp(index, 0L, count);
    topwindows(curbp);
    Line* lp = lineat(index);
    curwp->dot_line = lp;
    curwp->dot_offset = static_cast<int>(std::clamp(rec.dot.offset, 0L, static_cast<long>(lp->used)));
    curwp->flags |= WIN_FORCE | WIN_HARD | WIN_MODE;
}

// Asks about the newest of the data; false when the user keeps it for
// later, or it gives nothing back.
bool offer(const Found& newest, const std::string& target) {
    const std::string& name = curbp->file_name;
    if (mlyesno("Recover changes to " + name + " from " + hourminute(newest.written)) != STATUS_TRUE)
        return false;
    std::string bytes;
    Recovered rec;
    if (statereadfile(newest.path, bytes))
        rec = readjournal(bytes);
    if (!rec.valid) {
        mlwrite("[The recovery data of %s is damaged: nothing in it is whole]", name);
        return false;
    }
    putrecovered(rec);
    recoveryadopt(curbp, target, newest.path);
    if (rec.damaged)
        mlwrite("[Recovered %s: its recovery data was damaged, what was whole in it is back]", name);
    else
        mlwrite("[Recovered %s]", name);
    return true;
}

}  // namespace

bool recoveryoffer() {
    Buffer* bp = curbp;
    if (!recoveryon || bp->file_name.empty())
        return false;
    std::string target = canonicalpath(bp->file_name);
    std::vector<Found> found = foreigndata(target);
    for (const Found& f : found) {
        if (owneralive(f.owner)) {
            bp->modes |= MODE_VIEW;
            upmode();
            mlwrite("[%s is being edited by process %d: opened in VIEW mode]", bp->file_name, f.owner.pid);
            return false;
        }
    }
    if (found.empty())
        return false;
    for (const Found& f : found)
        recoverykeep(bp, f.path);
    return !restflag && isatty(0) && offer(found.back(), target);
}
