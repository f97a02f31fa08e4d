// Prompt history: each kind of prompt keeps its last replies, most recent
// first, without repeats; the up and down arrows step through them.
#include "support/editor.h"

#include <string>

#include "input/history.h"
#include "input/input.h"
#include "input/names.h"
#include "macro/exec.h"
#include "search/search.h"

namespace {

using HistoryTest = EditorTest;

constexpr const char* UP = "\x1b[A";
constexpr const char* DOWN = "\x1b[B";

TEST(History, KeepsTheLastRepliesWithoutRepeats) {
    for (int i = 1; i <= 105; ++i)
        historyadd(REPLY_FILE, "f" + std::to_string(i));
    historyadd(REPLY_FILE, "");
    historyadd(REPLY_PLAIN, "plain");
    ASSERT_NE(historyentry(REPLY_FILE, 99), nullptr);
    EXPECT_EQ(*historyentry(REPLY_FILE, 0), "f105");
    EXPECT_EQ(*historyentry(REPLY_FILE, 99), "f6");
    EXPECT_EQ(historyentry(REPLY_FILE, 100), nullptr);
    historyadd(REPLY_FILE, "f50");
    EXPECT_EQ(*historyentry(REPLY_FILE, 0), "f50");
    EXPECT_EQ(*historyentry(REPLY_FILE, 1), "f105");
    EXPECT_EQ(*historyentry(REPLY_FILE, 99), "f6");
    EXPECT_EQ(historyentry(REPLY_BUFFER, 0), nullptr);
    EXPECT_EQ(historyentry(REPLY_PLAIN, 0), nullptr);
}

// What the reply is after each key: up steps to older replies, down to
// newer ones and past the newest back to what was typed; a step with
// nowhere to go beeps and changes nothing.
TEST_F(HistoryTest, ArrowsStepThroughRepliesOfTheKind) {
    for (const char* r : {"one", "two", "three"})
        historyadd(REPLY_SHELL, r);
    historyadd(REPLY_BUFFER, "other kind");
    struct Case {
        std::string keys;
        const char* reply;
        int beeps;
    } cases[] = {
        {std::string(UP) + "\r", "three", 0},
        {std::string("dra") + UP + UP + DOWN + "\r", "three", 0},
        {std::string("dra") + UP + DOWN + "ft\r", "draft", 0},      // now draft, three, two, one
        {std::string(UP) + UP + UP + UP + UP + "\r", "one", 1},
        {std::string(DOWN) + "x\r", "x", 1},                        // x, one, draft, three, two
        {std::string(UP) + UP + UP + UP + "\x08" "ee!\r", "threee!", 0},  // an edited reply
        {std::string(UP) + UP + "\x15" "new\r", "new", 0},          // control-U clears a recalled one
    };
    for (const Case& c : cases) {
        scripted.beeps = 0;
        type(c.keys);
        std::string reply;
        EXPECT_EQ(mlreply("! ", reply, STRING_SIZE, REPLY_SHELL), STATUS_TRUE) << c.keys;
        EXPECT_EQ(reply, c.reply) << c.keys;
        EXPECT_EQ(scripted.beeps, c.beeps) << c.keys;
    }
    const char* kept[] = {"new", "threee!", "x", "one", "draft", "three", "two"};
    for (size_t i = 0; i < std::size(kept); ++i)
        EXPECT_EQ(*historyentry(REPLY_SHELL, i), kept[i]);
    EXPECT_EQ(historyentry(REPLY_SHELL, std::size(kept)), nullptr);
    type(std::string(UP) + "\r");  // a plain prompt has none: the arrow beeps
    std::string reply;
    scripted.beeps = 0;
    EXPECT_EQ(mlreply("P: ", reply, STRING_SIZE), STATUS_FALSE);
    EXPECT_EQ(scripted.beeps, 1);
}

// The search prompts step with the arrows while escape still ends them;
// the replacement prompt recalls the previous replacement; command lines
// and command names have histories of their own. Replies read from a
// command line are no typed replies and are not kept.
TEST_F(HistoryTest, SearchReplaceAndCommandPrompts) {
    settext("aaa bbb aaa\nbbb");
    keys("\x13" "bbb\x1b");  // search-forward
    keys("\x1b<\x13" "aaa\x1b");
    keys(std::string("\x13") + UP + UP + "\x1b");
    EXPECT_EQ(pat, "bbb");
    keys(std::string("\x1b<\x1br") + UP + "\x1b" "ccc\x1b");  // replace-string: bbb with ccc
    EXPECT_EQ(text(), "aaa ccc aaa\nccc");
    keys(std::string("\x1b<\x1br") + "aaa\x1b" + UP + "\x1b");  // the previous replacement again
    EXPECT_EQ(text(), "ccc ccc ccc\nccc");
    EXPECT_EQ(*historyentry(REPLY_REPLACEMENT, 0), "ccc");
    EXPECT_EQ(*historyentry(REPLY_PATTERN, 0), "aaa");
    keys("\x1bxexecute-command-line\rbind-to-key end-of-line ^A\r");
    keys(std::string("\x1bxexecute-command-line\r") + UP + "\x08" "B\r");
    EXPECT_EQ(getbind(KEY_CTRL | 'B'), getbind(KEY_CTRL | 'E'));
    EXPECT_EQ(*historyentry(REPLY_COMMAND_LINE, 0), "bind-to-key end-of-line ^B");
    keys("\x1bxbeginning-of-f \x1bxend-of-line\r");  // completed, then typed in full
    EXPECT_EQ(*historyentry(REPLY_COMMAND_NAME, 0), "end-of-line");
    EXPECT_EQ(*historyentry(REPLY_COMMAND_NAME, 1), "beginning-of-file");
    keys(std::string("\x1bx") + UP + UP + "\r");
    EXPECT_EQ(dotline(), 1);
    EXPECT_EQ(dotoffset(), 0);
    docmd("search-forward zzz");
    EXPECT_EQ(*historyentry(REPLY_PATTERN, 0), "aaa");
}

}  // namespace
