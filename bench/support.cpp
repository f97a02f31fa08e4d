#include "support.h"

#include <cstring>

#include "input/main.h"
#include "screen/display.h"
#include "support/files.h"
#include "support/scripted.h"
#include "text/line.h"
#include "text/undo.h"

void benchstart() {
    static bool started = false;
    if (started)
        return;
    started = true;
    install_scripted(24, 80);
    vtinit();
    edinit("main");
    update(true);
}

void benchfill(long n) {
    undoforget(curbp);
    Line* header = curbp->header;
    curwp->top_line = curwp->dot_line = header;
    curwp->dot_offset = 0;
    curwp->mark_line = nullptr;
    while (header->next != header)
        lfree(header->next);
    static const char sample[] = "The quick brown fox jumps over it.";
    int len = static_cast<int>(std::strlen(sample));
    for (long i = 0; i < n; ++i) {
        Line* lp = lalloc(len);
        std::memcpy(lp->text, sample, len);
        llinkbefore(lp, header);
    }
    benchgoto(1);
}

const std::string& bigfile(long lines) {
    static std::string path;
    if (!path.empty())
        return path;
    path = tempdir() + "/big.txt";
    std::string text;
    const std::string pattern = "The quick brown fox jumps over the lazy dog; pack my box. ";
    for (long i = 0; i < lines; ++i) {
        std::string line = std::to_string(i) + ": " + pattern;
        line.resize(20 + (i * 7919) % 31);
        text += line + "\n";
    }
    writefile(path, text);
    return path;
}

void benchgoto(long n) {
    Line* lp = curbp->header->next;
    for (long i = 1; i < n && lp != curbp->header; ++i)
        lp = lp->next;
    curwp->dot_line = lp;
    curwp->dot_offset = 0;
    curwp->flags |= WIN_FORCE | WIN_HARD;
    update(true);
}
