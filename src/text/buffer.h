// The buffer list and the buffer commands.
#pragma once

#include <string_view>
#include "text/line.h"

Buffer* bfind(std::string_view name, bool create, int flags);
bool anycb();
