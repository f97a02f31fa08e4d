#include "input/complete.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

#include "screen/display.h"
#include "text/buffer.h"
#include "text/line.h"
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
    Window* window = nullptr;   // the window that shows the list; null when none does
    bool made = false;          // it was split off the current window
    Buffer* buffer = nullptr;   // what it showed before (a window that was there)
    Line* top = nullptr;
    Line* dot = nullptr;
    int dotoff = 0;
    Line* mark = nullptr;
    int markoff = 0;
    int toprow = 0;             // the current window's place before a split
    int rows = 0;
    Line* curtop = nullptr;
};
Shown shown;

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
        was.toprow = curwp->top_row;
        was.rows = curwp->rows;
        was.curtop = curwp->top_line;
        Window* wp = wpopup();
        if (wp == nullptr)
            return false;
        was.window = wp;
        was.buffer = wp->buffer;
        was.top = wp->top_line;
        was.dot = wp->dot_line;
        was.dotoff = wp->dot_offset;
        was.mark = wp->mark_line;
        was.markoff = wp->mark_offset;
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
    wp->top_line = wp->dot_line = list->header->next;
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
        curwp->top_row = shown.toprow;
        curwp->rows = shown.rows;
        curwp->top_line = shown.curtop;
        curwp->flags |= WIN_HARD | WIN_MODE;
    } else {
        detach(wp);
        attach(wp, shown.buffer);
        wp->top_line = shown.top;
        wp->dot_line = shown.dot;
        wp->dot_offset = shown.dotoff;
        wp->mark_line = shown.mark;
        wp->mark_offset = shown.markoff;
        wp->flags |= WIN_HARD | WIN_MODE;
    }
    shown = Shown{};
}
