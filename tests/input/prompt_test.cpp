/*
 * Checks prompting on the message line: yes/no questions, size-limited replies, quoting, erasing
 * and command name completion. A test first queues its keys with type(), and with snapshot() the
 * points between them where the line is recorded; the prompt called afterwards consumes that
 * script, so the script has to come first. The tests then compare status, reply, recorded text,
 * cursor column and beeps, which add up across the prompts of one test unless it resets them.
 */
#include "support/editor.h"

#include <string>
#include <vector>

#include "edit/basic.h"
#include "input/input.h"
#include "input/main.h"
#include "input/names.h"
#include "screen/display.h"
#include "screen/tcap.h"
#include "search/isearch.h"
#include "text/line.h"

namespace {

using PromptTest = EditorTest;

TEST_F(PromptTest, YesNoRepeatsUntilAnswered) {
    // The x answers nothing and is passed over without a beep; the capital Y counts as yes.
    type("xY");
    EXPECT_EQ(mlyesno("Modified buffers exist. Leave anyway"), STATUS_TRUE);
    EXPECT_EQ(message(), "Modified buffers exist. Leave anyway [y/n]?");
    type("n");
    EXPECT_EQ(mlyesno("Q"), STATUS_FALSE);
    type("\x07");
    EXPECT_EQ(mlyesno("Q"), STATUS_ABORT);
    EXPECT_EQ(scripted.beeps, 0);
}

// A size of 5 leaves room for 4 bytes, so e and f are dropped while Return still ends the reply.
TEST_F(PromptTest, ReplyIsLimitedToSizeMinusOne) {
    std::string reply;
    type("abcdef\r");
    EXPECT_EQ(getstring("P: ", reply, 5, KEY_CTRL | 'J'), STATUS_TRUE);
    EXPECT_EQ(reply, "abcd");
    EXPECT_EQ(message(), "");
}

// Return on an empty reply gives STATUS_FALSE, which callers can tell from the STATUS_ABORT of ^G.
TEST_F(PromptTest, EmptyReplyAndAbort) {
    std::string reply;
    type("\r");
    EXPECT_EQ(mlreply("P: ", reply, 80), STATUS_FALSE);
    type("ab\x07");
    EXPECT_EQ(mlreply("P: ", reply, 80), STATUS_ABORT);
    EXPECT_EQ(message(), "[Aborted]");
    EXPECT_EQ(scripted.beeps, 1);
}

TEST_F(PromptTest, EchoWidthsAndErasing) {
    std::string reply;
    // ^Q quotes the Return, which goes in as a newline instead of ending the reply. The echo takes
    // 3 columns for the prompt, then 1 for a, 2 for ^A and 4 for <NL>, so the cursor goes 10, 6,
    // 4, 3 as each erase removes a whole echo.
    type(std::string("a\x01\x11\r"));
    snapshot();
    type("\x08");
    snapshot();
    type("\x08");
    snapshot();
    type("\x08");
    snapshot();
    type("z\r");
    EXPECT_EQ(mlreply("P: ", reply, 80), STATUS_TRUE);
    EXPECT_EQ(reply, "z");
    EXPECT_EQ(scripted.snapshots, (std::vector<std::string>{"P: a^A<NL>", "P: a^A", "P: a", "P:"}));
    EXPECT_EQ(scripted.snapcols, (std::vector<int>{10, 6, 4, 3}));
    EXPECT_EQ(ttcol, scripted.col);

    scripted.snapshots.clear();
    scripted.snapcols.clear();
    type(std::string("a\x01\x11\r\x15"));
    snapshot();
    type("ok\r");
    EXPECT_EQ(mlreply("P: ", reply, 80), STATUS_TRUE);
    EXPECT_EQ(reply, "ok");
    EXPECT_EQ(scripted.snapcols, std::vector<int>{3});
}

TEST_F(PromptTest, HighControlByteEchoesEscaped) {
    std::string reply;
    // The byte echoes as a backslash and three octal digits, 3 + 4 = 7 columns, and one DEL takes
    // back all four.
    type("\x9b");
    snapshot();
    type("\x7f");
    snapshot();
    type("z\r");
    EXPECT_EQ(mlreply("P: ", reply, 80), STATUS_TRUE);
    EXPECT_EQ(reply, "z");
    EXPECT_EQ(scripted.snapshots, (std::vector<std::string>{"P: \\233", "P:"}));
    EXPECT_EQ(scripted.snapcols, (std::vector<int>{7, 3}));
}

// Characters of 2, 3 and 4 bytes, which the size limits below count in bytes.
#define E_ACUTE "\xc3\xa9"
#define NICHI "\xe6\x97\xa5"
#define GRIN "\xf0\x9f\x98\x80"

using Utf8PromptTest = Utf8EditorTest;

// In a UTF-8 locale a typed character goes into a reply whole and its
// erase keys take it out whole; one that does not fit whole is dropped,
// and a paste stops at the first that does not; bytes that are no
// character only beep.
TEST_F(Utf8PromptTest, CharactersGoInAndOutWhole) {
    std::string reply;
    // The literal is split after the DELs because b is a hex digit and would otherwise join the
    // escape.
    type("a" NICHI E_ACUTE "\x7f\x7f" "b" GRIN "\x11" E_ACUTE "\r");
    EXPECT_EQ(mlreply("P: ", reply, 80), STATUS_TRUE);
    EXPECT_EQ(reply, "ab" GRIN E_ACUTE);
    type("x" NICHI "\x15" "y" GRIN "\x08\r");
    EXPECT_EQ(mlreply("P: ", reply, 80), STATUS_TRUE);
    EXPECT_EQ(reply, "y");
    // Four bytes fit: ab leaves two, too few for the three-byte character, but the c after it
    // still goes in.
    type("ab" NICHI "c\r");
    EXPECT_EQ(mlreply("P: ", reply, 5), STATUS_TRUE);
    EXPECT_EQ(reply, "abc");
    // Five bytes fit: three are used when the three-byte character comes, and the paste ends
    // there, so its c is lost although it would fit.
    type("\x1b[200~a" E_ACUTE NICHI "c\x1b[201~\r");
    EXPECT_EQ(mlreply("P: ", reply, 6), STATUS_TRUE);
    EXPECT_EQ(reply, "a" E_ACUTE);
    scripted.beeps = 0;
    // One beep for the lead byte cut off by z, one for the unfinished pair before Return.
    type("\xc3" "z\xe6\x97\r");
    EXPECT_EQ(mlreply("P: ", reply, 80), STATUS_TRUE);
    EXPECT_EQ(reply, "z");
    EXPECT_EQ(scripted.beeps, 2);
    mlwrite(": ");
    type("ya" E_ACUTE "\x7f" "nk\r");
    EXPECT_EQ(getname(), yank);
}

TEST_F(PromptTest, QuotedKeysAndEscapeTerminator) {
    std::string reply;
    // With Escape as the terminator, Return is ordinary input and is stored as a newline.
    type("a\rb\x1b");
    EXPECT_EQ(mlreplyt("S: ", reply, 128, KEY_CTRL | '['), STATUS_TRUE);
    EXPECT_EQ(reply, "a\nb");
    type("\x11\x15\x11\x7f\x11\x1b\r");
    EXPECT_EQ(mlreply("P: ", reply, 128), STATUS_TRUE);
    EXPECT_EQ(reply, "\x15\x7f\x1b");
}

TEST_F(PromptTest, PromptTextIsAFormatWithoutArguments) {
    std::string reply;
    type("x\r");
    EXPECT_EQ(mlreply("50%s %d%% off: ", reply, 80), STATUS_TRUE);
    EXPECT_EQ(reply, "x");
}

TEST_F(PromptTest, NameCompletion) {
    mlwrite("");
    type("forward-c ");
    EXPECT_EQ(getname(), forwchar);
    EXPECT_EQ(scripted.cells[23].substr(0, 17), "forward-character");

    type("u \r");  // universal-argument and update-screen differ at once
    EXPECT_EQ(getname(), nullptr);
    EXPECT_EQ(scripted.beeps, 0);

    // No name starts with zz, so the space beeps and is not added: two erases empty the name.
    type("zz ");
    type("\x08\x08yank\r");
    EXPECT_EQ(getname(), yank);
    EXPECT_EQ(scripted.beeps, 1);

    type("exit-vedra\r");
    EXPECT_EQ(getname(), quit);
    type("exit\x15" "yank\r");
    EXPECT_EQ(getname(), yank);
    type("ya\x07");
    EXPECT_EQ(getname(), nullptr);
    EXPECT_EQ(message(), "[Aborted]");
}

// A 20-column terminal: the message line is written up to column 18.
class NarrowPromptTest : public EditorTest {
protected:
    void SetUp() override { start(24, 20); }
};

// A reply grows past the end of the message line, its echo does not; erasing
// takes back only what was shown, and the cursor and ttcol stay together.
TEST_F(NarrowPromptTest, ReplyEchoStopsBeforeTheLastColumn) {
    std::string reply;
    // The prompt and 16 letters fill columns 0 to 18, leaving the cursor at 19; the other 9
    // letters are only in the reply.
    type("abcdefghijklmnopqrstuvwxy");  // 25 characters after "P: "
    snapshot();
    type("\x08\x08\x08\x08\x08");  // 20 left: the echo still fills the line
    snapshot();
    type("\x08\x08\x08\x08\x08\x08");  // 14 left: columns 3 to 16
    snapshot();
    type("\x11\r");  // a newline's <NL> is cut after two columns
    snapshot();
    type("\x08");
    snapshot();
    type("\x15");
    snapshot();
    type(std::string(30, 'z') + "\r");
    EXPECT_EQ(mlreply("P: ", reply, 80), STATUS_TRUE);
    EXPECT_EQ(reply, std::string(30, 'z'));
    EXPECT_EQ(scripted.snapshots, (std::vector<std::string>{"P: abcdefghijklmnop", "P: abcdefghijklmnop",
                                                             "P: abcdefghijklmn", "P: abcdefghijklmn<N",
                                                             "P: abcdefghijklmn", "P:"}));
    EXPECT_EQ(scripted.snapcols, (std::vector<int>{19, 19, 17, 19, 17, 3}));
}

TEST_F(NarrowPromptTest, NameEchoStopsBeforeTheLastColumn) {
    mlwrite(": ");
    type("reverse-i ");  // completed to reverse-incremental-search
    EXPECT_EQ(getname(), risearch);
    EXPECT_EQ(message(), ": reverse-increment");
    EXPECT_EQ(scripted.col, 19);
    EXPECT_EQ(ttcol, 19);

    mlwrite(": ");
    // Of the 26 letters 17 are shown, so the first nine erases change nothing on screen and the
    // tenth moves the cursor from 19 to 18.
    type("reverse-incremental-search\x08\x08\x08\x08\x08\x08\x08\x08\x08\x08");
    snapshot();
    type("search\r");
    EXPECT_EQ(getname(), nullptr);  // reverse-incremensearch
    ASSERT_EQ(scripted.snapshots.size(), 1u);
    EXPECT_EQ(scripted.snapshots[0], ": reverse-incremen");
    EXPECT_EQ(scripted.snapcols[0], 18);
    EXPECT_EQ(ttcol, scripted.col);
}

}  // namespace
