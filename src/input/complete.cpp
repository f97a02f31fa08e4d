#include "input/complete.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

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

// Puts a window's view of its buffer back as a copy of it had it: the top,
// dot and mark, and the places its rows were measured from.
void putview(Window* wp, const Window& was) {
    wp->top_line = was.top_line;
    wp->top_offset = was.top_offset;
    wp->top_number = was.top_number;
    wp->dot_line = was.dot_line;
    wp->dot_offset = was.dot_offset;
    wp->mark_line = was.mark_line;
    wp->mark_offset = was.mark_offset;
    wp->left_place = was.left_place;
    wp->dot_place = was.dot_place;
    wp->flags |= WIN_HARD | WIN_MODE;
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

bool showcompletions(const std::vector<std::string>& names) {
    Buffer* list = bfind("Completions", true, BUF_TEMP);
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
    bclear(list);
    for (const std::string& name : names)
        lappend(list->header, name);
    Window* wp = shown.window;
    if (wp->buffer != list) {
        detach(wp);
        attach(wp, list);
    }
    resettop(wp, list->header->next);
    wp->dot_line = list->header->next;
    wp->dot_offset = 0;
    wp->flags |= WIN_HARD | WIN_MODE;
    vtrepaint(true);
    return true;
}

void hidecompletions() {
    Window* wp = shown.window;
    if (wp == nullptr)
        return;
    if (shown.made) {
        dropwindow(wp);
        curwp->top_row = shown.before.top_row;
        curwp->rows = shown.before.rows;
        putview(curwp, shown.before);
    } else {
        detach(wp);
        attach(wp, shown.before.buffer);
        putview(wp, shown.before);
    }
    shown = Shown{};
}
