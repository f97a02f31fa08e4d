// Variables, functions and the conversions between values of the command
// language.
#pragma once

#include <string_view>

// The number a text stands for: every digit appended wherever it stands,
// each '-' flipping the sign, anything else skipped. Takes a string view so
// that it never collides with the C library's atoi(const char*): callers
// pass a std::string or std::string_view.
int atoi(std::string_view text);
