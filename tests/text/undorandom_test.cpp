// The history against a model of it: random edits of a file (with counts,
// keyboard macros, searches and replaces from every position, insert-file
// of missing files, saves, undo and redo on the way), then undo of
// everything and redo of everything. The model keeps the text of every
// state of the history. At every step the text is the one of the state
// the history stands at, and the changed flag is clear exactly when that
// state is the one the file on disk holds. VEDRA_UNDO_TRIALS sets the
// number of trials per seed for a longer run by hand; the counts are
// printed at the end.
#include "support/editor.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "support/files.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/undo.h"

namespace {

const std::string UNDO = "\x1f";
const std::string REDO = "\x1b\x1f";
const std::string SAVE = "\x18\x13";

class UndoRandomTest : public EditorTest, public ::testing::WithParamInterface<unsigned> {
protected:
    static std::string bytes() { return linestext(curbp->header->next, curbp->header); }
    static bool changed() { return (curbp->flags & BUF_CHANGED) != 0; }

    // One trial: a file read, `commands` random commands, undo and redo
    // of everything. False, with the failure reported, when the history
    // and the model part.
    // Runs the trials of the seed and says how many failed.
    void run();
    bool trial(std::mt19937& rng, int commands);
    std::string randomcommand(std::mt19937& rng, int depth = 0);
    // Reports a failure of the trial, with its commands; false.
    bool failure(const std::string& what) {
        ADD_FAILURE() << what << "\n  commands: " << log_;
        return false;
    }
    // After a command: the model follows the history's state, and the text
    // and the flag are checked against it.
    bool follow(const std::string& command, bool mayundo);

