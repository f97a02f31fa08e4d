// Prompts on the message line and command-name completion.
#pragma once

#include <string>
#include <string_view>
#include "core.h"
#include "input/history.h"

// Bytes of the work area of a reply, a command-line token or a value: at
// most STRING_SIZE - 1 characters. A prompt's size counts the same way.
constexpr int STRING_SIZE = 128;

int mlyesno(std::string_view question);
// A reply of a kind that keeps a history (input/history) steps through it
// with the up and down arrows; a file or buffer name, and a name of a kind
// a module lists (input/complete), completes on a tab.
int mlreply(std::string_view prompt, std::string& buf, int size, ReplyKind kind = REPLY_PLAIN);
int mlreplyt(std::string_view prompt, std::string& buf, int size, int eolchar, ReplyKind kind = REPLY_PLAIN);
int getstring(std::string_view prompt, std::string& buf, int size, int eolchar, ReplyKind kind = REPLY_PLAIN);
CommandFn getname();
// How a reply character (its bytes) is echoed: a newline as <NL>, other
// control characters as ^ and a letter.
std::string echoform(std::string_view ch);
