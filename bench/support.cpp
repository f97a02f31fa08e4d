#include "support.h"

#include <clocale>

#include "input/main.h"
#include "screen/display.h"
#include "support/scripted.h"
#include "text/line.h"
#include "text/utf8.h"

// Gives the editor the locale of a kind of text.
static void benchlocale(BenchText kind) {
    std::setlocale(LC_CTYPE, kind == ASCII_UTF8 || kind == WIDE_UTF8 ? "C.UTF-8" : "C");
    charinit();
    sgarbf = true;
}

void benchstart(BenchText kind) {
    static bool started = false;
    if (!started) {
        started = true;
        install_scripted(24, 80);
        vtinit();
        edinit("main");
        update(true);
    }
    benchlocale(kind);
}

std::string_view benchline(BenchText kind) { return kind == WIDE_C || kind == WIDE_UTF8 ? UTF8_LINE : ASCII_LINE; }

void benchfill(long n, std::string_view line) {
    Line* header = curbp->header;
    curwp->top_line = curwp->dot_line = header;
    curwp->dot_offset = 0;
    curwp->mark_line = nullptr;
    while (header->next != header)
        lfree(header->next);
    for (long i = 0; i < n; ++i)
        lappend(header, line);
    benchgoto(1);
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
