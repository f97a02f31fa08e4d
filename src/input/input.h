// Prompts on the message line and command-name completion.
#pragma once

#include <string>
#include <string_view>
#include "core.h"

// Bytes of the work area of a reply, a command-line token or a value: at
// most STRING_SIZE - 1 characters. A prompt's size counts the same way.
constexpr int STRING_SIZE = 128;

int mlyesno(std::string_view question);
int mlreply(std::string_view prompt, std::string& buf, int size);
int mlreplyt(std::string_view prompt, std::string& buf, int size, int eolchar);
int getstring(std::string_view prompt, std::string& buf, int size, int eolchar);
CommandFn getname();
// How a reply character (its bytes) is echoed: a newline as <NL>, other
// control characters as ^ and a letter.
std::string echoform(std::string_view ch);
