// File commands and the moves of text between files and buffers.
#pragma once

#include <string>
#include <string_view>

std::string makename(std::string_view fname);
