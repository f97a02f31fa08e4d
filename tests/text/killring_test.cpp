// The kill ring: yank-pop turns a yank into the kills before it, round and
// round, as one step for undo; the ring keeps the last 30 kills.
#include "text/killring.h"

#include <string>

#include "core.h"
#include "edit/cursor.h"
#include "text/line.h"

namespace {

// Three kills, the words aa, bb and cc in that order, a motion between two
// so that each starts afresh; dot is left before dd.
#define KILL3 "\x1b" "d" "\x06\x02" "\x1b" "d" "\x06\x02" "\x1b" "d"
#define YANK "\x19"
#define POP "\x1b" "y"

const KeyCase pops[] = {
    {"YankIsTheNewest", "|aa bb cc dd", 0, KILL3 YANK, "cc |dd", "cc "},
    {"PopGoesBack", "|aa bb cc dd", 0, KILL3 YANK POP, "bb |dd", "cc "},
    {"PopTwice", "|aa bb cc dd", 0, KILL3 YANK POP POP, "aa |dd", nullptr},
    {"PopGoesRound", "|aa bb cc dd", 0, KILL3 YANK POP POP POP, "cc |dd", nullptr},
    {"PopWithACount", "|aa bb cc dd", 0, KILL3 YANK "\x1b" "2" POP, "aa |dd", nullptr},
    {"PopNegativeGoesForward", "|aa bb cc dd", 0, KILL3 YANK POP POP "\x15" "-" POP, "bb |dd", nullptr},
    {"PopKeepsTheYanksCount", "|aa bb cc dd", 0, KILL3 "\x1b" "2" YANK POP, "bb bb |dd", nullptr},
    {"PopNotAfterAYank", "|aa bb cc dd", 0, KILL3 POP, "|dd", nullptr},
    {"PopAfterAMotionRefused", "|aa bb cc dd", 0, KILL3 YANK "\x02\x06" POP, "cc |dd", nullptr},
    {"PopAfterTypingRefused", "|aa bb cc dd", 0, KILL3 YANK "x" POP, "cc x|dd", nullptr},
    {"YankAfterPopsIsTheNewestAgain", "|aa bb cc dd", 0, KILL3 YANK POP YANK, "bb cc |dd", "cc "},
    {"LinesAndWordsReplaceEachOther", "|ab\ncd ef", 0, "\x0b\x0b\x06\x02\x1b" "d" YANK POP, "ab\n|ef", nullptr},
    {"PopBackToTheLineKill", "|ab\ncd ef", 0, "\x0b\x0b\x06\x02\x1b" "d" YANK POP POP, "cd |ef", nullptr},
    {"KillsAppendedInARunAreOne", "|aa bb cc", 0, "\x1b" "d" "\x1b" "d" "\x06\x02\x1b" "d" YANK POP, "aa bb |",
     nullptr},
    {"CopyIsAKill", "^aa| bb", 0, "\x1b" "w" "\x06\x1b" "d" YANK POP, "^aa aa|", nullptr},
    {"PopInAMacro", "|aa bb cc dd", 0, KILL3 "\x18(" YANK POP "\x18)\x18" "e", "bb bb |dd", nullptr},
    // Played from the macro the keys make one step, so only the text before
    // dot tells that it is no longer what the yank put in.
    {"PopInAMacroAfterAChangeRefused", "|aa bb cc dd", 0, KILL3 "\x18(" YANK "\x02\x08x\x06" POP "\x18)\x18" "e",
     "cx cx |dd", nullptr},
    {"UndoTakesTheYankAndPopsAtOnce", "|aa bb cc dd", 0, KILL3 YANK POP POP "\x1f", "|dd", nullptr},
    {"RedoPutsBackTheLastPop", "|aa bb cc dd", 0, KILL3 YANK POP POP "\x1f\x1b\x1f", "aa |dd", nullptr},
    {"UndoAfterAPopThenAYankTakesTheYank", "|aa bb cc dd", 0, KILL3 YANK POP YANK "\x1f", "bb |dd", nullptr},
};

using Pop = KeyCaseTest;
TEST_P(Pop, Keys) { check(); }
INSTANTIATE_TEST_SUITE_P(Table, Pop, ::testing::ValuesIn(pops), keycasename);

using KillRingTest = CursorTest;

TEST_F(KillRingTest, RefusalsSayWhy) {
    place("|aa bb");
    keys("\x1b" "d" POP);
    EXPECT_EQ(message(), "[Previous command was not a yank]");
    EXPECT_EQ(shown(), "|bb");
    keys(YANK);
    curbp->modes |= MODE_VIEW;
    keys(POP);
    EXPECT_EQ(message(), "[Key illegal in VIEW mode]");
    EXPECT_EQ(shown(), "aa |bb");
}

// Kills 1 to 31: the ring holds the last 30, so popping from kill 31 goes
// back to kill 2 and then round to 31 again.
TEST_F(KillRingTest, KeepsTheLastThirtyKills) {
    std::string text;
    for (int i = 1; i <= 31; ++i)
        text += "w" + std::to_string(i) + " ";
    place(text);
    for (int i = 1; i <= 31; ++i)
        keys("\x1b" "d" "\x06\x02");
    EXPECT_EQ(killcount(), KILL_RING_MAX);
    EXPECT_EQ(killtext(0), "w31 ");
    EXPECT_EQ(killtext(KILL_RING_MAX - 1), "w2 ");
    EXPECT_EQ(killtext(KILL_RING_MAX), "");
    keys(YANK);
    for (int i = 30; i >= 2; --i) {
        keys(POP);
        EXPECT_EQ(shown(), "w" + std::to_string(i) + " |");
    }
    keys(POP);
    EXPECT_EQ(shown(), "w31 |");
}

}  // namespace
