/*
 * Feeds scripted key bytes and command lines to the editor and checks what the command loop makes
 * of them. Bytes queued with type() wait until getcmd() or run() reads them, while keys() queues
 * and runs in one step. Some tests skip the reader and hand a key code, argument flag and count
 * straight to execute(). The start-up tests pass a made-up argument vector to startargs() and look
 * at the buffers, modes and dot it leaves.
 */
#include "support/editor.h"

#include <string>
#include <unistd.h>
#include <vector>

#include "edit/random.h"
#include "edit/word.h"
#include "input/keyread.h"
#include "input/main.h"
#include "input/names.h"
#include "screen/display.h"
#include "search/search.h"
#include "support/files.h"
#include "text/buffer.h"
#include "text/line.h"

namespace {

// What a command was called with: f is 0 when no argument was typed, and n is then 1. The
// defaulted comparison lets EXPECT_EQ compare whole vectors of calls.
struct Call {
    int f, n;
    bool operator==(const Call&) const = default;
};
std::vector<Call> calls;

int record(int f, int n) {
    calls.push_back({f, n});
    return STATUS_TRUE;
}

// Binds a key to the recording command, in its slot or at the end.
void bindrecorder(int code) {
    KeyBinding* kp = keytab;
    while (kp->function != nullptr && kp->code != code)
        ++kp;
    // The end mark is copied one slot on before its old slot is overwritten, or later scans for
    // the null function would run past the table. This needs a free slot behind it.
    if (kp->function == nullptr)
        kp[1] = kp[0];
    *kp = {code, record};
}

using LoopTest = EditorTest;

TEST_F(LoopTest, KeyCodesWithPrefixes) {
    // A literal is split where a hex digit follows an escape, since \x1bf would be read as one
    // number. Letters after the meta or control-X prefix fold to upper case; a bare a does not.
    struct Case {
        const char* keys;
        int code;
    } cases[] = {
        {"\x01", KEY_CTRL | 'A'},
        {"\x00", KEY_CTRL | '@'},
        {"\x7f", 0x7F},
        {"a", 'a'},
        {"\x1b" "f", KEY_META | 'F'},
        {"\x1b" "F", KEY_META | 'F'},
        {"\x1b\x16", KEY_META | KEY_CTRL | 'V'},
        {"\x18\x06", KEY_CTLX | KEY_CTRL | 'F'},
        {"\x18" "e", KEY_CTLX | 'E'},
        {"\x18\x1b", KEY_CTLX | KEY_CTRL | '['},
        {"\x1b[a", KEY_SHIFT | KEY_FN | 'A'},
    };
    for (const Case& c : cases) {
        // The NUL key gets its length by hand: measured as a C string it would be empty and leave
        // getcmd() nothing to read.
        std::string k(c.keys, c.keys[0] == 0 ? 1 : std::char_traits<char>::length(c.keys));
        type(k);
        EXPECT_EQ(getcmd(), c.code) << "keys " << k;
    }
}

TEST_F(LoopTest, ControlConversions) {
    EXPECT_EQ(ectoc(KEY_CTRL | 'G'), 7);
    EXPECT_EQ(ectoc(KEY_FN | 'A'), 'A');
    EXPECT_EQ(ectoc(KEY_META | 'A'), KEY_META | 'A');
    EXPECT_EQ(ctoec('\n'), KEY_CTRL | 'J');
    EXPECT_EQ(ctoec('a'), 'a');
}

// Control-U gives 4 and each further one multiplies by 4, while digits after it replace the count:
// control-U 12 gives 12, and another control-U makes it 48. A minus without digits means 0 after
// the meta prefix but -1 after control-U. Fifteen control-Us give 1073741824; the sixteenth would
// not fit an int, so the count starts again at 1 and the seventeenth makes it 4.
TEST_F(LoopTest, NumericArguments) {
    bindrecorder(KEY_CTRL | 'T');
    struct Case {
        std::string keys;
        Call call;
    } cases[] = {
        {"\x14", {0, 1}},
        {"\x1b" "5\x14", {1, 5}},
        {"\x1b" "12\x14", {1, 12}},
        {"\x1b-\x14", {1, 0}},
        {"\x1b-3\x14", {1, -3}},
        {"\x15\x14", {1, 4}},
        {"\x15\x15\x15\x14", {1, 64}},
        {"\x15" "12\x14", {1, 12}},
        {"\x15" "12\x15\x14", {1, 48}},
        {"\x15\x15" "5\x14", {1, 5}},
        {"\x15-\x14", {1, -1}},
        {"\x15-3\x14", {1, -3}},
        {"\x1b" "3\x15" "2\x14", {1, 2}},
        {std::string(15, '\x15') + "\x14", {1, 1073741824}},
        {std::string(16, '\x15') + "\x14", {1, 1}},
        {std::string(17, '\x15') + "\x14", {1, 4}},
        // Digits stop growing the count at the largest one; no count is the
        // most negative int, which cannot be negated.
        {"\x1b" "4294967297\x14", {1, 2147483647}},
        {"\x15" "4294967298\x14", {1, 2147483647}},
        {"\x1b" "9999999999999\x14", {1, 2147483647}},
        {"\x1b-2147483648\x14", {1, -2147483647}},
        {"\x15-2147483648\x14", {1, -2147483647}},
        {"\x1b" "2147483648\x14", {1, 2147483647}},
        {"\x15" "2147483648\x14", {1, 2147483647}},
        {"\x1b-2147483647\x14", {1, -2147483647}},
        {"\x1b" "2147483647\x14", {1, 2147483647}},
        {"\x15-4294967297\x14", {1, -2147483647}},
    };
    for (const Case& c : cases) {
        calls.clear();
        keys(c.keys);
        ASSERT_EQ(calls.size(), 1u) << c.keys.size();
        EXPECT_EQ(calls[0], c.call) << "keys of length " << c.keys.size();
    }
}

// Each snapshot() is queued among the keys, so the message line is caught while run() is in the
// middle of an argument. The control-T opening the next type() ends the argument before it. The
// echo shows the limited count, not the digits typed.
TEST_F(LoopTest, ArgumentEcho) {
    bindrecorder(KEY_CTRL | 'T');
    type("\x1b" "1");
    snapshot();
    type("2");
    snapshot();
    type("\x14\x1b-");
    snapshot();
    type("\x14\x15-");
    snapshot();
    type("\x14\x1b-2147483648");
    snapshot();
    type("\x14\x15-2147483648");
    snapshot();
    type("\x14\x1b" "9999999999999");
    snapshot();
    type("\x14\x15" "99999999999");
    snapshot();
    type("\x14");
    run();
    EXPECT_EQ(scripted.snapshots,
              (std::vector<std::string>{"Arg: 1", "Arg: 12", "Arg:", "Arg: -1", "Arg: -2147483647", "Arg: -2147483647",
                                        "Arg: 2147483647", "Arg: 2147483647"}));
}

TEST_F(LoopTest, MinusAfterDigitsIsTheCommandKey) {
    keys("\x1b" "5-");
    EXPECT_EQ(text(), "-----");
    keys("\x15" "3-");
    EXPECT_EQ(text(), "--------");
    keys("\x1b" "12x");
    EXPECT_EQ(text(), "--------xxxxxxxxxxxx");
}

// A count of 0 succeeds and a negative one fails, and neither inserts. A plain insertion also
// clears the kill flag in lastflag.
TEST_F(LoopTest, SelfInsertCounts) {
    EXPECT_EQ(execute('a', STATUS_TRUE, 0), STATUS_TRUE);
    EXPECT_EQ(execute('a', STATUS_TRUE, -2), STATUS_FALSE);
    EXPECT_EQ(text(), "");
    EXPECT_EQ(execute(0xE9, STATUS_FALSE, 1), STATUS_TRUE);
    EXPECT_EQ(text(), "\xe9");
    lastflag = CMD_KILL;
    execute('b', STATUS_FALSE, 1);
    EXPECT_EQ(lastflag, 0);
}

// The three bare bytes are refused although 0xE9 inserts itself. A refusal still clears lastflag.
// Beeps add up over the loop, one for each of the seven codes.
TEST_F(LoopTest, KeysOutsideTheInsertingRangeAreRefused) {
    for (int c : {0x80, 0x9F, 0xFF, KEY_META | '*', KEY_CTLX | '3', KEY_FN | 'e', KEY_UNKNOWN}) {
        lastflag = CMD_KILL;
        EXPECT_EQ(execute(c, STATUS_FALSE, 1), STATUS_FALSE) << c;
        EXPECT_EQ(message(), "[Key not bound]");
        EXPECT_EQ(lastflag, 0);
    }
    EXPECT_EQ(scripted.beeps, 7);
    EXPECT_EQ(text(), "");
}

// Whatever the count, one character gives way: three x at the start of abc leave xxxbc. A tab is
// replaced only when it fills a single column: at offset 3 it spans several and is pushed along,
// at offset 7 it reaches just to the stop at 8 and is overwritten.
TEST_F(LoopTest, OverwriteMode) {
    struct Case {
        std::string line;
        int offset;
        int n;
        std::string expect;
    } cases[] = {
        {"ab", 2, 1, "abx"},
        {"abc", 0, 3, "xxxbc"},
        {"abc\tz", 3, 1, "abcx\tz"},
        {"abcdefg\tz", 7, 1, "abcdefgxz"},
    };
    for (const Case& c : cases) {
        settext(c.line);
        curbp->modes = MODE_OVER;
        curwp->dot_offset = c.offset;
        execute('x', STATUS_TRUE, c.n);
        EXPECT_EQ(text(), c.expect) << c.line;
    }
}

// Dot at column 12 is past fill column 10, so the hook runs and the space still goes in. A count
// of 0 runs the hook too; at offset 5 the list stays at two calls.
TEST_F(LoopTest, WrapHookRunsBeforeSpacePastFillColumn) {
    bindrecorder(KEY_WRAP_HOOK);
    settext("abcdefghijkl");
    curwp->dot_offset = 12;
    curbp->modes = MODE_WRAP;
    fillcol = 10;
    execute(' ', STATUS_FALSE, 1);
    EXPECT_EQ(calls, (std::vector<Call>{{0, 1}}));
    EXPECT_EQ(text(), "abcdefghijkl ");
    execute(' ', STATUS_TRUE, 0);
    EXPECT_EQ(calls.size(), 2u);
    curwp->dot_offset = 5;
    execute(' ', STATUS_FALSE, 1);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(LoopTest, WrapWithNothingBoundBeepsAndInserts) {
    settext("abcdefghijkl");
    curwp->dot_offset = 12;
    curbp->modes = MODE_WRAP;
    fillcol = 10;
    unbindall(wrapword);
    execute(' ', STATUS_FALSE, 1);
    EXPECT_EQ(message(), "[Key not bound]");
    EXPECT_EQ(scripted.beeps, 1);
    EXPECT_EQ(text(), "abcdefghijkl ");
}

TEST_F(LoopTest, AbortCommand) {
    keys("\x07");
    EXPECT_EQ(message(), "[Aborted]");
    EXPECT_EQ(scripted.beeps, 1);
}

TEST_F(LoopTest, RestrictedRefusal) {
    EXPECT_EQ(resterr(), STATUS_FALSE);
    EXPECT_EQ(message(), "[That command is RESTRICTED]");
    EXPECT_EQ(scripted.beeps, 1);
}

// Both n and control-G at the question return to the loop with the text kept. An exit here would
// end the test program itself.
TEST_F(LoopTest, ExitAsksWhenBuffersChanged) {
    keys("a");
    keys("\x18\x03n");
    EXPECT_EQ(message(), "");
    EXPECT_EQ(text(), "a");
    type("\x18\x03\x07");
    run();
    EXPECT_EQ(text(), "a");
}

// Leaving with changed text unsaved gives the status 1, so that a program
// waiting for the editor knows the work was not kept.
TEST_F(LoopTest, ExitWithArgumentLeavesAtOnce) {
    // The argument makes control-X control-C leave without asking, so no answer is queued.
    // EXPECT_EXIT runs the loop in a child process and checks the status it ends with.
    keys("a");
    type("\x1b" "1\x18\x03");
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(1), "");
}

TEST_F(LoopTest, ExitAnsweredYesLeavesWithStatusOne) {
    keys("a");
    type("\x18\x03y");
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(1), "");
}

