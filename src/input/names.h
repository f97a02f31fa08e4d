// The command name table and the key binding table.
#pragma once

#include <string_view>
#include "core.h"

struct CommandName {
    const char* name;    // the long name
    CommandFn function;  // the command it runs; null ends the table
};

struct KeyBinding {
    int code;            // key code: character plus KEY_* flags
    CommandFn function;  // the command run by the key; null ends the bindings
};

constexpr int NBINDS = 256;  // slots of keytab, the end marker included

extern const CommandName names[];
extern KeyBinding keytab[NBINDS];

CommandFn getbind(int c);
CommandFn fncmatch(std::string_view name);
