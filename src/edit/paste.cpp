/*
 * Checks the buffer's mode once, then hands the whole text to linsertstr.
 */
#include "edit/paste.h"

#include "screen/display.h"
#include "text/line.h"

int insertpaste(std::string_view text) {
    if (curbp->modes & MODE_VIEW)
        return rdonly();
    return linsertstr(text);
}
