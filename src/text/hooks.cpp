/*
 * Stores the hooks, all null until sethooks copies them in; rdonly must come later.
 */
#include "text/hooks.h"

#include "core.h"

TextHooks texthooks{};

void sethooks(const TextHooks& hooks) { texthooks = hooks; }

int rdonly() {
    texthooks.beep();
    textmessage("[Key illegal in VIEW mode]");
    return STATUS_FALSE;
}
