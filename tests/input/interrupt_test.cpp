// The abort key reaches commands that run long: each is stopped as the
// abort key stops a command, and the keys typed after the abort stay.
#include "support/editor.h"

#include <functional>
#include <string>

#include "file/file.h"
#include "input/keyread.h"
#include "input/main.h"
#include "macro/exec.h"
#include "screen/display.h"
#include "support/files.h"
#include "text/buffer.h"
#include "text/line.h"

namespace {

using InterruptTest = EditorTest;

// The line list is a ring through the header, which is not counted, so a ring of the header alone
// gives 0.
long linecount() {
    long n = 0;
    for (Line* lp = curbp->header->next; lp != curbp->header; lp = lp->next)
        ++n;
    return n;
}

TEST_F(InterruptTest, AbortKeyStopsLongCommands) {
    std::string dir = tempdir();
    std::string big;
    for (int i = 0; i < 20000; ++i)
        big += "a line of a long file\n";
    writefile(dir + "/big", big);
    struct Case {
        const char* name;
        std::function<int()> run;
    } cases[] = {
        {"endless goto loop",
         [] {
             Buffer* bp = bfind("loop", true, 0);
             filltext(bp, "*again\n!goto again");
             return dobuf(bp);
         }},
        {"huge repeat count of a macro",
         [] {
             Buffer* bp = bfind("[Macro 01]", true, BUF_TEMP);
             filltext(bp, "set-mark");
             return cbuf(true, 2000000000, 1);
         }},
        {"huge count of newlines", [] { return execute(KEY_CTRL | 'O', true, 2000000000); }},
        {"huge count of deletions at the end of the text",
         [this] {
             settext("ab");
             curwp->dot_offset = 2;
             return execute(KEY_CTRL | 'D', true, 2000000000);
         }},
        {"reading a long file", [&dir] { return readin(dir + "/big"); }},
    };
    // The reading case must stay last: the checks after the loop look at the buffer it leaves, and
    // each round starts by emptying the buffer.
    for (const Case& c : cases) {
        settext("");
        curbp->flags &= ~BUF_CHANGED;
        // Both keys are queued before the command starts, so it has to notice the abort key while
        // it works.
        type("\x07z");  // the abort key, then a key typed after it
        EXPECT_EQ(c.run(), STATUS_ABORT) << c.name;
        EXPECT_EQ(message(), "[Aborted]") << c.name;
        // The z may already be read ahead or still be in the script; with neither, getcmd() would
        // have nothing to read.
        ASSERT_TRUE(keyswaiting() || !scripted.keys.empty()) << c.name;
        EXPECT_EQ(getcmd(), 'z') << c.name;
    }
    EXPECT_LT(linecount(), 20000);
    EXPECT_NE(curbp->flags & BUF_PARTIAL, 0);  // the file was not read whole
}

TEST_F(InterruptTest, AbortKeyStopsAKeyboardMacroPlayingLong) {
    keys("\x18(x\x18)");
    type("\x1b" "2000000000\x18" "e\x07");
    run();
    EXPECT_EQ(kbdmode, KBD_STOP);
    EXPECT_EQ(message(), "[Aborted]");
    // Recording typed one x, so more than one shows that playback began, and a size far below
    // 2000000000 shows that it was cut short.
    EXPECT_GT(text().size(), 1u);
    EXPECT_LT(text().size(), 100000u);
}

}  // namespace
