// Prompts on the message line and command-name completion.
#pragma once

#include <string>
#include <string_view>
#include <vector>
#include "core.h"

// Bytes of the work area of a reply, a command-line token or a value: at
// most STRING_SIZE - 1 characters. A prompt's size counts the same way.
constexpr int STRING_SIZE = 128;

int mlyesno(std::string_view question);
int mlreply(std::string_view prompt, std::string& buf, int size);
int mlreplyt(std::string_view prompt, std::string& buf, int size, int eolchar);
int getstring(std::string_view prompt, std::string& buf, int size, int eolchar);
CommandFn getname();
// Reads a name typed after a prompt already shown, a space completing it
// against `choices` (in sorted order) as far as they agree; a name that
// becomes a whole one no other begins with ends the reading at once.
// STATUS_TRUE with the name, or STATUS_ABORT.
int getcompleted(std::string& name, const std::vector<std::string_view>& choices);
// How a reply character (its bytes) is echoed: a newline as <NL>, other
// control characters as ^ and a letter.
std::string echoform(std::string_view ch);
