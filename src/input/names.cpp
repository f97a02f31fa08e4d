// The command name table, in completion order, and the default key table.
#include "input/names.h"

#include "edit/basic.h"
#include "input/bind.h"
#include "search/isearch.h"
#include "search/search.h"
#include "screen/display.h"
#include "text/line.h"

const CommandName names[] = {
    {"abort-command", ctrlg},
    {"backward-character", backchar},
    {"begin-macro", ctlxlp},
    {"bind-to-key", bindtokey},
    {"ctlx-prefix", cex},
    {"describe-key", deskey},
    {"end-macro", ctlxrp},
    {"execute-macro", ctlxe},
    {"exit-vedra", quit},
    {"forward-character", forwchar},
    {"hunt-forward", forwhunt},
    {"hunt-backward", backhunt},
    {"incremental-search", fisearch},
    {"insert-space", insspace},
    {"meta-prefix", meta},
    {"query-replace-string", qreplace},
    {"replace-string", sreplace},
    {"reverse-incremental-search", risearch},
    {"search-forward", forwsearch},
    {"search-reverse", backsearch},
    {"unbind-key", unbindkey},
    {"universal-argument", unarg},
    {"update-screen", upscreen},
    {"yank", yank},
    {nullptr, nullptr},
};

KeyBinding keytab[NBINDS] = {
    {KEY_CTRL | 'B', backchar},
    {KEY_CTRL | 'C', insspace},
    {KEY_CTRL | 'F', forwchar},
    {KEY_CTRL | 'G', ctrlg},
    {KEY_CTRL | 'R', backsearch},
    {KEY_CTRL | 'S', forwsearch},
    {KEY_CTRL | 'U', unarg},
    {KEY_CTRL | 'X', cex},
    {KEY_CTRL | 'Y', yank},
    {KEY_CTRL | ']', meta},
    {KEY_CTLX | KEY_CTRL | 'C', quit},
    {KEY_CTLX | '?', deskey},
    {KEY_CTLX | '(', ctlxlp},
    {KEY_CTLX | ')', ctlxrp},
    {KEY_CTLX | 'E', ctlxe},
    {KEY_CTLX | 'R', risearch},
    {KEY_CTLX | 'S', fisearch},
    {KEY_META | KEY_CTRL | 'K', unbindkey},
    {KEY_META | KEY_CTRL | 'R', qreplace},
    {KEY_META | 'K', bindtokey},
    {KEY_META | 'R', sreplace},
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
