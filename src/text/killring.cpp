#include "text/killring.h"

#include <deque>
#include <string_view>

#include "core.h"
#include "text/hooks.h"
#include "text/line.h"
#include "text/undo.h"

namespace {

std::deque<std::string> kept;  // the kills before the kill buffer's, newest first

// What the last yank or yank-pop put in the text.
struct Yanked {
    Buffer* buffer = nullptr;  // the buffer it went into; null before any yank
    Line* line = nullptr;      // dot after it
    int offset = 0;
    long bytes = 0;            // its bytes, a line break counting one
    int copies = 0;            // the times the kill's text went in
    int back = 0;              // which kill: as killtext counts
    long step = 0;             // the undo step it went into: the command's
};

Yanked lastyank;

// Bytes of a yank's text that weigh as one step in the look for the abort
// key: a huge count of a long text is stopped after about a megabyte.
constexpr size_t YANK_STEP_BYTES = 256;

// Inserts the text at dot n times (n >= 0), and remembers it as the yank
// of kill `back` for a yank-pop to come.
int yanktext(const std::string& text, int n, int back) {
    long step = undostepid();
    for (int i = 0; !text.empty() && i < n; ++i) {
        if (texthooks.interrupted(1 + static_cast<long>(text.size() / YANK_STEP_BYTES)))
            return texthooks.aborted();
        if (linsertstr(text) != STATUS_TRUE)
            return STATUS_FALSE;
    }
    lastyank = {curbp, curwp->dot_line, curwp->dot_offset, static_cast<long>(text.size()) * n, n, back, step};
    return STATUS_TRUE;
}

// Whether the bytes just before dot are `copies` times the text, a line
// break standing between two lines.
bool yankedbefore(std::string_view text, int copies) {
    const Line* lp = curwp->dot_line;
    int off = curwp->dot_offset;
    for (int i = 0; i < copies; ++i) {
        for (size_t k = text.size(); k-- > 0;) {
            if (off > 0) {
                if (lp->text[--off] != text[k])
                    return false;
            } else {
                if (text[k] != '\n' || lp->prev == curbp->header)
                    return false;
                lp = lp->prev;
                off = lp->used;
            }
        }
    }
    return true;
}

// Whether the command before this one was a yank or a yank-pop (the
// command loop begins an undo step before each command it reads, and
// keys played from a macro stay in one), and dot still stands after the
// text it put in.
bool afteryank() {
    long since = undostepid() - lastyank.step;
    return lastyank.buffer == curbp && (since == 0 || since == 1) && lastyank.line == curwp->dot_line &&
           lastyank.offset == curwp->dot_offset && yankedbefore(killtext(lastyank.back), lastyank.copies);
}

// The kill buffer's text.
std::string killbuffertext() {
    std::string text;
    kwalk([&text](int c) { text += static_cast<char>(c); });
    return text;
}

}  // namespace

void killkeep() {
    if (kbufh == nullptr)
        return;
    kept.push_front(killbuffertext());
    if (kept.size() > KILL_RING_MAX - 1)
        kept.pop_back();
}

int killcount() { return 1 + static_cast<int>(kept.size()); }

std::string killtext(int back) {
    if (back == 0)
        return killbuffertext();
    return back > 0 && static_cast<size_t>(back) <= kept.size() ? kept[static_cast<size_t>(back) - 1] : std::string();
}

int yank(int, int n) {
    if (curbp->modes & MODE_VIEW)
        return rdonly();
    if (n < 0)
        return STATUS_FALSE;
    return yanktext(killtext(0), n, 0);
}

int yankpop(int, int n) {
    if (curbp->modes & MODE_VIEW)
        return rdonly();
    if (!afteryank()) {
        textmessage("[Previous command was not a yank]");
        return STATUS_FALSE;
    }
    long long count = killcount();
    int back = static_cast<int>(((lastyank.back + n) % count + count) % count);
    Yanked was = lastyank;
    undojoin(was.step);
    lbackbytes(was.bytes);
    if (ldelete(was.bytes, false) != STATUS_TRUE)
        return STATUS_FALSE;
    return yanktext(killtext(back), was.copies, back);
}
