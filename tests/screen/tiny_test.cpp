#include "support/editor.h"

#include "core.h"
#include "screen/display.h"
#include "screen/tcap.h"
#include "text/line.h"

namespace {

struct Size {
    int lines, cols;
};

void PrintTo(const Size& s, std::ostream* os) { *os << s.lines << "x" << s.cols; }

class TinyScreenTest : public EditorTest, public ::testing::WithParamInterface<Size> {
protected:
    void SetUp() override { start(GetParam().lines, GetParam().cols); }
};

// Very small terminals still edit: typing, moving, splitting and long lines
// never write outside the screen images.
TEST_P(TinyScreenTest, EditingWorks) {
    keys("hello\rworld\r" + std::string(300, 'x') + "\x10\x10\x0e\x05\x18" "2\x18" "1\x1b<\x1b>");
    EXPECT_EQ(text().substr(0, 11), "hello\nworld");
    keys("\x18=");
    std::string report = "Line 4/4 Col 0/0 Char 313/313 (100%) char = 0xA";
    // The message line keeps its last column blank; the row is read
    // without trailing blanks.
    std::string shown = report.substr(0, GetParam().cols - 1);
    shown.erase(shown.find_last_not_of(' ') + 1);
    EXPECT_EQ(message(), shown);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TinyScreenTest,
                         ::testing::Values(Size{2, 80}, Size{3, 10}, Size{24, 2}, Size{4, 1}, Size{3, 200}),
                         [](const auto& info) {
                             return std::to_string(info.param.lines) + "x" + std::to_string(info.param.cols);
                         });

}  // namespace
