#include "text/column.h"

int charcols(std::string_view text, size_t off, int col) {
    int c = static_cast<unsigned char>(text[off]);
    if (c == '\t')
        return TAB_STOP - col % TAB_STOP;
    return iscontrol(c) ? 2 : 1;
}
