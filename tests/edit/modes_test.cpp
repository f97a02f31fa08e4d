// Modes, the fill column, the position report, the message commands, and
// the fences: goto-matching-fence and the brief display of the open fence
// after a closing fence is typed in C mode.
#include <utility>
#include <vector>

#include "core.h"
#include "cursor.h"
#include "edit/random.h"
#include "screen/tcap.h"
#include "text/buffer.h"

namespace {

struct PositionCase {
    const char* drawn;
    const char* report;
};

// Each line counts one character for its line break, so "abc" and "abcde" make 4 + 6 = 10, and dot
// after "ab" on the second line is at 4 + 2 = 6, or 60%. The line total includes the end-of-buffer
// position, and columns are screen columns, so a tab counts 8. Percentages are cut, not rounded,
// and an empty buffer must give 0% without a division by zero.
const PositionCase positions[] = {
    {"abc\nab|cde", "Line 2/3 Col 2/5 Char 6/10 (60%) char = 0x63"},
    {"abc\nabcde|", "Line 2/3 Col 5/5 Char 9/10 (90%) char = 0xA"},
    {"abc\nabcde\n~|", "Line 3/3 Col 0/0 Char 10/10 (100%) char = 0xA"},
    {"~|", "Line 1/1 Col 0/0 Char 0/0 (0%) char = 0xA"},
    {"\t|x", "Line 1/2 Col 8/9 Char 1/3 (33%) char = 0x78"},
    {"|\xe9\x01", "Line 1/2 Col 0/3 Char 0/3 (0%) char = 0xE9"},
};

using ModeTest = CursorTest;

TEST_F(ModeTest, BufferPositionReport) {
    for (const PositionCase& c : positions) {
        place(c.drawn);
        keys("\x18" "=");
        EXPECT_EQ(message(), c.report) << c.drawn;
    }
}

TEST_F(ModeTest, AddModeInAnyCaseShowsOnModeLine) {
    keys("\x18" "m" "wrap\r");
    EXPECT_EQ(curbp->modes, MODE_WRAP);
    const std::string wrap = "== VedraWrite " VEDRA_VERSION " (WRAP) ";
    // Only the front part is compared, because the buffer's name and the fill characters follow
    // it.
    EXPECT_EQ(row(22).substr(0, wrap.size()), wrap);
    keys("\x18" "m" "cMoDe\r");
    EXPECT_EQ(curbp->modes, MODE_WRAP | MODE_CMODE);
    const std::string both = "== VedraWrite " VEDRA_VERSION " (WRAP CMODE) ";
    EXPECT_EQ(row(22).substr(0, both.size()), both);
    // Removing one mode clears only its own bit, so CMODE survives, and the message line is left
    // empty on success.
    keys("\x18" "\r" "WRAP\r");
    EXPECT_EQ(curbp->modes, MODE_CMODE);
    EXPECT_EQ(message(), "");
}

TEST_F(ModeTest, NoSuchMode) {
    // The whole name has to match: a shortened name, an empty reply and a name with a letter too
    // many are all refused.
    for (const char* reply : {"WRA\r", "\r", "wrapx\r"}) {
        // type() only queues keys, and keys() adds the reply and runs them all, so the prompt
        // finds its answer waiting.
        type("\x18" "m");
        keys(reply);
        EXPECT_EQ(message(), "No such mode!") << reply;
    }
    EXPECT_EQ(curbp->modes, 0);
}

TEST_F(ModeTest, AbortedModeReply) {
    type("wr\x07");
    EXPECT_EQ(setmode(STATUS_FALSE, 1), STATUS_ABORT);
    EXPECT_EQ(curbp->modes, 0);
}

TEST_F(ModeTest, GlobalModesReachOnlyNewBuffers) {
    keys("\x1b" "m" "view\r" "\x1b" "m" "Exact\r");
    EXPECT_EQ(gmode, MODE_VIEW | MODE_EXACT);
    EXPECT_EQ(curbp->modes, 0);
    // A buffer takes the global modes when it is created, which is why the new one has both bits
    // while the current buffer keeps 0.
    EXPECT_EQ(bfind("other", true, 0)->modes, MODE_VIEW | MODE_EXACT);
    keys("\x1b" "\r" "VIEW\r");
    EXPECT_EQ(gmode, MODE_EXACT);
    // Typing still works because VIEW never reached the current buffer, even while it was set
    // globally.
    keys("x");
    EXPECT_EQ(text(), "x");
}

TEST_F(ModeTest, SetFillColumn) {
    struct {
        // The argument is stored as the fill column without a range check: no argument counts as
        // 1, and -5 is kept as it is.
        const char* keys;
        int fill;
        const char* message;
    } cases[] = {{"\x18" "f", 1, "[Fill column is 1]"},
                 {"\x1b" "6" "0" "\x18" "f", 60, "[Fill column is 60]"},
                 {"\x15" "-" "5" "\x18" "f", -5, "[Fill column is -5]"}};
    for (auto c : cases) {
        keys(c.keys);
        EXPECT_EQ(fillcol, c.fill);
        EXPECT_EQ(message(), c.message);
    }
}

TEST_F(ModeTest, WriteMessageShowsPercentAsTyped) {
    // The typed text must be shown as data and not used as a format, or "%d%s%%" would read
    // arguments that were not passed and lose a percent sign.
    for (const char* typed : {"50% off", "%d%s%%"}) {
        type(std::string(typed) + "\r");
        EXPECT_EQ(writemsg(STATUS_FALSE, 1), STATUS_TRUE);
        EXPECT_EQ(message(), typed);
    }
    type("\r");
    EXPECT_EQ(writemsg(STATUS_FALSE, 1), STATUS_FALSE);
}

TEST_F(ModeTest, ClearMessageLine) {
    keys("\x18" "f");
    // Makes sure there is a message to clear, as the later check would otherwise pass without
    // clrmes doing anything.
    ASSERT_NE(message(), "");
    EXPECT_EQ(clrmes(STATUS_FALSE, 1), STATUS_TRUE);
    EXPECT_EQ(message(), "");
}

struct FenceCase {
    const char* name;
    const char* before;
    const char* after;  // equal to before when the search fails
};

// A nested pair of the same kind is skipped by counting, and fences of other kinds are ignored.
// When searching backwards, a partner that is the buffer's first character is matched only if it
// stands directly before the closing fence: "(a|)" fails, while the same search with an x in front
// of the open fence succeeds.
const FenceCase fences[] = {
    {"OpenAcrossLines", "|(a\n(b)\nc)", "(a\n(b)\nc|)"},
    {"CloseSkipsInnerPair", "x(a(b)c|)", "x|(a(b)c)"},
    {"BracesIgnoreOtherFences", "[x|{]}", "[x{]|}"},
    {"BracketBackAcrossLine", "x[\n\n|]", "x|[\n\n]"},
    {"PartnerFirstOnOtherLine", "[\n\n|]", "[\n\n|]"},
    {"NotAFence", "(a|b)", "(a|b)"},
    {"EndOfLine", "()|", "()|"},
    {"PartnerFirstButNotAdjacent", "(a|)", "(a|)"},
    {"PartnerFirstAndAdjacent", "(|)", "(|)"},
    {"OpenIsLastCharacter", "ab|(", "ab|("},
    {"UnmatchedOpen", "|(a(b)", "|(a(b)"},
};

class Fence : public CursorTest, public ::testing::WithParamInterface<FenceCase> {};

TEST_P(Fence, GotoMatchingFence) {
    const FenceCase& c = GetParam();
    place(c.before);
    keys("\x1b" "\x06");
    EXPECT_EQ(shown(), c.after);
    // The adjacent pair succeeds with dot where it was, so comparing before and after cannot tell
    // it from a failure and it is named separately. A failed search beeps once.
    bool found = std::string(c.before) != c.after || std::string(c.before) == "(|)";
    EXPECT_EQ(scripted.beeps, found ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Table, Fence, ::testing::ValuesIn(fences),
                         [](const ::testing::TestParamInfo<FenceCase>& info) { return std::string(info.param.name); });

TEST_F(ModeTest, GotoMatchingFenceStatuses) {
    place("(|)");
    EXPECT_EQ(getfence(STATUS_FALSE, 1), STATUS_TRUE);
    place("(a|)");
    EXPECT_EQ(getfence(STATUS_FALSE, 1), STATUS_FALSE);
}

// Where the terminal's cursor was sent while a closing fence was typed.
std::vector<std::pair<int, int>> moves;
// term.move is a plain function pointer, so the wrapper can capture nothing and has to reach the
// real function and the list of moves through globals.
void (*realmove)(int, int);

class FenceDisplay : public CursorTest {
protected:
    void SetUp() override {
        CursorTest::SetUp();
        // Saved after the base SetUp, which must have left the terminal's own function in
        // term.move. If the wrapper of an earlier test were still there, realmove would point to
        // the wrapper and it would call itself without end.
        realmove = term.move;
        term.move = [](int r, int c) {
            moves.emplace_back(r, c);
            realmove(r, c);
        };
    }
    // Types a key in C mode, recording the cursor moves it causes.
    void typefence(const char* k) {
        curbp->modes = MODE_CMODE;
        // Running the loop without keys first lets the redraw of the new text happen before the
        // list is cleared, so only moves caused by the typed key are recorded.
        keys("");
        moves.clear();
        keys(k);
    }
    bool visited(int r, int c) const {
        for (auto m : moves)
            if (m == std::make_pair(r, c))
                return true;
        return false;
    }
};

TEST_F(FenceDisplay, CursorRestsOnOpenFenceThenReturns) {
    place("x(a\n  b|");
    typefence(")");
    // The open fence is at row 0, column 1. After the visit the cursor has to be back behind the
    // typed fence, at row 1, column 4.
    EXPECT_TRUE(visited(0, 1));
    EXPECT_EQ(std::make_pair(scripted.row, scripted.col), std::make_pair(1, 4));
    EXPECT_EQ(shown(), "x(a\n  b)|");
}

TEST_F(FenceDisplay, SkipsInnerPairs) {
    place("x{a[b]{c}|");
    typefence("}");
    EXPECT_TRUE(visited(0, 1));
    // Column 6 holds the inner open brace, which is already closed at column 8 and so must not be
    // shown.
    EXPECT_FALSE(visited(0, 6));
}

TEST_F(FenceDisplay, FirstTwoCharactersShowTheTypedFence) {
    place("(|");
    typefence(")");
    // With nothing but the pair in the buffer, the cursor rests on the typed fence at column 1 and
    // not on the open one at column 0.
    EXPECT_TRUE(visited(0, 1));
    EXPECT_FALSE(visited(0, 0));
    EXPECT_EQ(std::make_pair(scripted.row, scripted.col), std::make_pair(0, 2));
}

TEST_F(FenceDisplay, NothingShownWithoutPartnerOrAboveTop) {
    std::string text = "(\n";
    for (int i = 0; i < 40; ++i)
        text += "line\n";
    place(text + "x|");
    keys("\x1b" "g" "42\r" "\x05");
    ASSERT_NE(curwp->top_line, curbp->header->next);
    typefence(")");
    // The mode line is the row right below the window's text rows. Apart from dot's own row it is
    // the only place the redraw may visit, since a fence above the window cannot be shown.
    int modeline = curwp->rows;
    for (auto m : moves)
        EXPECT_TRUE(m.first == scripted.row || m.first == modeline) << "moved to " << m.first << "," << m.second;
    // An open fence of another kind is no partner, and unlike the goto command the display stays
    // silent about it.
    place("[a|");
    typefence(")");
    EXPECT_FALSE(visited(0, 0));
    EXPECT_EQ(scripted.beeps, 0);
}

// A closing fence that VIEW mode refused to insert shows nothing.
TEST_F(FenceDisplay, NotAfterRefusedInsertion) {
    place("x(a|");
    // typefence() would set the modes to CMODE alone and drop VIEW, so its steps are written out
    // here.
    curbp->modes = MODE_CMODE | MODE_VIEW;
    keys("");
    moves.clear();
    keys(")");
    EXPECT_EQ(message(), "[Key illegal in VIEW mode]");
    EXPECT_FALSE(visited(0, 1));
    EXPECT_FALSE(visited(0, 2));
}

TEST_F(FenceDisplay, OnlyInCMode) {
    place("(a|");
    keys("");
    moves.clear();
    keys(")");
    EXPECT_FALSE(visited(0, 0));
}

}  // namespace
