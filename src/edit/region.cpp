#include "edit/region.h"

#include "core.h"
#include "edit/random.h"
#include "screen/display.h"
#include "text/line.h"
#include "text/utf8.h"

// Fills the region that starts at a position.
static int setregion(Region* rp, Line* lp, int offset, long size) {
    rp->line = lp;
    rp->offset = offset;
    rp->size = size;
    return STATUS_TRUE;
}

// Searches for the mark outward from dot, a line forward and a line back at
// a time, so the walk is only as long as the distance to the mark.
int getregion(Region* rp) {
    Window* wp = curwp;
    Line* header = curbp->header;
    if (wp->mark_line == nullptr) {
        mlwrite("No mark set in this window");
        return STATUS_FALSE;
    }
    if (wp->dot_line == wp->mark_line) {
        int lo = wp->dot_offset < wp->mark_offset ? wp->dot_offset : wp->mark_offset;
        int hi = wp->dot_offset < wp->mark_offset ? wp->mark_offset : wp->dot_offset;
        return setregion(rp, wp->dot_line, lo, hi - lo);
    }
    Line* flp = wp->dot_line;
    long fsize = flp->used - wp->dot_offset + 1;
    Line* blp = wp->dot_line;
    long bsize = wp->dot_offset;
    while (flp != header || blp->prev != header) {
        if (flp != header) {
            flp = flp->next;
            if (flp == wp->mark_line)
                return setregion(rp, wp->dot_line, wp->dot_offset, fsize + wp->mark_offset);
            fsize += flp->used + 1;
        }
        if (blp->prev != header) {
            blp = blp->prev;
            bsize += blp->used + 1;
            if (blp == wp->mark_line)
                return setregion(rp, blp, wp->mark_offset, bsize - wp->mark_offset);
        }
    }
    mlwrite("OOPS!  lost mark");
    return STATUS_FALSE;
}

// Visits every position of a region in order: visit(line, offset), where an
// offset at the end of its line stands for the line break. Stops at the
// first visit that does not return STATUS_TRUE and returns its status.
template <typename F>
static int regionwalk(const Region& r, F visit) {
    Line* lp = r.line;
    int off = r.offset;
    for (long i = 0; i < r.size; ++i) {
        int s = visit(lp, off);
        if (s != STATUS_TRUE)
            return s;
        if (off == lp->used) {
            lp = lp->next;
            off = 0;
        } else {
            ++off;
        }
    }
    return STATUS_TRUE;
}

// The region of a command that changes text, which VIEW mode refuses
// before the region is looked for.
static int changeregion(Region* rp) {
    if (curbp->modes & MODE_VIEW)
        return rdonly();
    return getregion(rp);
}

int killregion(int, int) {
    Region r;
    int s = changeregion(&r);
    if (s != STATUS_TRUE)
        return s;
    kbegin();
    curwp->dot_line = r.line;
    curwp->dot_offset = r.offset;
    return ldelete(r.size, true);
}

int copyregion(int, int) {
    Region r;
    int s = getregion(&r);
    if (s != STATUS_TRUE)
        return s;
    kbegin();
    s = regionwalk(r, [](Line* lp, int off) { return kinsert(off == lp->used ? '\n' : lgetc(lp, off)); });
    if (s != STATUS_TRUE)
        return s;
    mlwrite("Copied.");
    return STATUS_TRUE;
}

// Converts every character of the region to upper or lower case, in place;
// the buffer is marked changed at the first character that changes.
static int caseregion(bool upper) {
    Region r;
    int s = changeregion(&r);
    if (s != STATUS_TRUE)
        return s;
    const Line* at = nullptr;  // the line being walked
    size_t next = 0;           // where its next character starts
    bool changed = false;      // a character changed case
    return regionwalk(r, [upper, &at, &next, &changed](Line* lp, int off) {
        std::string_view text = ltext(lp);
        if (lp != at) {
            at = lp;
            next = off;
        }
        if (static_cast<size_t>(off) == next && next < text.size()) {
            next = nextchar(text, off);
            char bytes[4];
            int n = recase(text, off, upper, bytes);
            if (n > 0 && !changed) {
                lchange(WIN_HARD);
                changed = true;
            }
            loverwrite(lp, off, {bytes, static_cast<size_t>(n)});
        }
        return STATUS_TRUE;
    });
}

int lowerregion(int, int) { return caseregion(false); }
int upperregion(int, int) { return caseregion(true); }
