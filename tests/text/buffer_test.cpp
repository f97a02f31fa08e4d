/*
 * Drives the buffer commands as a user would, by feeding keys to the editor, and then reads the
 * results from the global buffer list, the current window and buffer, the screen rows and the
 * message line. Buffers that a test needs beforehand are made directly with bfind(), whose second
 * argument says whether to create a missing one. The listing is checked both as drawn on the
 * screen and as the text lines of its own buffer, which are filled in when the list command runs,
 * so a test must send those keys again after changing a buffer.
 */
#include "support/editor.h"

#include "core.h"
#include "macro/exec.h"
#include "text/buffer.h"
#include "text/line.h"

namespace {

using BufferTest = EditorTest;

const std::string LIST = "\x18\x02";  // control-X control-B
// The literal is split because b is a hex digit and would otherwise be read as part of the \x18
// escape.
const std::string USE = "\x18" "b";   // control-X B
const std::string KILL = "\x18" "k";  // control-X K
const std::string NEXT = "\x18" "x";  // control-X X
const std::string RENAME = "\x1b\x0e";  // escape control-N

std::vector<std::string> bufferorder() {
    std::vector<std::string> names;
    for (Buffer* bp = bheadp; bp != nullptr; bp = bp->next)
        names.push_back(bp->name);
    return names;
}

// The lines form a ring closed by the header, which is where the walk stops and which is not a
// line of text itself. The length comes from `used`, not from a terminating zero.
std::vector<std::string> listing() {
    std::vector<std::string> lines;
    for (Line* lp = blistp->header->next; lp != blistp->header; lp = lp->next)
        lines.emplace_back(lp->text, static_cast<size_t>(lp->used));
    return lines;
}

// A new buffer goes in before the first name that sorts after it, by character code, so C comes
// before [List] and a after it. Renaming a to z moves nothing; c then stops at z, the first
// greater name it meets, although b and main follow. C and c are different names.
TEST_F(BufferTest, NewBuffersAreSortedInByNameAndRenamingKeepsThePlace) {
    bfind("b", true, 0);
    bfind("a", true, 0);
    bfind("C", true, 0);
    EXPECT_EQ(bufferorder(), (std::vector<std::string>{"C", "[List]", "a", "b", "main"}));
    bfind("a", false, 0)->name = "z";
    bfind("c", true, 0);
    EXPECT_EQ(bufferorder(), (std::vector<std::string>{"C", "[List]", "c", "z", "b", "main"}));
    EXPECT_EQ(bfind("nothing", false, 0), nullptr);
}

TEST_F(BufferTest, ListBuffersShowsTheListingInAnotherWindow) {
    keys(LIST);
    EXPECT_EQ(curbp->name, "main");
    EXPECT_EQ(row(0), "");
    const std::string main = "== VedraWrite " VEDRA_VERSION " () == main =";
    EXPECT_EQ(row(10).substr(0, main.size()), main);
    EXPECT_EQ(row(11), "AC MODES       Size Buffer        File");
    EXPECT_EQ(row(12), "-- -----       ---- ------        ----");
    EXPECT_EQ(row(13), "   ........         Global Modes");
    EXPECT_EQ(row(14), "@  ........       0 main");
    EXPECT_EQ(row(15), "");
    EXPECT_EQ(row(22), "   VedraWrite " VEDRA_VERSION " ()    [List]");
    EXPECT_EQ(blistp->window_count, 1);
    // The new window's dot is on the first line of the listing, while the current window stays on
    // main.
    EXPECT_EQ(wheadp->next->dot_line, blistp->header->next);
}

TEST_F(BufferTest, ListingColumnsFollowEachBuffer) {
    settext("ab\n\ncde");
    curbp->flags |= BUF_CHANGED;
    curbp->modes = MODE_WRAP | MODE_VIEW | MODE_MAGIC;
    // Buffers created from here on start with the global modes, hence the E in their rows. The row
    // of main has none, as its modes were set by hand.
    gmode = MODE_EXACT;
    Buffer* named = bfind("fifteen-letters", true, 0);
    named->file_name = "/tmp/x";
    Buffer* later = bfind("later", true, 0);
    later->file_name = "src/later.c";
    later->active = false;
    Buffer* big = bfind("big", true, 0);
    std::string bigtext;
    // Each line counts as 99 letters and a newline, the last one included, so the size is 200000 *
    // 100 = 20000000 bytes. That is 19531.25K, listed as 19532K.
    for (int i = 0; i < 200000; ++i)
        bigtext += std::string(99, 'b') + (i + 1 < 200000 ? "\n" : "");
    filltext(big, bigtext);
    Buffer* wide = bfind("wide", true, 0);
    wide->file_name = std::string(200, 'f');
    keys(LIST);
    // The size of main is 3 + 1 + 4 = 8, one newline counted for each line. The inactive buffer
    // has no @, the changed one has a *, and [List] itself is left out. The long file name is cut
    // to 95 letters, which after the 32 columns before it makes a row of 127.
    EXPECT_EQ(listing(), (std::vector<std::string>{
                             "AC MODES       Size Buffer        File",
                             "-- -----       ---- ------        ----",
                             "   ...E....         Global Modes",
                             "@  ...E....  19532K big",
                             "@  ...E....       0 fifteen-letters /tmp/x",
                             "   ...E....       0 later       src/later.c",
                             "@* W...V.M.       8 main",
                             "@  ...E....       0 wide        " + std::string(95, 'f'),
                         }));
}

// A name that reaches the file column keeps a blank before the file name,
// and a mode past the eighth widens the mode columns, and with them the
// columns after.
TEST_F(BufferTest, ListingKeepsABlankBetweenColumnsAndRoomForEveryMode) {
    Buffer* paste = bfind("newpaste.txt", true, 0);
    paste->file_name = "newpaste.txt";
    filltext(paste, std::string(17780, 'p'));
    keys(LIST);
    // The name has 12 letters and fills its column exactly. Row 4 follows two heading rows, the
    // global modes and main; the size is 17780 letters plus one newline.
    EXPECT_EQ(listing()[4], "@  ........   17781 newpaste.txt newpaste.txt");
    paste->modes = MODE_NUMBER;
    keys(LIST);
    EXPECT_EQ(listing()[0], "AC MODES       Size Buffer        File");
    EXPECT_EQ(listing()[4], "@  .......N   17781 newpaste.txt newpaste.txt");
    // Soft wrap is the ninth mode letter, so each row gains a mode column and the headings gain a
    // blank to stay in line.
    paste->modes = MODE_SOFTWRAP | MODE_WRAP;
    keys(LIST);
    EXPECT_EQ(listing(), (std::vector<std::string>{
                             "AC MODES        Size Buffer        File",
                             "-- -----        ---- ------        ----",
                             "   .........         Global Modes",
                             "@  .........       0 main",
                             "@  W.......F   17781 newpaste.txt newpaste.txt",
                         }));
}

TEST_F(BufferTest, SelectBufferCreatesAnEmptyBufferAndKeepsEachDot) {
    settext("one\ntwo");
    curwp->dot_line = curbp->header->next->next;
    curwp->dot_offset = 2;
    keys(USE + "fresh\r");
    EXPECT_EQ(curbp->name, "fresh");
    EXPECT_EQ(curbp->file_name, "");
    EXPECT_EQ(text(), "");
    const std::string fresh = "== VedraWrite " VEDRA_VERSION " () == fresh =";
    EXPECT_EQ(row(22).substr(0, fresh.size()), fresh);
    keys(USE + "main\r");
    EXPECT_EQ(dotline(), 2);
    EXPECT_EQ(dotoffset(), 2);
    // Control-G gives up the prompt, and the current buffer stays as it was.
    keys(USE + "\x07");
    EXPECT_EQ(curbp->name, "main");
}

TEST_F(BufferTest, AWindowJoiningAShownBufferTakesTheOtherWindowsDot) {
    settext("a\nb\nc");
    curwp->dot_line = curbp->header->prev;
    keys("\x18" "2");
    keys(USE + "other\r");
    EXPECT_EQ(curbp->name, "other");
    keys(USE + "main\r");
    EXPECT_EQ(dotline(), 3);
    EXPECT_EQ(curbp->window_count, 2);
}

TEST_F(BufferTest, DeleteBufferRefusesShownBuffersAndAsksAboutChanges) {
    keys(KILL + "main\r");
    EXPECT_EQ(message(), "Buffer is being displayed");
    Buffer* other = bfind("other", true, 0);
    filltext(other, "x");
    other->flags |= BUF_CHANGED;
    // The changed flag makes the command ask first: n keeps the buffer, y deletes it. After the y,
    // `other` points to a buffer that is gone and must not be used.
    keys(KILL + "other\rn");
    EXPECT_EQ(bfind("other", false, 0), other);
    keys(KILL + "other\ry");
    EXPECT_EQ(bfind("other", false, 0), nullptr);
    // [List] is refused even though no window shows it, and an unknown name deletes nothing.
    keys(KILL + "[List]\r");
    keys(KILL + "nobody\r");
    EXPECT_EQ(bufferorder(), (std::vector<std::string>{"[List]", "main"}));
}

// With main as the only ordinary buffer, the search wraps round to main itself. Later the order is
// [List], a, main, z, so going on from z wraps past [List] to a.
TEST_F(BufferTest, NextBufferCyclesPastInternalBuffers) {
    keys(NEXT);
    EXPECT_EQ(curbp->name, "main");
    bfind("a", true, 0);
    bfind("z", true, 0);
    keys(NEXT);
    EXPECT_EQ(curbp->name, "z");
    keys(NEXT);
    EXPECT_EQ(curbp->name, "a");
    keys(NEXT);
    EXPECT_EQ(curbp->name, "main");
}

TEST_F(BufferTest, NextBufferWithOnlyInternalBuffersStaysPut) {
    // Moves into the listing's window and makes it the only one, so that main is no longer
    // displayed and can be deleted.
    keys(LIST + "\x18o\x18" "1");
    EXPECT_EQ(curbp, blistp);
    keys(KILL + "main\r");
    ASSERT_EQ(bfind("main", false, 0), nullptr);
    EXPECT_EQ(nextbuffer(STATUS_FALSE, 1), STATUS_FALSE);
    EXPECT_EQ(curbp, blistp);
    EXPECT_EQ(curwp->buffer, blistp);
}

TEST_F(BufferTest, NameBufferAsksAgainForANameInUse) {
    bfind("taken", true, 0);
    // The first answer is refused, and the prompt that follows reads "mine" from the remaining
    // keys.
    keys(RENAME + "taken\rmine\r");
    EXPECT_EQ(curbp->name, "mine");
    const std::string mine = "== VedraWrite " VEDRA_VERSION " () == mine =";
    EXPECT_EQ(row(22).substr(0, mine.size()), mine);
    EXPECT_EQ(message(), "");
    // A buffer's own name does not count as taken, and an empty answer leaves the name alone.
    keys(RENAME + "mine\r");
    EXPECT_EQ(curbp->name, "mine");
    keys(RENAME + "\r");
    EXPECT_EQ(curbp->name, "mine");
    // The answer has 16 characters and only the first 15 are kept, so the exclamation mark is
    // lost.
    keys(RENAME + "sixteen-letters!\r");
    EXPECT_EQ(curbp->name, "sixteen-letters");
}

// Words on the command line answer the prompts in turn. When "taken" is refused and no word is
// left, the command fails and the name stays; a second word is used as the next answer.
TEST_F(BufferTest, NameBufferFromACommandLineEndsWhenItsWordsRunOut) {
    bfind("taken", true, 0);
    EXPECT_EQ(docmd("name-buffer taken"), STATUS_FALSE);
    EXPECT_EQ(curbp->name, "main");
    EXPECT_EQ(docmd("name-buffer taken other"), STATUS_TRUE);
    EXPECT_EQ(curbp->name, "other");
    EXPECT_EQ(docmd("name-buffer"), STATUS_FALSE);
    EXPECT_EQ(curbp->name, "other");
}

// The second character of the mode line shows the flag, so it has to turn from * back to = along
// with it.
TEST_F(BufferTest, UnmarkBufferClearsTheChangedFlag) {
    keys("x");
    EXPECT_EQ(row(22).substr(0, 2), "=*");
    keys("\x1b~");
    EXPECT_EQ(curbp->flags & BUF_CHANGED, 0);
    EXPECT_EQ(row(22).substr(0, 2), "==");
}

}  // namespace