    std::string file_;                   // the file edited
    std::map<long, std::string> texts_;  // the text of each state the model knows
    long saved_ = 0;                     // the state the file holds; -1 when none
    long state_ = 0;                     // the state the history stood at after the last command
    std::string log_;                    // the commands of the trial, for the report
};

std::string shown(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c < 0x20 || c == 0x7F) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\x%02x", c);
            out += esc;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Whether a command is characters typed, after a count or not.
bool typing(const std::string& command) {
    size_t i = 0;
    if (command.size() > 1 && command[0] == '\x1b' && std::isdigit(static_cast<unsigned char>(command[1])))
        for (i = 1; i < command.size() && std::isdigit(static_cast<unsigned char>(command[i]));)
            ++i;
    for (; i < command.size(); ++i) {
        auto c = static_cast<unsigned char>(command[i]);
        if (c < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

std::string randomtext(std::mt19937& rng) {
    const char* pieces[] = {"foo", "bar", "o", "", "ab c", "x", " foo  bar", "\t", "\xc3\xa9t\xc3\xa9", "e\xcc\x81"};
    std::string text;
    for (unsigned n = rng() % 6; n > 0; --n) {
        for (unsigned k = 1 + rng() % 3; k > 0; --k)
            text += pieces[rng() % std::size(pieces)];
        text += '\n';
    }
    return text;
}

std::string pick(std::mt19937& rng, std::initializer_list<const char*> list) {
    return *(list.begin() + rng() % list.size());
}

// A count typed after the meta prefix, now and then.
std::string count(std::mt19937& rng) {
    unsigned r = rng() % 10;
    if (r < 6)
        return "";
    if (r < 9)
        return "\x1b" + std::to_string(rng() % 5);
    return "\x1b" "16";
}

std::string UndoRandomTest::randomcommand(std::mt19937& rng, int depth) {
    const char* patterns[] = {"o", "foo", "o\n", "bar", "z", "$", "^", "a$", "\n"};
    std::string pat = patterns[rng() % std::size(patterns)];
    std::string rep = pick(rng, {"", "b", "oo", "\n", "foo"});
    switch (rng() % 22) {
    case 0: return count(rng) + pick(rng, {"x", "ab", "foo", " ", "o", "\xc3\xa9", "\xe6\x97\xa5"});
    case 1: return count(rng) + pick(rng, {"\r", "\x0f", "\x0a"});
    case 2: return count(rng) + pick(rng, {"\x04", "\x08", "\x0b", "\x1b" "d", "\x1b\x08"});
    case 3: return pick(rng, {"\x1b<", "\x1b>", "\x0e", "\x10", "\x06", "\x02", "\x01", "\x05", "\x1b" "f", "\x1b" "b"});
    case 4: return count(rng) + pick(rng, {"\x0e", "\x10", "\x06", "\x02"});
    case 5: return pick(rng, {"\x1b ", "\x17", "\x1bw", "\x19", "\x18\x18"});
    case 6: return count(rng) + pick(rng, {"\x14", "\x1bu", "\x1bl", "\x1b" "c", "\x18\x15", "\x18\x0c"});
    case 7: return pick(rng, {"\x18\x0f", "\x09", "\x11\x01", "\x03", "\x0a"});
    case 8: return "\x13" + pat + "\x1b";
    case 9: return "\x12" + pat + "\x1b";
    case 10: return "\x1br" + pat + "\x1b" + rep + "\x1b";
    case 11: return "\x1b\x12" + pat + "\x1b" + rep + "\x1b" + pick(rng, {"!", "yny!", "y\x07", "nnyy!", "yu!", "n."});
    case 12: return "\x18\x09" + file_ + ".missing\r";
    case 13: return "\x18\x09" + file_ + ".other\r";
    case 14: return "\x18m" + pick(rng, {"magic", "exact"}) + "\r";
    case 15: return "\x18\x0d" + pick(rng, {"magic", "exact"}) + "\r";
    case 16:
        if (depth == 0) {
            std::string body;
            for (unsigned n = 1 + rng() % 4; n > 0; --n)
                body += randomcommand(rng, depth + 1);
            return "\x18(" + body + "\x18)";
        }
        return "x";
    case 17: return depth > 0 ? "o" : pick(rng, {"", "\x1b" "2", "\x1b" "4"}) + "\x18" "e";
    case 18: return depth > 0 ? "\x0b" : SAVE;  // in a macro, steps and saves are not the model's
    case 19: return depth > 0 ? "\x04" : count(rng) + UNDO;
    case 20: return depth > 0 ? "\x08" : count(rng) + REDO;
    default: return "\x1b>" + pick(rng, {"\x08", "x", "\x04", "\r", "\x1b" "16\x08"});
    }
}

bool UndoRandomTest::follow(const std::string& command, bool undoing) {
    log_ += shown(command) + "|";
    long now = undostate(curbp);
    std::string text = bytes();
    auto fail = [&](const std::string& what) {
        return failure(what + "\n  text: " + shown(text) + "\n  state " + std::to_string(state_) + " -> " +
                       std::to_string(now) + ", saved " + std::to_string(saved_));
    };
    if (scripted.ran_dry)
        return fail("the command wanted more keys");
    if (message() == "[Undo history does not fit the text]")
        return fail("the history was dropped");
    bool known = texts_.count(now) != 0;
    if (!undoing && now == state_ && typing(command)) {
        texts_[now] = text;  // typing goes on in the step of the characters typed before
    } else if (!undoing && now != state_) {
        // New steps drop what could be redone, the saved state too if it
        // was among those; the states a typed run passes are not seen.
        texts_.erase(texts_.upper_bound(state_), texts_.end());
        if (saved_ > state_)
            saved_ = -1;
        if (typing(command) && state_ != saved_)  // its first characters may have gone on in the step before
            texts_.erase(state_);
        texts_[now] = text;
    } else if (known && texts_[now] != text) {
        return fail(undoing ? "undo or redo gave another text" : "a change that the history did not record");
    } else if (!known) {
        texts_[now] = text;
    }
    state_ = now;
    if (command == SAVE && !changed())
        saved_ = now;
    if (changed() == (now == saved_))
        return fail(changed() ? "marked changed at the saved state" : "marked unchanged away from the saved state");
    if (!changed() && readfile(file_) != text)
        return fail("marked unchanged but not what the file holds");
    return true;
}

bool UndoRandomTest::trial(std::mt19937& rng, int commands) {
    std::string text = randomtext(rng), other = randomtext(rng);
    writefile(file_, text);
    writefile(file_ + ".other", other);
    scripted.ran_dry = false;
    // No macro from the trial before; unmarked, so that reading asks nothing.
    keys("\x18(\x18)\x1b~\x18\x12" + file_ + "\r");
    texts_.clear();
    texts_[undostate(curbp)] = bytes();
    state_ = saved_ = undostate(curbp);
    log_ = "(file " + shown(text) + ", other " + shown(other) + ") ";
    std::string original = bytes();
    for (int i = 0; i < commands; ++i) {
        std::string command = randomcommand(rng);
        keys(command);
        if (!follow(command, command.find(UNDO) != std::string::npos))
            return false;
    }
    std::string last = bytes();
    long top = undostate(curbp);
    for (int undone = 0; message() != "[Nothing to undo]"; ++undone) {
        keys(UNDO);
        if (!follow(UNDO, true))
            return false;
        if (undone > 4 * commands)
            return failure("undo never ends");
    }
    if (bytes() != original)
        return failure("undo of everything gave " + shown(bytes()) + " for " + shown(original));
    while (undostate(curbp) < top) {
        long before = undostate(curbp);
        keys(REDO);
        if (!follow(REDO, true))
            return false;
        if (undostate(curbp) == before)
            return failure("redo stopped short");
    }
    if (bytes() != last)
        return failure("redo of everything gave " + shown(bytes()) + " for " + shown(last));
    return true;
}

TEST_P(UndoRandomTest, HistoryFollowsTheText) { run(); }

void UndoRandomTest::run() {
    const char* env = std::getenv("VEDRA_UNDO_TRIALS");
    int trials = env != nullptr ? std::atoi(env) : 200;
    file_ = tempdir() + "/f";
    std::mt19937 rng(GetParam());
    long commands = 0;
    int failures = 0;
    for (int t = 0; t < trials && failures < 5; ++t) {
        int n = 10 + static_cast<int>(rng() % 30);
        if (!trial(rng, n))
            ++failures;
        commands += n;
    }
    std::printf("trials %d, commands %ld, failures %d\n", trials, commands, failures);
    EXPECT_EQ(failures, 0);
}

// The same with text by UTF-8 character.
class Utf8UndoRandomTest : public UndoRandomTest {
    CharLocale locale_{"C.UTF-8"};
};

TEST_P(Utf8UndoRandomTest, HistoryFollowsTheText) { run(); }

INSTANTIATE_TEST_SUITE_P(Seeds, UndoRandomTest, ::testing::Range(1u, 5u));
INSTANTIATE_TEST_SUITE_P(Seeds, Utf8UndoRandomTest, ::testing::Range(1u, 3u));

}  // namespace
