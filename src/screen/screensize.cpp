#include "screen/screensize.h"

#include <algorithm>

#include "core.h"
#include "screen/display.h"
#include "screen/tcap.h"
#include "text/window.h"

// The screen now has n rows, the message line the last of them.
static void setrows(int n) {
    term.rows = n - 1;
    sgarbf = true;
}

int newsize(int f, int n) {
    if (!f)
        n = term.max_rows + 1;
    if (n < SCREEN_ROWS_MIN || n > term.max_rows + 1) {
        mlwrite("%%Screen size out of range");
        return STATUS_FALSE;
    }
    if (n - 1 == term.rows)
        return STATUS_TRUE;
    dropwindowsbelow(n);
    setrows(n);
    return STATUS_TRUE;
}

// Every window is redrawn, since its rows and mode line were laid out for
// the old width.
static void setwidth(int n) {
    setcols(n);
    for (Window* wp = wheadp; wp != nullptr; wp = wp->next)
        wp->flags |= WIN_HARD | WIN_MODE;
    curwp->flags |= WIN_MOVE;
    sgarbf = true;
}

int newwidth(int f, int n) {
    if (!f)
        n = term.max_cols;
    if (n < SCREEN_COLS_MIN || n > term.max_cols) {
        mlwrite("%%Screen width out of range");
        return STATUS_FALSE;
    }
    setwidth(n);
    return STATUS_TRUE;
}

void fitwindows(int n) {
    fitwindowlist(n);
    setrows(n);
}

bool followsize() {
    int lines = 0, cols = 0;
    if (term.size == nullptr || !term.size(&lines, &cols))
        return false;
    lines = std::max(lines, TERM_LINES_MIN);
    cols = std::max(cols, TERM_COLS_MIN);
    if (lines == term.max_rows + 1 && cols == term.max_cols)
        return false;
    vtalloc(lines - 1, cols);
    term.max_rows = lines - 1;
    term.max_cols = cols;
    fitwindows(lines);
    setwidth(cols);
    return true;
}
