// The growable byte runs the undo history keeps its records in.
#include <gtest/gtest.h>

#include <string>

#include "text/bytes.h"

namespace {

TEST(Bytes, AppendInsertEraseAndTruncate) {
    Bytes b;
    EXPECT_TRUE(b.empty());
    EXPECT_TRUE(b.append(""));
    EXPECT_TRUE(b.empty());
    std::string longer(300, 'x');
    EXPECT_TRUE(b.append("abc"));
    EXPECT_TRUE(b.append(longer));  // past the first block and the short copy
    // Goes in between a and b, giving a12bc; the erase of two bytes at 1 below undoes it.
    EXPECT_TRUE(b.insert(1, "12"));
    // An insertion at the very end is allowed and acts as an append.
    EXPECT_TRUE(b.insert(b.size(), "!"));
    EXPECT_EQ(b.view(), "a12bc" + longer + "!");
    b.erase(1, 2);
    b.erase(3, 0);
    EXPECT_EQ(b.view(), "abc" + longer + "!");
    char* room = b.extend(4);
    ASSERT_NE(room, nullptr);
    room[0] = 'z';
    // Of the four bytes added only the first was written, so the other three are dropped before
    // the contents are compared.
    b.truncate(b.size() - 3);
    EXPECT_EQ(b.view(), "abc" + longer + "!z");
    b.clear();
    EXPECT_TRUE(b.empty());
    // The explicit length keeps the zero byte, which would otherwise end the literal.
    EXPECT_TRUE(b.append(std::string("\0\xff", 2)));
    EXPECT_EQ(b.view(), std::string("\0\xff", 2));
}

TEST(Bytes, MovesHandTheStorageOver) {
    Bytes a;
    ASSERT_TRUE(a.append("kept"));
    Bytes b(std::move(a));
    EXPECT_EQ(b.view(), "kept");
    EXPECT_TRUE(a.empty());
    Bytes c;
    ASSERT_TRUE(c.append("other"));
    // The target already holds text, which the move must replace rather than extend.
    c = std::move(b);
    EXPECT_EQ(c.view(), "kept");
}

}  // namespace
