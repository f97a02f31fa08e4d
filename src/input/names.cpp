// The command name table, in completion order, and the default key table.
#include "input/names.h"

#include "edit/basic.h"
#include "file/file.h"
#include "screen/display.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/window.h"

// Maps long command names and key codes to the functions that run them. Both tables end at a row
// with a null function or name, and the two lookups walk from the top to that row, so the first
// match wins and a missing entry gives null. The tables are independent: update-screen has a name
// here but no default key, while enlargewind has one name and two keys. Rows are in alphabetical
// order, which a new name has to keep.
const CommandName names[] = {
    {"abort-command", ctrlg},
    {"backward-character", backchar},
    {"change-file-name", filename},
    {"change-screen-size", newsize},
    {"change-screen-width", newwidth},
    {"clear-and-redraw", refresh},
    {"ctlx-prefix", cex},
    {"delete-buffer", killbuffer},
    {"delete-other-windows", onlywind},
    {"delete-window", delwind},
    {"exit-vedra", quit},
    {"find-file", filefind},
    {"forward-character", forwchar},
    {"grow-window", enlargewind},
    {"insert-file", insfile},
    {"insert-space", insspace},
    {"list-buffers", listbuffers},
    {"meta-prefix", meta},
    {"move-window-down", mvdnwind},
    {"move-window-up", mvupwind},
    {"name-buffer", namebuffer},
    {"next-buffer", nextbuffer},
    {"next-window", nextwind},
    {"previous-window", prevwind},
    {"quick-exit", quickexit},
    {"read-file", fileread},
    {"redraw-display", reposition},
    {"resize-window", resize},
    {"restore-window", restwnd},
    {"save-file", filesave},
    {"save-window", savewnd},
    {"select-buffer", usebuffer},
    {"shrink-window", shrinkwind},
    {"split-current-window", splitwind},
    {"universal-argument", unarg},
    {"unmark-buffer", unmark},
    {"update-screen", upscreen},
    {"view-file", viewfile},
    {"write-file", filewrite},
    {"yank", yank},
    {nullptr, nullptr},
};

// Letters are stored in upper case and prefixes as flags on the same code. The slots after the
// listed rows are zero-filled, so they also read as end markers. A binding added at run time must
// leave at least one null slot, which limits the table to 255 bindings.
KeyBinding keytab[NBINDS] = {
    {KEY_CTRL | 'B', backchar},
    {KEY_CTRL | 'C', insspace},
    {KEY_CTRL | 'F', forwchar},
    {KEY_CTRL | 'G', ctrlg},
    {KEY_CTRL | 'L', refresh},
    {KEY_CTRL | 'U', unarg},
    {KEY_CTRL | 'X', cex},
    {KEY_CTRL | 'Y', yank},
    {KEY_CTRL | ']', meta},
    {KEY_CTLX | KEY_CTRL | 'B', listbuffers},
    {KEY_CTLX | KEY_CTRL | 'C', quit},
    {KEY_CTLX | KEY_CTRL | 'F', filefind},
    {KEY_CTLX | KEY_CTRL | 'I', insfile},
    {KEY_CTLX | KEY_CTRL | 'N', mvdnwind},
    {KEY_CTLX | KEY_CTRL | 'P', mvupwind},
    {KEY_CTLX | KEY_CTRL | 'R', fileread},
    {KEY_CTLX | KEY_CTRL | 'S', filesave},
    {KEY_CTLX | KEY_CTRL | 'V', viewfile},
    {KEY_CTLX | KEY_CTRL | 'W', filewrite},
    {KEY_CTLX | KEY_CTRL | 'Z', shrinkwind},
    {KEY_CTLX | '^', enlargewind},
    {KEY_CTLX | '0', delwind},
    {KEY_CTLX | '1', onlywind},
    {KEY_CTLX | '2', splitwind},
    {KEY_CTLX | 'B', usebuffer},
    {KEY_CTLX | 'K', killbuffer},
    {KEY_CTLX | 'N', filename},
    {KEY_CTLX | 'O', nextwind},
    {KEY_CTLX | 'P', prevwind},
    {KEY_CTLX | 'W', resize},
    {KEY_CTLX | 'X', nextbuffer},
    {KEY_CTLX | 'Z', enlargewind},
    {KEY_META | KEY_CTRL | 'L', reposition},
    {KEY_META | KEY_CTRL | 'N', namebuffer},
    {KEY_META | KEY_CTRL | 'S', newsize},
    {KEY_META | KEY_CTRL | 'T', newwidth},
    {KEY_META | '!', reposition},
    {KEY_META | '~', unmark},
    {KEY_META | 'Z', quickexit},
    {0, nullptr},
};

// Compares the whole code, flags included: KEY_CTLX | 'Z' gives enlargewind, but KEY_CTLX |
// KEY_CTRL | 'Z' gives shrinkwind. A lower-case letter matches none of the default rows.
CommandFn getbind(int c) {
    for (const KeyBinding* kp = keytab; kp->function != nullptr; ++kp)
        if (kp->code == c)
            return kp->function;
    // Null means the key is unbound, so the result needs a test before it is called.
    return nullptr;
}

// Matches the full name with case respected: "save-file" gives filesave, "save" gives null. The
// end marker is tested first because comparing against a null name is undefined.
CommandFn fncmatch(std::string_view name) {
    for (const CommandName* cp = names; cp->name != nullptr; ++cp)
        if (name == cp->name)
            return cp->function;
    return nullptr;
}
