// The mouse: reported while the editor has the terminal and never after,
// a click puts the cursor where it points, a drag makes the region, the
// wheel scrolls, and old-style reports leave nothing behind.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <utility>

#include "e2e/session.h"

namespace {

constexpr const char* MOUSE_ON = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr const char* MOUSE_OFF = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";

bool has(const std::string& out, const char* what) { return out.find(what) != std::string::npos; }

// An SGR report of button code b at a screen cell (counted from 0); `up`
// for a release.
std::string report(int b, int row, int col, bool up = false) {
    return "\x1b[<" + std::to_string(b) + ";" + std::to_string(col + 1) + ";" + std::to_string(row + 1) + (up ? "m" : "M");
}
std::string click(int row, int col) { return report(0, row, col) + report(0, row, col, true); }
std::string drag(int row, int col) { return report(32, row, col); }
std::string release(int row, int col) { return report(0, row, col, true); }

// Forty numbered lines, "line 01 xx" to "line 40 xx".
std::string fortylines() {
    std::string text;
    for (int n = 1; n <= 40; ++n)
        text += "line " + std::string(n < 10 ? "0" : "") + std::to_string(n) + " xx\n";
    return text;
}

// A session on the file, its screen drawn.
void started(Session& s, const char* message) {
    ASSERT_TRUE(s.wait_row(23, message)) << s.screen();
    ASSERT_TRUE(s.wait_drawn()) << s.screen();
}

bool at(Session& s, int row, int col) {
    return s.wait_for([&] { return s.cursor() == std::make_pair(row, col); });
}

class MouseTerminal : public ::testing::TestWithParam<const char*> {};

// Reporting is on from the start, off before a shell command's output and
// on again after it, off and on with $mouse, and off at exit.
TEST_P(MouseTerminal, ReportedWhileTheEditorHasTheTerminal) {
    Session s(filesession(GetParam(), "text\n"));
    ASSERT_TRUE(s.wait_row(23, "[Read 1 line]")) << s.screen();
    EXPECT_TRUE(has(s.output(), MOUSE_ON));
    long mark = s.bytes();
    s.send("\x18!echo from-the-shell\r");
    ASSERT_TRUE(s.wait_for([&] { return s.screen().find("[End]") != std::string::npos; })) << s.screen();
    std::string out = s.output(mark);
    ASSERT_NE(out.find(MOUSE_OFF), std::string::npos);
    EXPECT_LT(out.find(MOUSE_OFF), out.rfind("from-the-shell"));  // the last: the output, not the echo
    EXPECT_FALSE(has(out, MOUSE_ON));
    mark = s.bytes();
    s.send(" ");
    ASSERT_TRUE(s.wait_row(0, "text")) << s.screen();
    EXPECT_TRUE(s.wait_for([&] { return has(s.output(mark), MOUSE_ON); }));
    mark = s.bytes();
    s.send("\x18" "a$mouse\rFALSE\r");
    EXPECT_TRUE(s.wait_for([&] { return has(s.output(mark), MOUSE_OFF); }));
    s.send(click(0, 3) + "x");  // what the terminal still sends does its work
    ASSERT_TRUE(s.wait_row(0, "texxt")) << s.screen();
    mark = s.bytes();
    s.send("\x18" "a$mouse\rTRUE\r");
    EXPECT_TRUE(s.wait_for([&] { return has(s.output(mark), MOUSE_ON); }));
    mark = s.bytes();
    s.send("\x1b" "1\x18\x03");
    EXPECT_EQ(s.wait_exit(), 1);  // the changed text is left unsaved
    EXPECT_TRUE(has(s.output(mark), MOUSE_OFF));
    EXPECT_TRUE(s.cooked());
}

// A stop turns reporting off before the shell has the terminal, a continue
// on again; a crash turns it off.
TEST_P(MouseTerminal, OffOnSuspendAndAfterACrash) {
    Session s(underjobcontrol(filesession(GetParam(), "text\n")));
    ASSERT_TRUE(s.wait_row(23, "[Read 1 line]")) << s.screen();
    int editor = 0;
    ASSERT_TRUE(s.wait_for([&] { return (editor = childof(s.pid())) > 0; }));
    long mark = s.bytes();
    kill(editor, SIGTSTP);
    ASSERT_TRUE(s.wait_for([&] { return s.cooked(); })) << s.screen();
    EXPECT_TRUE(s.wait_for([&] { return has(s.output(mark), MOUSE_OFF); }));
    mark = s.bytes();
    s.send("\n");
    ASSERT_TRUE(s.wait_for([&] { return !s.cooked() && s.row(0) == "text"; })) << s.screen();
    EXPECT_TRUE(s.wait_for([&] { return has(s.output(mark), MOUSE_ON); }));
    mark = s.bytes();
    kill(editor, SIGSEGV);
    ASSERT_TRUE(s.wait_for([&] { return s.cooked(); })) << s.screen();
    EXPECT_TRUE(s.wait_for([&] { return has(s.output(mark), MOUSE_OFF); })) << s.output(mark);
}

// Clicks: in the other window, which becomes current; beyond a line's end;
// below the text; on a mode line; on the message line (nothing).
TEST_P(MouseTerminal, ClickPutsDotWhereItPoints) {
    Session s(filesession(GetParam(), fortylines()));
    started(s, "[Read 40 lines]");
    s.send("\x18" "2");  // two windows: rows 0-9 and 11-21, mode lines 10 and 22
    ASSERT_TRUE(s.wait_contains(10, "f")) << s.screen();
    s.send(click(14, 6));
    ASSERT_TRUE(at(s, 14, 6)) << s.screen();
    EXPECT_NE(s.row(22).find("=="), std::string::npos) << "the lower window is current\n" << s.screen();
    s.send("X");
    ASSERT_TRUE(s.wait_row(14, "line 0X4 xx")) << s.screen();
    EXPECT_TRUE(s.wait_row(3, "line 0X4 xx")) << "the same buffer in the upper window\n" << s.screen();
    s.send(click(2, 40));  // past the end of line 03
    ASSERT_TRUE(at(s, 2, 10)) << s.screen();
    EXPECT_NE(s.row(10).find("=="), std::string::npos) << s.screen();
    s.send(click(22, 5));  // the lower mode line
    EXPECT_TRUE(s.wait_for([&] { return s.row(22).find("==") != std::string::npos; })) << s.screen();
    s.send("Y");
    ASSERT_TRUE(s.wait_row(14, "line 0XY4 xx")) << s.screen();
    s.send(click(23, 3) + "Z");  // the message line: nothing moves
    ASSERT_TRUE(s.wait_row(14, "line 0XYZ4 xx")) << s.screen();
    s.send("\x18" "1\x1b" "5\x1bg\x1b" "36\x0b");  // one window, four lines
    ASSERT_TRUE(s.wait_row(4, "")) << s.screen();
    ASSERT_EQ(s.row(3), "line 0XYZ4 xx") << s.screen();
    s.send(click(9, 4));  // below the last line: the buffer's end
    ASSERT_TRUE(at(s, 4, 0)) << s.screen();
    s.send("E");
    EXPECT_TRUE(s.wait_row(4, "E")) << s.screen();
}

// A press dragged to a release sets the mark where it was pressed and dot
// where it was let go, inside the window or out of it, which then
// scrolls; kill-region takes what was dragged over.
TEST_P(MouseTerminal, DragMakesTheRegion) {
    Session s(filesession(GetParam(), fortylines()));
    started(s, "[Read 40 lines]");
    s.send(report(0, 1, 5) + drag(1, 7) + drag(2, 3) + release(2, 3));
    ASSERT_TRUE(at(s, 2, 3)) << s.screen();
    s.send("\x17");  // kill-region
    ASSERT_TRUE(s.wait_row(1, "line e 03 xx")) << s.screen();
    EXPECT_EQ(s.row(0), "line 01 xx");
    s.send("\x1b<" + report(0, 5, 0) + drag(21, 0) + drag(22, 0) + drag(22, 0) + release(22, 0));
    // The lines are "line 01 xx", "line e 03 xx", "line 04 xx" ...: two
    // moves past the window scroll it two lines.
    ASSERT_TRUE(s.wait_row(0, "line 04 xx")) << s.screen();
    ASSERT_TRUE(at(s, 21, 0)) << s.screen();
    s.send("\x17");
    ASSERT_TRUE(s.wait_row(3, "line 25 xx")) << "from line 07 to line 25 went\n" << s.screen();
    EXPECT_EQ(s.row(0), "line 04 xx");
}

// A click alone sets no mark.
TEST_P(MouseTerminal, ClickSetsNoMark) {
    Session s(filesession(GetParam(), fortylines()));
    started(s, "[Read 40 lines]");
    s.send(click(3, 1) + "\x17");
    EXPECT_TRUE(s.wait_row(23, "No mark set in this window")) << s.screen();
    EXPECT_EQ(s.row(3), "line 04 xx");
}

// The wheel scrolls the window under the pointer three rows a notch, its
// dot kept in it, whichever window is current.
TEST_P(MouseTerminal, WheelScrollsTheWindowUnderThePointer) {
    Session s(filesession(GetParam(), fortylines()));
    started(s, "[Read 40 lines]");
    s.send(report(65, 4, 0));
    ASSERT_TRUE(s.wait_row(0, "line 04 xx")) << s.screen();
    EXPECT_TRUE(at(s, 0, 0)) << "dot stays on the window's first row\n" << s.screen();
    s.send(report(65, 4, 0) + report(65, 4, 0) + report(64, 4, 0));
    ASSERT_TRUE(s.wait_row(0, "line 07 xx")) << s.screen();
    s.send(report(64, 4, 0) + report(64, 4, 0) + report(64, 4, 0));
    ASSERT_TRUE(s.wait_row(0, "line 01 xx")) << s.screen();
    EXPECT_TRUE(at(s, 9, 0)) << "dot stays on line 10\n" << s.screen();
    s.send("\x18" "2" + report(65, 15, 0));  // the lower window scrolls, the upper stays current
    ASSERT_TRUE(s.wait_row(11, "line 04 xx")) << s.screen();
    EXPECT_EQ(s.row(0), "line 01 xx");
    EXPECT_NE(s.row(10).find("=="), std::string::npos) << "the upper window stays current\n" << s.screen();
}

// Old-style reports (escape [ M and three bytes) and other buttons leave
// nothing in the text and say nothing.
TEST_P(MouseTerminal, OtherReportsAreIgnored) {
    Session s(filesession(GetParam(), "text\n"));
    ASSERT_TRUE(s.wait_row(23, "[Read 1 line]")) << s.screen();
    s.send(std::string("\x1b[M !!\x1b[M#!!") + report(1, 0, 2) + report(2, 0, 2) + report(66, 0, 2) + "\x1b[<5;1M");
    s.send("x");
    ASSERT_TRUE(s.wait_row(0, "xtext")) << s.screen();
    EXPECT_EQ(s.row(23), "");
}

// A keyboard macro records mouse events and replays them as recorded.
TEST_P(MouseTerminal, MacroReplaysMouseEvents) {
    Session s(filesession(GetParam(), fortylines()));
    started(s, "[Read 40 lines]");
    s.send("\x18(" + click(2, 5) + "<\x1b<" "\x18)");
    ASSERT_TRUE(s.wait_row(23, "[End macro]")) << s.screen();
    s.send("\x18" "e");
    ASSERT_TRUE(s.wait_row(2, "line <<03 xx")) << s.screen();
}

INSTANTIATE_TEST_SUITE_P(Terminfo, MouseTerminal, ::testing::Values("xterm", "xterm-256color", "screen-256color"),
                         [](const auto& info) { return termtestname(info.param); });

// A terminal without mouse reports is never asked for them, nor the Linux
// console, whose mouse goes through gpm.
TEST(Mouse, NotAskedOfATerminalWithout) {
    for (const char* type : {"vt100", "linux"}) {
        Session s(filesession(type, "text\n"));
        ASSERT_TRUE(s.wait_row(23, "[Read 1 line]")) << type << "\n" << s.screen();
        s.send("\x18\x03");
        EXPECT_EQ(s.wait_exit(), 0) << type;
        EXPECT_FALSE(has(s.output(), "\x1b[?1000h")) << type;
        EXPECT_FALSE(has(s.output(), "\x1b[?1006l")) << type;
    }
}

// In UTF-8 a click on either half of a wide character, or anywhere on a
// tab, puts dot before it.
TEST(Mouse, ClicksOnWideCharactersAndTabs) {
    Session s(filesession("xterm", "ab\xe6\x97\xa5\xe6\x9c\xac" "cd\n\tx\n", true));
    ASSERT_TRUE(s.wait_row(23, "[Read 2 lines]")) << s.screen();
    struct Case {
        int row, col;  // the cell clicked
        int dotcol;    // where the cursor goes
    } cases[] = {{0, 2, 2}, {0, 3, 2}, {0, 5, 4}, {0, 6, 6}, {1, 0, 0}, {1, 5, 0}, {1, 8, 8}, {1, 9, 9}};
    for (const Case& c : cases) {
        s.send(click(c.row, c.col));
        EXPECT_TRUE(at(s, c.row, c.dotcol)) << c.row << "," << c.col << "\n" << s.screen();
    }
    s.send(click(0, 5) + "-");
    EXPECT_TRUE(s.wait_row(0, "ab\xe6\x97\xa5-\xe6\x9c\xac" "cd")) << s.screen();
}

}  // namespace