TEST_F(LoopTest, ExitWithNothingUnsavedLeavesWithStatusZero) {
    keys("a\x1b~");  // the change forgotten, as after a save
    type("\x18\x03");
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

// A view or edit option holds for the files after it until the next such option: -v covers a and
// b, -E turns viewing off for c, and -V covers d, which makes three.
TEST_F(LoopTest, ViewModeFilesAndUpperCaseOptions) {
    const char* argv[] = {"vedra", "-v", "a", "b", "-E", "c", "-V", "d", "-x"};
    startargs(9, const_cast<char**>(argv));
    EXPECT_EQ(curbp->name, "a");
    EXPECT_TRUE(curbp->modes & MODE_VIEW);
    int views = 0;
    for (Buffer* bp = bheadp; bp != nullptr; bp = bp->next)
        if (bp->modes & MODE_VIEW)
            ++views;
    EXPECT_EQ(views, 3);
}

// Positions before a file ("+LINE", "+LINE:COLUMN", as -g the last one
// given wins), and "--", after which every argument names a file.
struct ArgCase {
    const char* name;
    std::vector<std::string> args;  // after the program's name; "F" is a file of four lines
    const char* buffer;             // the current buffer's name afterwards
    int line, offset;               // where dot is
    const char* message;            // the message line; null: not checked
};

const ArgCase argcases[] = {
    {"Line", {"+3", "F"}, "f", 3, 0, "[Read 4 lines]"},
    {"LineAndColumn", {"+3:10", "F"}, "f", 3, 2, nullptr},  // the tab takes columns 1 to 8
    {"ColumnPastTheEnd", {"+2:99", "F"}, "f", 2, 3, nullptr},
    {"ColumnZero", {"+2:0", "F"}, "f", 2, 0, nullptr},
    {"LineZeroIsBogus", {"+0:3", "F"}, "f", 1, 0, "[Bogus goto argument]"},
    {"LastPositionWins", {"-g2", "+3:2", "F"}, "f", 3, 1, nullptr},
    {"GotoOptionAfterAPosition", {"+3:2", "-g4", "F"}, "f", 4, 0, nullptr},
    {"PositionAfterTheFile", {"F", "+4"}, "f", 4, 0, nullptr},
    {"PositionAndSearch", {"+2", "-sfive", "F"}, "f", 1, 0, "[Can not search and goto at the same time!]"},
    {"NotAPositionIsAFileName", {"+5x"}, "+5x", 1, 0, "[New file]"},
    {"ColonWithoutColumnIsAFileName", {"+5:"}, "+5:", 1, 0, nullptr},
    {"OptionsBeforeDashDash", {"-v", "+2:3", "--", "F"}, "f", 2, 2, nullptr},
};

class StartArgs : public EditorTest, public ::testing::WithParamInterface<ArgCase> {};

TEST_P(StartArgs, Arguments) {
    const ArgCase& c = GetParam();
    std::string file = tempdir() + "/f";
    writefile(file, "one\ntwo\n\tthree four\nfive\n");
    std::vector<std::string> args = {"vedra"};
    for (const std::string& a : c.args)
        args.push_back(a == "F" ? file : a);
    // The pointers lead into the strings of args, so args must be complete before they are taken;
    // a later push_back could move the strings.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    startargs(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(curbp->name, c.buffer);
    EXPECT_EQ(dotline(), c.line);
    EXPECT_EQ(dotoffset(), c.offset);
    if (c.message != nullptr) {
        EXPECT_EQ(message(), c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, StartArgs, ::testing::ValuesIn(argcases),
                         [](const ::testing::TestParamInfo<ArgCase>& info) { return info.param.name; });

// After "--" options, start-up files and positions are file names, the
// view option before it still counting; a second "--" is a file too.
TEST_F(LoopTest, DashDashNamesFiles) {
    const char* argv[] = {"vedra", "-v", "--", "-e", "+2", "@rc", "--"};
    startargs(7, const_cast<char**>(argv));
    int files = 0;
    for (Buffer* bp = bheadp; bp != nullptr; bp = bp->next) {
        if (bp->flags & BUF_TEMP)
            continue;
        EXPECT_EQ(bp->file_name, bp->name);
        EXPECT_TRUE(bp->modes & MODE_VIEW) << bp->name;
        ++files;
    }
    EXPECT_EQ(files, 4);
    EXPECT_NE(bfind("@rc", false, 0), nullptr);
    EXPECT_NE(bfind("--", false, 0), nullptr);
}

// A file named again under another name (relative, absolute, a link) on
// the command line is the one buffer.
TEST_F(LoopTest, OneFileUnderSeveralNamesIsOneBuffer) {
    std::string dir = tempdir();
    writefile(dir + "/sh.txt", "shared\n");
    writefile(dir + "/other.txt", "other\n");
    ASSERT_EQ(symlink((dir + "/sh.txt").c_str(), (dir + "/ln.txt").c_str()), 0);
    // The relative names are resolved from here. The change of directory holds for the whole
    // process.
    ASSERT_EQ(chdir(dir.c_str()), 0);
    std::string full = dir + "/sh.txt";
    const char* argv[] = {"vedra", "sh.txt", "other.txt", full.c_str(), "./sh.txt", "ln.txt", "./other.txt"};
    startargs(7, const_cast<char**>(argv));
    int files = 0;
    for (Buffer* bp = bheadp; bp != nullptr; bp = bp->next)
        files += bp->file_name.empty() ? 0 : 1;
    EXPECT_EQ(files, 2);
    EXPECT_EQ(curbp->file_name, "sh.txt");
}

// Focus reports are no keys: the hook hears them, nothing else does, a
// keyboard macro being recorded included.
bool gainedfocus = false;
int focusreports = 0;

TEST_F(LoopTest, FocusReportsAreNoKeys) {
    setfocushook([](bool gained) {
        gainedfocus = gained;
        ++focusreports;
    });
    // The macro holds a, b, control-X and the closing parenthesis. Playing it once adds the second
    // ab; a recorded focus report would raise the count above 2.
    keys("\x18(a\x1b[Ob\x1b[I\x18)\x18" "e");
    EXPECT_EQ(text(), "abab");
    EXPECT_EQ(focusreports, 2) << "heard once each, not played back";
    EXPECT_TRUE(gainedfocus);
    EXPECT_EQ(scripted.beeps, 0);
    EXPECT_EQ(message(), "");
    EXPECT_EQ(kbdend, 4) << "the macro holds the two letters and the prefix keys of its end";
}

TEST_F(LoopTest, RestrictedOption) {
    const char* argv[] = {"vedra", "-R"};
    startargs(2, const_cast<char**>(argv));
    EXPECT_EQ(restflag, 1);
}

using Utf8LoopTest = Utf8EditorTest;

// A search option longer than a pattern holds is cut where a character ends.
TEST_F(Utf8LoopTest, SearchOptionIsCutBetweenCharacters) {
    // The last character takes two bytes and brings the pattern to PATTERN_MAX + 1. It must go
    // whole, since its first byte alone would be no character.
    std::string option = "-s" + std::string(PATTERN_MAX - 1, 'a') + "\xc3\xa9";
    const char* argv[] = {"vedra", option.c_str()};
    startargs(2, const_cast<char**>(argv));
    EXPECT_EQ(pat, std::string(PATTERN_MAX - 1, 'a'));
}

}  // namespace
