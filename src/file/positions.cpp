/*
 * Dot's place in each file is kept in one text file, which is read whole and rewritten whole.
 * Restoring searches that list for the current buffer's canonical path and moves the current
 * window's dot. Keeping collects positions from buffers, puts them ahead of the stored ones and
 * writes the list back. The canonical path is the key both ways, so one file reached by two names
 * has one position.
 */
#include "file/positions.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "file/identity.h"
#include "file/statedir.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/notice.h"
#include "text/utf8.h"

namespace {

// One file's position: its canonical path, dot's line (from 1) and offset.
struct Position {
    std::string path;
    long line = 1;
    long offset = 0;
};

std::string positionsfile() { return statedir() + "/positions"; }

// A path on its line of the file: a backslash and a line break escaped.
std::string escapepath(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

// Each escape is consumed as a pair, so an escaped backslash followed by a plain n stays those two
// characters and does not become a line break. A lone backslash at the end is kept.
std::string unescapepath(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            ++i;
            out += s[i] == 'n' ? '\n' : s[i];
        } else {
            out += s[i];
        }
    }
    return out;
}

// The positions kept, most recent first: "LINE OFFSET PATH" a line. Lines
// that are not of that form are passed over.
std::vector<Position> readpositions() {
    std::vector<Position> kept;
    std::string bytes;
    if (!statereadfile(positionsfile(), bytes))
        return kept;
    // A last line without its line break is dropped, since its path may be cut short.
    for (size_t from = 0; from < bytes.size() && kept.size() < POSITIONS_KEPT;) {
        size_t nl = bytes.find('\n', from);
        if (nl == std::string::npos)
            break;
        std::string line = bytes.substr(from, nl - from);
        from = nl + 1;
        char* end;
        Position p;
        p.line = std::strtol(line.c_str(), &end, 10);
        if (*end != ' ')
            continue;
        char* at = end + 1;
        p.offset = std::strtol(at, &end, 10);
        // The test against `at` catches a missing offset: in "12  /x" strtol finds no digits and
        // leaves `end` on the second space, which would otherwise pass.
        if (end == at || *end != ' ' || p.line < 1 || p.offset < 0)
            continue;
        p.path = unescapepath(end + 1);
        kept.push_back(p);
    }
    return kept;
}

void writepositions(const std::vector<Position>& kept) {
    std::string bytes;
    // Fresh positions can push the list past the limit; the oldest, at the end, fall off.
    for (size_t i = 0; i < kept.size() && i < POSITIONS_KEPT; ++i)
        bytes += std::to_string(kept[i].line) + " " + std::to_string(kept[i].offset) + " " +
                 escapepath(kept[i].path) + "\n";
    statewritefile(positionsfile(), bytes);
}

// Where dot is in a buffer read from a file; false for one that is not.
bool positionof(const Buffer* bp, Position& p) {
    if ((bp->flags & BUF_TEMP) || bp->file_name.empty() || !bp->active)
        return false;
    // A window's dot takes precedence; the buffer's own is used only when no window shows it.
    const Window* shown = nullptr;
    for (const Window* wp = wheadp; wp != nullptr && shown == nullptr; wp = wp->next)
        if (wp->buffer == bp)
            shown = wp;
    Line* lp = shown != nullptr ? shown->dot_line : bp->dot_line;
    p = {canonicalpath(bp->file_name), lineindex(bp, lp) + 1, shown != nullptr ? shown->dot_offset : bp->dot_offset};
    return true;
}

// The new positions first, then the rest as they were.
void keep(const std::vector<Position>& fresh) {
    if (fresh.empty() || !makestatedir())
        return;
    std::vector<Position> kept = fresh;
    for (const Position& old : readpositions())
        if (std::none_of(fresh.begin(), fresh.end(), [&old](const Position& p) { return p.path == old.path; }))
            kept.push_back(old);
    writepositions(kept);
}

}  // namespace

void positionrestore() {
    if (curbp->file_name.empty())
        return;
    std::string path = canonicalpath(curbp->file_name);
    for (const Position& p : readpositions()) {
        if (p.path != path)
            continue;
        // Stored lines count from 1, lineat from 0.
        Line* lp = lineat(p.line - 1);
        curwp->dot_line = lp;
        // The line may be shorter now than when the offset was stored, hence the limit.
        curwp->dot_offset = static_cast<int>(charstart(ltext(lp), std::min(p.offset, static_cast<long>(lp->used))));
        curwp->flags |= WIN_FORCE | WIN_MOVE;
        return;
    }
}

void positionkeep(const Buffer* bp) {
    Position p;
    if (positionof(bp, p))
        keep({p});
}

// With two buffers on one file both entries are written, and the earlier buffer's is found first
// on restoring.
void positionkeepall() {
    std::vector<Position> fresh;
    for (const Buffer* bp = bheadp; bp != nullptr; bp = bp->next) {
        Position p;
        if (positionof(bp, p))
            fresh.push_back(p);
    }
    keep(fresh);
}
