// A bracketed paste in the text: inserted at dot as it stands.
#pragma once

#include <string_view>

// Inserts pasted text at dot: each newline breaks the line, every other
// byte goes in as it is, with none of typing's extras (no word wrap, C
// indentation, fence display or overwriting). Refused in VIEW mode.
int insertpaste(std::string_view text);
