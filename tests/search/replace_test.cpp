/*
 * Drives the two replace commands, the plain one (M-r) and the one that asks at each match (M-^R),
 * by typed keys, then checks the text, the count in the message line and dot. Keys follow the
 * order of the prompts: the command, the pattern ended by Escape, the replacement ended by Escape,
 * then any answers to the query. The pattern and replacement live in the globals pat and rpat and
 * outlast a command, so cases that share a test also share them unless they are cleared.
 */
#include "support/editor.h"

#include <string>
#include <utility>

#include "core.h"
#include "search/search.h"
#include "text/line.h"

namespace {

using ReplaceTest = EditorTest;

TEST_F(ReplaceTest, ReplacesEveryMatchAfterDot) {
    // A number typed after Escape limits the count: with 2, "a1a2a3" becomes "b1b2a3", and 0
    // replaces nothing. Inserted text is not searched again, so "aaa" with a to aa stops at six.
    // In "x\nx\nx" the last x has no line break after it, yet the pattern x-newline matches there
    // too, giving three.
    struct Case {
        std::string text, keys, result, message;
    } cases[] = {
        {"a b a b", "\x1br" "a\x1b" "x\x1b", "x b x b", "2 substitutions"},
        {"aaa", "\x1br" "a\x1b" "aa\x1b", "aaaaaa", "3 substitutions"},
        {"abc", "\x1br" "z\x1b" "y\x1b", "abc", "0 substitutions"},
        {"a1a2a3", "\x1b" "2\x1br" "a\x1b" "b\x1b", "b1b2a3", "2 substitutions"},
        {"a1a", "\x1b" "0\x1br" "a\x1b" "b\x1b", "a1a", "0 substitutions"},
        {"xAx", "\x1br" "a\x1b" "b\x1b", "xbx", "1 substitutions"},
        {"a-b-c", "\x1br" "-\x1b\x1b", "abc", "2 substitutions"},
        {"x\nx\nx", "\x1br" "x\r\x1b" "y\x1b", "yyy", "3 substitutions"},
        {"x\nx\nx\nx", "\x1b" "3\x1br" "x\r\x1b" "y\x1b", "yyyx", "3 substitutions"},
    };
    for (const Case& c : cases) {
        settext(c.text);
        rpat.clear();
        keys(c.keys);
        EXPECT_EQ(text(), c.result) << c.keys;
        EXPECT_EQ(message(), c.message) << c.keys;
    }
}

TEST_F(ReplaceTest, NegativeArgumentAndViewMode) {
    settext("aaa");
    EXPECT_EQ(sreplace(STATUS_TRUE, -1), STATUS_FALSE);
    curbp->modes |= MODE_VIEW;
    // No pattern is typed, since the command is refused before it prompts.
    keys("\x1br");
    EXPECT_EQ(message(), "[Key illegal in VIEW mode]");
    EXPECT_EQ(text(), "aaa");
}

// An empty reply keeps the old pattern, but an empty replacement is the
// empty text, so that a text can be deleted after another replacement was
// given; the replacement's prompt offers no old value.
TEST_F(ReplaceTest, EmptyReplacementDeletesTheMatches) {
    // The query command needs the extra "!" to replace without asking further.
    for (auto [command, answer] : {std::pair{"\x1br", ""}, {"\x1b\x12", "!"}}) {
        settext("a a");
        keys(std::string(command) + "a\x1b" "b\x1b" + answer);
        EXPECT_EQ(text(), "b b");
        settext("a a");
        // Escape alone keeps the pattern "a" from the round before. The snapshot catches the next
        // prompt while rpat still holds "b", showing that the old value is not offered.
        type(std::string(command) + "\x1b");
        snapshot();
        type(std::string("\x1b") + answer);
        run();
        EXPECT_EQ(scripted.snapshots.back(), "with<META>:");
        EXPECT_EQ(text(), " ") << command;
        EXPECT_EQ(rpat, "");
        EXPECT_EQ(pat, "a");
    }
}

TEST_F(ReplaceTest, QueryAnswers) {
    struct Case {
        std::string text, answers, result;
    } cases[] = {
        {"aaaa", "ny", "abaa"},        // n moves on one character only
        {"a a a", "y!", "b b b"},
        {"a a a", "yn ", "b a b"},
        {"a a", "yuyy", "b b"},        // u restores the text, which is then offered again
        {"a a", "yuny", "a b"},        // skipping the restored match offers the next one
        {"a a", "u", "a a"},           // nothing to undo: a beep, then wait again
    };
    for (const Case& c : cases) {
        settext(c.text);
        type("\x1b\x12" "a\x1b" "b\x1b" + c.answers);
        // The ^G ends a query that still waits after the listed answers, as after "u" alone;
        // replacements already made stay.
        type("\x07");
        run();
        EXPECT_EQ(text(), c.result) << c.answers;
    }
}

TEST_F(ReplaceTest, UndoRestoresTheMatchedText) {
    settext("AbC abc");
    // The pattern is lower case but matches "AbC", so undo has to put back the text that was
    // matched, not the pattern.
    keys("\x1b\x12" "abc\x1b" "x\x1b" "yu\x07");
    EXPECT_EQ(text(), "AbC abc");
}

TEST_F(ReplaceTest, AbortKeepsReplacementsBackReturnsToStart) {
    settext("a a a");
    keys("\x1b\x12" "a\x1b" "b\x1b" "y\x07");
    EXPECT_EQ(text(), "b a a");
    EXPECT_EQ(message(), "Aborted!");
    // Dot stays at the match being offered, the second a; below, the full stop takes dot back to
    // offset 1, where the command began, and keeps the replacement.
    EXPECT_EQ(dotoffset(), 2);
    settext("a a a");
    curwp->dot_offset = 1;
    keys("\x1b\x12" "a\x1b" "b\x1b" "y.");
    EXPECT_EQ(text(), "a b a");
    EXPECT_EQ(dotoffset(), 1);
}

TEST_F(ReplaceTest, QueryPromptAndHelp) {
    // A % starts a conversion in a message format, so this pattern shows that the prompt prints it
    // as plain text.
    settext("50% a");
    type("\x1b\x12" "%\x1b" "p\x1b");
    snapshot();
    // A capital Y brings up the help line; only the small y is listed among the answers that
    // replace.
    type("Y");
    snapshot();
    type("\x07");
    run();
    EXPECT_EQ(scripted.snapshots[0], "Replace '%' with 'p'?");
    EXPECT_EQ(scripted.snapshots[1], "(Y)es, (N)o, (!)Do rest, (U)ndo last, (^G)Abort, (.)Abort back, (?)Help:");
    EXPECT_EQ(scripted.beeps, 1);
}

TEST_F(ReplaceTest, MagicReplaceUsesMatchLength) {
    settext("aaab xab");
    curbp->modes = MODE_MAGIC;
    // The matches are four and two characters long and the pattern three, so deleting by the
    // pattern's length would damage the text.
    keys("\x1br" "a*b\x1b" "-\x1b");
    EXPECT_EQ(text(), "- x-");
}

// A magic pattern that matches no text is replaced once at each position,
// then the scan goes on one character: the command always ends.
TEST_F(ReplaceTest, EmptyMagicMatchesReplacedOncePerPosition) {
    // For "xxa" with x*, the match "xx" becomes "-", then the empty match before the a adds
    // another "-" and the scan steps over the a, giving "--a". In "axxb" the empty matches before
    // a and b count as well, so deleting one run reports 3.
    struct Case {
        std::string text, pattern, with, result, message;
    } cases[] = {
        {"ab\ncd", "$", "-", "ab-\ncd-", "2 substitutions"},
        {"abc", "x*", "-", "-a-b-c", "3 substitutions"},
        {"xxa", "x*", "-", "--a", "2 substitutions"},
        {"axxb", "x*", "", "ab", "3 substitutions"},
        {"ab\n\ncd", ".*", "R", "RR\nR\nR", "4 substitutions"},
        {"ab 12", "[a-z]*", "-", "-- -1-2", "4 substitutions"},
        {"a\nb", "^", "> ", "> a\n> b", "2 substitutions"},
        {"", "x*", "-", "", "0 substitutions"},
    };
    for (const Case& c : cases) {
        settext(c.text);
        curbp->modes = MODE_MAGIC;
        rpat.clear();
        keys("\x1br" + c.pattern + "\x1b" + c.with + "\x1b");
        EXPECT_EQ(text(), c.result) << c.pattern << " in " << c.text;
        EXPECT_EQ(message(), c.message) << c.pattern << " in " << c.text;
    }
}

// Nothing follows dot past the last line: a replace from there does nothing.
TEST_F(ReplaceTest, NothingFollowsTheEndOfTheBuffer) {
    struct Case {
        std::string pattern;
        int modes;
    } cases[] = {{"foo", 0}, {"x*", MODE_MAGIC}, {"$", MODE_MAGIC}, {"^", MODE_MAGIC}};
    for (const Case& c : cases) {
        for (const char* command : {"\x1br", "\x1b\x12"}) {
            settext("foo one\nfoo two");
            curbp->modes = c.modes;
            // Cleared so that a set flag afterwards can only come from the keys typed next.
            curbp->flags &= ~BUF_CHANGED;
            keys(std::string("\x1b>") + command + c.pattern + "\x1b" "bar\x1b");
            EXPECT_EQ(text(), "foo one\nfoo two") << c.pattern;
            EXPECT_EQ(message(), "0 substitutions") << c.pattern;
            EXPECT_FALSE(curbp->flags & BUF_CHANGED);
        }
    }
}

// In "abc" the pattern x* is offered before a, b and c, and not at the end. With "yny" the first
// and third offers are taken, giving "-ab-c"; with "y!" the count of 3 includes the one answered
// by y.
TEST_F(ReplaceTest, EmptyMagicMatchesOfferedOncePerPosition) {
    struct Case {
        std::string answers, result, message;
    } cases[] = {
        {"nnn", "abc", "0 substitutions"},
        {"yny", "-ab-c", "2 substitutions"},
        {"y!", "-a-b-c", "3 substitutions"},
    };
    for (const Case& c : cases) {
        settext("abc");
        curbp->modes = MODE_MAGIC;
        keys("\x1b\x12" "x*\x1b" "-\x1b" + c.answers);
        EXPECT_EQ(text(), c.result) << c.answers;
        EXPECT_EQ(message(), c.message) << c.answers;
    }
}

}  // namespace
