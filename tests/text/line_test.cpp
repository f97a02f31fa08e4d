#include "support/editor.h"

#include "text/line.h"

namespace {

using LineTest = EditorTest;

TEST_F(LineTest, TypingIntoEmptyBufferCreatesFirstLine) {
    keys("ab");
    EXPECT_EQ(text(), "ab");
    EXPECT_EQ(curwp->dot_offset, 2);
    EXPECT_EQ(curwp->dot_line->next, curbp->header);
    EXPECT_EQ(row(0), "ab");
}

}  // namespace
