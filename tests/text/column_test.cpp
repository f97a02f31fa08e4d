#include <gtest/gtest.h>

#include <string_view>

#include "text/column.h"

namespace {

TEST(DisplayColumns, WidthOfEachKindOfByte) {
    struct Case {
        std::string_view text;
        size_t off;
        int col, cols;
    } cases[] = {
        {"\t", 0, 0, 8},   {"\t", 0, 5, 3},   {"\t", 0, 7, 1},     {"\t", 0, 8, 8}, {"a", 0, 3, 1},
        {"\x01", 0, 0, 2}, {"\x1f", 0, 4, 2}, {"\x7f", 0, 1, 2},   {" ", 0, 0, 1},  {"\x80", 0, 0, 1},
        {"\xa0", 0, 0, 1}, {"\xff", 0, 0, 1}, {"ab\tc", 2, 2, 6}, {std::string_view("\0", 1), 0, 0, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(charcols(c.text, c.off, c.col), c.cols) << static_cast<int>(c.text[c.off]) << " at " << c.col;
        EXPECT_EQ(nextcol(c.text, c.off, c.col), c.col + c.cols);
    }
}

}  // namespace
