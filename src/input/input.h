// Prompts on the message line and command-name completion.
#pragma once

#include <string>
#include <string_view>
#include "core.h"

int mlyesno(std::string_view question);
int mlreply(std::string_view prompt, std::string& buf, int size);
int mlreplyt(std::string_view prompt, std::string& buf, int size, int eolchar);
int getstring(std::string_view prompt, std::string& buf, int size, int eolchar);
CommandFn getname();
void outstring(std::string_view s);
