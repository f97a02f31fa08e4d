#include "edit/basic.h"

#include "input/main.h"
#include "text/line.h"

int curgoal = 0;

// The display column after byte c when it starts at column col.
int nextcol(int col, int c) {
    if (c == '\t')
        return (col | 7) + 1;
    if (c < 0x20 || c == 0x7F)
        return col + 2;
    return col + 1;
}

int backchar(int f, int n) {
    if (n < 0)
        return forwchar(f, -n);
    while (n-- > 0) {
        if (curwp->dot_offset > 0) {
            --curwp->dot_offset;
            continue;
        }
        Line* prev = curwp->dot_line->prev;
        if (prev == curbp->header)
            return STATUS_FALSE;
        curwp->dot_line = prev;
        curwp->dot_offset = prev->used;
        curwp->flags |= WIN_MOVE;
    }
    return STATUS_TRUE;
}

int forwchar(int f, int n) {
    if (n < 0)
        return backchar(f, -n);
    while (n-- > 0) {
        Line* lp = curwp->dot_line;
        if (curwp->dot_offset < lp->used) {
            ++curwp->dot_offset;
            continue;
        }
        if (lp == curbp->header)
            return STATUS_FALSE;
        curwp->dot_line = lp->next;
        curwp->dot_offset = 0;
        curwp->flags |= WIN_MOVE;
    }
    return STATUS_TRUE;
}

int getccol(int bflg) {
    int col = 0;
    Line* lp = curwp->dot_line;
    for (int i = 0; i < curwp->dot_offset; ++i) {
        int c = lgetc(lp, i);
        if (bflg && c != ' ' && c != '\t')
            break;
        col = nextcol(col, c);
    }
    return col;
}
