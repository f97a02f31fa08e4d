#include "text/buffer.h"

#include <new>

// Unsigned byte-by-byte comparison of two names, as C strings compare.
static int namecmp(std::string_view a, std::string_view b) {
    return std::string_view(a).compare(b);
}

// Inserts a new buffer into the list, keeping ascending order of names.
static void blink(Buffer* bp) {
    if (bheadp == nullptr || namecmp(bheadp->name, bp->name) > 0) {
        bp->next = bheadp;
        bheadp = bp;
        return;
    }
    Buffer* at = bheadp;
    while (at->next != nullptr && namecmp(at->next->name, bp->name) <= 0)
        at = at->next;
    bp->next = at->next;
    at->next = bp;
}

Buffer* bfind(std::string_view name, bool create, int flags) {
    for (Buffer* bp = bheadp; bp != nullptr; bp = bp->next)
        if (bp->name == name)
            return bp;
    if (!create)
        return nullptr;
    Buffer* bp = new (std::nothrow) Buffer;
    if (bp == nullptr)
        return nullptr;
    Line* header = lalloc(0);
    if (header == nullptr) {
        delete bp;
        return nullptr;
    }
    header->next = header->prev = header;
    bp->header = header;
    bp->dot_line = header;
    bp->flags = flags;
    bp->modes = gmode;
    bp->name = name;
    blink(bp);
    return bp;
}

bool anycb() {
    for (Buffer* bp = bheadp; bp != nullptr; bp = bp->next)
        if ((bp->flags & BUF_CHANGED) && !(bp->flags & BUF_TEMP))
            return true;
    return false;
}
