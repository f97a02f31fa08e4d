/*
 * Drives a running editor session with typed keys and compares the rows it paints, covering split
 * windows, the buffer list and a changed screen size. Each test first waits for the mode line on
 * row 22, so that no key is sent before the first screen is up. Later waits do the same for a
 * redraw, after which the other rows can be read directly.
 */
#include <gtest/gtest.h>

#include "e2e/session.h"

namespace {

// The line is filled or cut to 80 columns, and '*' replaces the second fill character of a changed
// buffer: with '=' and "main" it begins "=*".
std::string modeline(char fill, const std::string& name, bool changed = false) {
    std::string s = std::string(1, fill) + (changed ? '*' : fill) + " VedraWrite " VEDRA_VERSION " () " + std::string(2, fill) + " " + name + " ";
    s.resize(80, fill);
    return s;
}

TEST(Windows, SplitAndListBuffersLayTheScreenOut) {
    Session s;
    ASSERT_TRUE(s.wait_row(22, modeline('=', "main"))) << s.screen();
    s.send("hi\x18" "2");
    ASSERT_TRUE(s.wait_row(10, modeline('=', "main", true))) << s.screen();
    EXPECT_EQ(s.row(11), "hi");
    EXPECT_EQ(s.row(22), " * VedraWrite " VEDRA_VERSION " ()    main");
    EXPECT_TRUE(s.reverse(10, 0));
    EXPECT_TRUE(s.reverse(22, 0));
    s.send("\x18\x02");
    ASSERT_TRUE(s.wait_row(11, "AC MODES       Size Buffer        File")) << s.screen();
    EXPECT_EQ(s.row(12), "-- -----       ---- ------        ----");
    EXPECT_EQ(s.row(13), "   ........         Global Modes");
    EXPECT_EQ(s.row(14), "@* ........       3 main");
    const std::string list = "   VedraWrite " VEDRA_VERSION " ()    [List]";
    EXPECT_EQ(s.row(22).substr(0, list.size()), list);
    EXPECT_EQ(s.cursor(), std::make_pair(0, 2));
    s.send("\x18o\x18" "1");
    ASSERT_TRUE(s.wait_row(0, "AC MODES       Size Buffer        File")) << s.screen();
    EXPECT_TRUE(s.wait_row(22, modeline('=', "[List]"))) << s.screen();
    EXPECT_EQ(s.row(10), "");
}

TEST(Windows, ChangeScreenSizeMovesTheModeAndMessageLines) {
    Session s;
    ASSERT_TRUE(s.wait_row(22, modeline('=', "main"))) << s.screen();
    s.send("\x1b" "12\x1b\x13");
    ASSERT_TRUE(s.wait_row(10, modeline('=', "main"))) << s.screen();
    EXPECT_EQ(s.row(22), "");
    // Width 9 is refused and the height of 12 stays: the mode line keeps row 10, so the message
    // appears on row 11.
    s.send("\x1b" "9\x1b\x14");
    ASSERT_TRUE(s.wait_row(11, "%Screen width out of range")) << s.screen();
    s.send("\x1b\x13");
    ASSERT_TRUE(s.wait_row(22, modeline('=', "main"))) << s.screen();
}

}  // namespace
