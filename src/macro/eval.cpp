#include "macro/eval.h"

int atoi(std::string_view text) {
    // Unsigned arithmetic wraps at 32 bits instead of overflowing.
    unsigned number = 0;
    bool negative = false;
    for (char c : text) {
        if (c == '-')
            negative = !negative;
        else if (c >= '0' && c <= '9')
            number = number * 10 + static_cast<unsigned>(c - '0');
    }
    return static_cast<int>(negative ? 0u - number : number);
}
