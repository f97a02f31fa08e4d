#include <gtest/gtest.h>

#include "e2e/session.h"

namespace {

std::string modeline_main(int cols) {
    std::string s = "== VedraWrite " VEDRA_VERSION " () == main ==";
    s.resize(cols, '=');
    return s;
}

TEST(Startup, ShowsOneWindowModeLineAndLeaves) {
    Session s;
    ASSERT_TRUE(s.wait_row(22, modeline_main(80))) << s.screen();
    for (int c = 0; c < 80; ++c)
        EXPECT_TRUE(s.reverse(22, c)) << "column " << c;
    EXPECT_FALSE(s.reverse(0, 0));
    EXPECT_EQ(s.cursor(), std::make_pair(0, 0));
    s.send("hello");
    ASSERT_TRUE(s.wait_row(0, "hello")) << s.screen();
    std::string changed = "=* VedraWrite " VEDRA_VERSION " () == main ";
    changed.resize(80, '=');
    EXPECT_TRUE(s.wait_row(22, changed));
    s.send("\x18\x03");
    ASSERT_TRUE(s.wait_contains(23, "Modified buffers exist. Leave anyway [y/n]?")) << s.screen();
    s.send("y");
    EXPECT_EQ(s.wait_exit(), 0);
}

TEST(Startup, UnknownTerminalTypeExitsWithStatus1) {
    SessionOptions o;
    o.term = "no-such-terminal";
    Session s(o);
    EXPECT_EQ(s.wait_exit(), 1);
    EXPECT_EQ(s.row(0), "Unknown terminal type no-such-terminal!");
}

}  // namespace
