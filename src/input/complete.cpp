#include "input/complete.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

#include "input/history.h"
#include "screen/display.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/rows.h"
#include "text/utf8.h"
#include "text/window.h"

namespace {

bool startswith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Sorts the names and finds the beginning they share.
Completion collect(std::vector<std::string> names) {
    Completion c;
    std::sort(names.begin(), names.end());
    if (!names.empty()) {
        const std::string& first = names.front();
        size_t len = first.size();
        for (const std::string& n : names) {
            size_t i = 0;
            while (i < len && i < n.size() && n[i] == first[i])
                ++i;
            len = i;
        }
        c.common = first.substr(0, charcut(first, len));
    }
    c.names = std::move(names);
    return c;
}

// Whether a directory entry is a directory, a symbolic link to one
// included; the entry's type answers where the file system gives it.
bool isdirectory(const dirent* e, const std::string& path) {
    if (e->d_type != DT_UNKNOWN && e->d_type != DT_LNK)
        return e->d_type == DT_DIR;
    struct stat st;
    return stat((path + "/" + e->d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string home() {
    const char* h = std::getenv("HOME");
    return h != nullptr ? h : "";
}

// What showcompletions changed, to put back.
struct Shown {
    Window* window = nullptr;  // the window that shows the list; null when none does
    bool made = false;         // it was split off the current window
    Window before;             // that window as it was (a window that was there), or the current one before the split
};
Shown shown;
std::vector<std::string> listed;  // the names the list holds

// The list shown a window further on, or from its start again once its
// end was in sight.
void nextpage(Window* wp) {
    RowSpan r = toprow(wp);
    if (steprows(wp, &r, wp->rows) < wp->rows || r.line == wp->buffer->header)
        resettop(wp, wp->buffer->header->next);
    else
        placetop(wp, r);
}

constexpr const char* LIST_NAME = "Completions";  // the buffer that holds the list

// The internal buffer of the list, made when `make`; null when there is
// none, or when a buffer of the user's has taken its name.
Buffer* listbuffer(bool make) {
    Buffer* bp = bfind(LIST_NAME, make, BUF_TEMP);
    return bp != nullptr && (bp->flags & BUF_TEMP) ? bp : nullptr;
}

// Puts a window's view of its buffer back as a copy of it had it: the top,
// dot and mark, and the places its rows were measured from. A view of the
// list itself (a window the list's buffer was selected in) is not: the
// lines it pointed into were replaced by the list's.
void putview(Window* wp, const Window& was) {
    wp->flags |= WIN_HARD | WIN_MODE;
    if (was.buffer == listbuffer(false))
        return;
    wp->top_line = was.top_line;
    wp->top_offset = was.top_offset;
    wp->top_number = was.top_number;
    wp->dot_line = was.dot_line;
    wp->dot_offset = was.dot_offset;
    wp->mark_line = was.mark_line;
    wp->mark_offset = was.mark_offset;
    wp->left_place = was.left_place;
    wp->dot_place = was.dot_place;
}

}  // namespace

std::string expandhome(std::string_view name) {
    if (!startswith(name, "~/"))
        return std::string(name);
    return home() + std::string(name.substr(1));
}

Completion completefile(std::string_view typed) {
    size_t slash = typed.rfind('/');
    std::string_view dir = slash == std::string_view::npos ? "" : typed.substr(0, slash + 1);
    std::string_view base = typed.substr(dir.size());
    std::string path = dir.empty() ? "." : expandhome(dir);
    std::vector<std::string> names;
    std::unique_ptr<DIR, int (*)(DIR*)> d(opendir(path.c_str()), closedir);
    if (d == nullptr)
        return {};
    while (const dirent* e = readdir(d.get())) {
        std::string_view name = e->d_name;
        if (name == "." || name == ".." || !startswith(name, base) || (name[0] == '.' && !startswith(base, ".")))
            continue;
        std::string full = std::string(dir) + std::string(name);
        if (isdirectory(e, path))
            full += '/';
        names.push_back(std::move(full));
    }
    return collect(std::move(names));
}

Completion completebuffer(std::string_view typed) {
    std::vector<std::string> names;
    for (const Buffer* bp = bheadp; bp != nullptr; bp = bp->next)
        if ((bp->flags & BUF_TEMP) == 0 && startswith(bp->name, typed))
            names.push_back(bp->name);
    return collect(std::move(names));
}

namespace {

std::vector<std::string> (*namesof[REPLY_KINDS])() = {};  // what setnames gave for each kind

}  // namespace

void setnames(int kind, std::vector<std::string> (*names)()) { namesof[kind] = names; }

Completion completenames(int kind, std::string_view typed) {
    std::vector<std::string> names;
    if (namesof[kind] != nullptr)
        for (std::string& name : namesof[kind]())
            if (startswith(name, typed))
                names.push_back(std::move(name));
    return collect(std::move(names));
}

bool completes(int kind) { return kind == REPLY_FILE || kind == REPLY_BUFFER || namesof[kind] != nullptr; }

bool showcompletions(const std::vector<std::string>& names) {
    Buffer* list = listbuffer(true);
    if (list == nullptr)
        return false;
    if (shown.window == nullptr) {
        Shown was;
        was.made = wheadp->next == nullptr;
        was.before = *curwp;
        Window* wp = wpopup();
        if (wp == nullptr)
            return false;
        was.window = wp;
        if (!was.made)
            was.before = *wp;
        shown = was;
    }
    Window* wp = shown.window;
    if (wp->buffer == list && names == listed) {
        nextpage(wp);
    } else {
        bclear(list);
        for (const std::string& name : names)
            lappend(list->header, name);
        listed = names;
        if (wp->buffer != list) {
            detach(wp);
            attach(wp, list);
        }
        resettop(wp, list->header->next);
    }
    wp->dot_line = wp->top_line;
    wp->dot_offset = wp->top_offset;
    wp->flags |= WIN_HARD | WIN_MODE;
    vtrepaint(true);
    return true;
}

// Whether a window is still on the screen: a terminal made smaller while
// the list showed may have let it go.
static bool onscreen(const Window* wp) {
    for (const Window* w = wheadp; w != nullptr; w = w->next)
        if (w == wp)
            return true;
    return false;
}

// The list's window gives its rows back to the window it was split from
// as they are now, which a resize may have changed since.
void hidecompletions() {
    Window* wp = shown.window;
    if (wp == nullptr)
        return;
    bool there = onscreen(wp);
    if (shown.made) {
        if (there)
            dropwindow(wp);
        putview(curwp, shown.before);
    } else if (there) {
        detach(wp);
        attach(wp, shown.before.buffer);
        putview(wp, shown.before);
    }
    shown = Shown{};
    listed.clear();
}
