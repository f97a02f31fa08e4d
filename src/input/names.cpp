// The command name table, in completion order, and the default key table.
#include "input/names.h"

#include "edit/basic.h"
#include "edit/random.h"
#include "edit/region.h"
#include "edit/word.h"
#include "screen/display.h"
#include "text/line.h"

const CommandName names[] = {
    {"abort-command", ctrlg},
    {"add-mode", setmode},
    {"add-global-mode", setgmode},
    {"backward-character", backchar},
    {"beginning-of-file", gotobob},
    {"beginning-of-line", gotobol},
    {"buffer-position", showcpos},
    {"case-region-lower", lowerregion},
    {"case-region-upper", upperregion},
    {"case-word-capitalize", capword},
    {"case-word-lower", lowerword},
    {"case-word-upper", upperword},
    {"clear-message-line", clrmes},
    {"copy-region", copyregion},
    {"ctlx-prefix", cex},
    {"delete-blank-lines", deblank},
    {"delete-mode", delmode},
    {"delete-global-mode", delgmode},
    {"delete-next-character", forwdel},
    {"delete-next-word", delfword},
    {"delete-previous-character", backdel},
    {"delete-previous-word", delbword},
    {"end-of-file", gotoeob},
    {"end-of-line", gotoeol},
    {"exchange-point-and-mark", swapmark},
    {"exit-vedra", quit},
    {"forward-character", forwchar},
    {"goto-line", gotoline},
    {"goto-matching-fence", getfence},
    {"handle-tab", tab},
    {"insert-space", insspace},
    {"insert-string", istring},
    {"kill-region", killregion},
    {"kill-to-end-of-line", killtext},
    {"meta-prefix", meta},
    {"newline", newline},
    {"newline-and-indent", indent},
    {"next-line", forwline},
    {"next-page", forwpage},
    {"next-word", forwword},
    {"open-line", openline},
    {"previous-line", backline},
    {"previous-page", backpage},
    {"previous-word", backword},
    {"quote-character", quote},
    {"set-fill-column", setfillcol},
    {"set-mark", setmark},
    {"transpose-characters", twiddle},
    {"universal-argument", unarg},
    {"update-screen", upscreen},
    {"wrap-word", wrapword},
    {"write-message", writemsg},
    {"yank", yank},
    {nullptr, nullptr},
};

KeyBinding keytab[NBINDS] = {
    {KEY_CTRL | 'A', gotobol},
    {KEY_CTRL | 'B', backchar},
    {KEY_CTRL | 'C', insspace},
    {KEY_CTRL | 'D', forwdel},
    {KEY_CTRL | 'E', gotoeol},
    {KEY_CTRL | 'F', forwchar},
    {KEY_CTRL | 'G', ctrlg},
    {KEY_CTRL | 'H', backdel},
    {KEY_CTRL | 'I', tab},
    {KEY_CTRL | 'J', indent},
    {KEY_CTRL | 'K', killtext},
    {KEY_CTRL | 'M', newline},
    {KEY_CTRL | 'N', forwline},
    {KEY_CTRL | 'O', openline},
    {KEY_CTRL | 'P', backline},
    {KEY_CTRL | 'Q', quote},
    {KEY_CTRL | 'T', twiddle},
    {KEY_CTRL | 'U', unarg},
    {KEY_CTRL | 'V', forwpage},
    {KEY_CTRL | 'W', killregion},
    {KEY_CTRL | 'X', cex},
    {KEY_CTRL | 'Y', yank},
    {KEY_CTRL | 'Z', backpage},
    {KEY_CTRL | ']', meta},
    {KEY_CTLX | KEY_CTRL | 'C', quit},
    {KEY_CTLX | KEY_CTRL | 'L', lowerregion},
    {KEY_CTLX | KEY_CTRL | 'M', delmode},
    {KEY_CTLX | KEY_CTRL | 'O', deblank},
    {KEY_CTLX | KEY_CTRL | 'U', upperregion},
    {KEY_CTLX | KEY_CTRL | 'X', swapmark},
    {KEY_CTLX | '=', showcpos},
    {KEY_CTLX | 'F', setfillcol},
    {KEY_CTLX | 'M', setmode},
    {KEY_META | KEY_CTRL | 'F', getfence},
    {KEY_META | KEY_CTRL | 'H', delbword},
    {KEY_META | KEY_CTRL | 'M', delgmode},
    {KEY_META | ' ', setmark},
    {KEY_META | '.', setmark},
    {KEY_META | '>', gotoeob},
    {KEY_META | '<', gotobob},
    {KEY_META | 'B', backword},
    {KEY_META | 'C', capword},
    {KEY_META | 'D', delfword},
    {KEY_META | 'F', forwword},
    {KEY_META | 'G', gotoline},
    {KEY_META | 'L', lowerword},
    {KEY_META | 'M', setgmode},
    {KEY_META | 'U', upperword},
    {KEY_META | 'V', backpage},
    {KEY_META | 'W', copyregion},
    {KEY_META | 0x7F, delbword},
    {0x7F, backdel},
    {KEY_WRAP_HOOK, wrapword},
    {0, nullptr},
};

CommandFn getbind(int c) {
    for (const KeyBinding* kp = keytab; kp->function != nullptr; ++kp)
        if (kp->code == c)
            return kp->function;
    return nullptr;
}

CommandFn fncmatch(std::string_view name) {
    for (const CommandName* cp = names; cp->name != nullptr; ++cp)
        if (name == cp->name)
            return cp->function;
    return nullptr;
}
