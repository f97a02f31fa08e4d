// The table of line start states against states worked out from scratch,
// after random changes to random lines, and the work a change costs.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "syntax/linestates.h"
#include "syntax/syntax.h"
#include "syntax/syntaxtest.h"

namespace {

// Each context knows only its own closing pattern, so a quote inside a comment or a comment opener
// inside a string counts for nothing. A line's end state therefore depends on its start state as
// well as its text.
const char BLOCKS[] = R"(
context code
  push comment block /\*
  push string str "
context block comment
  pop comment \*/
context str string
  pop string "
)";

// Stands in for the caller of LineStates. A test edits `lines` first and then reports the edit to
// `states`; both must agree on the number of lines before walk(), which uses the frontier to index
// `lines`.
class LineStatesTest : public ::testing::Test {
protected:
    // A definition that fails to compile is a fatal failure, so gtest skips the test body.
    void SetUp() override { makesyntax(syn, BLOCKS); }

    // Works the frontier down to the last line; returns the lines worked out.
    long walk() {
        long work = 0;
        long n = static_cast<long>(lines.size());
        while (states.frontier() < n) {
            long f = states.frontier();
            // Line f starts in the state that line f - 1 ends in, so the frontier has to be at
            // least 1 here.
            states.settle(lineend(syn, states.get(f - 1), lines[static_cast<size_t>(f - 1)]));
            ++work;
        }
        return work;
    }

    // Every line's start state, from scratch.
    std::vector<SyntaxState> fresh() {
        std::vector<SyntaxState> out{SYNTAX_START};
        // The last line's end state starts no line, so n lines give n states. Comparing i + 1
        // avoids the unsigned wrap that size() - 1 would give with no lines.
        for (size_t i = 0; i + 1 < lines.size(); ++i)
            out.push_back(lineend(syn, out.back(), lines[i]));
        return out;
    }

    // ASSERT_EQ returns from this helper only, so the calling test runs on after a mismatch.
    void expectfresh(const std::string& what) {
        std::vector<SyntaxState> want = fresh();
        for (size_t i = 0; i < lines.size(); ++i)
            ASSERT_EQ(states.get(static_cast<long>(i)), want[i]) << what << ": line " << i;
    }

    Syntax syn;
    LineStates states;
    std::vector<std::string> lines;
};

TEST_F(LineStatesTest, RandomChangesAgreeWithAFreshStart) {
    const std::vector<std::string> pieces = {"/*", "*/", "\"", "x", " ", "ab"};
    // The fixed seed repeats the same edits on every run, so a reported round can be reproduced.
    std::mt19937 rng(5);
    auto line = [&] {
        std::string s;
        for (int n = static_cast<int>(rng() % 4); n > 0; --n)
            s += pieces[rng() % pieces.size()];
        return s;
    };
    for (int round = 0; round < 40; ++round) {
        // There is at least one line, and a removal keeps the line it joins onto, so the modulo by
        // n below never divides by zero.
        lines.assign(1 + rng() % 30, "");
        for (std::string& l : lines)
            l = line();
        states.clear();
        walk();
        expectfresh("first walk");
        for (int edit = 0; edit < 60; ++edit) {
            // A few changes between walks, as keys typed between updates.
            std::string what;
            for (int k = 1 + static_cast<int>(rng() % 3); k > 0; --k) {
                long n = static_cast<long>(lines.size());
                long at = static_cast<long>(rng() % static_cast<unsigned>(n));
                switch (rng() % 3) {
                case 0:
                    lines[static_cast<size_t>(at)] = line();
                    states.changed(at);
                    what += " change " + std::to_string(at);
                    break;
                case 1: {
                    long count = 1 + static_cast<long>(rng() % 3);
                    lines[static_cast<size_t>(at)] = line();
                    for (long i = 0; i < count; ++i)
                        lines.insert(lines.begin() + at + 1, line());
                    states.inserted(at, count);
                    what += " insert " + std::to_string(count) + " after " + std::to_string(at);
                    break;
                }
                default: {
                    // Only lines below `at` can go. On the last line the count is 0, and the break
                    // leaves the switch with nothing edited or reported.
                    long count = std::min(1 + static_cast<long>(rng() % 3), n - 1 - at);
                    if (count <= 0)
                        break;
                    lines[static_cast<size_t>(at)] += lines[static_cast<size_t>(at + count)];
                    lines.erase(lines.begin() + at + 1, lines.begin() + at + 1 + count);
                    states.removed(at, count);
                    what += " remove " + std::to_string(count) + " after " + std::to_string(at);
                }
                }
            }
            walk();
            expectfresh("round " + std::to_string(round) + what);
        }
    }
}

TEST_F(LineStatesTest, WorkStopsWhereStatesAgainMatch) {
    lines.assign(1000, "code x = 1;");
    states.clear();
    EXPECT_EQ(walk(), 999);
    // A change that leaves its line's end state as it was: one line.
    lines[500] = "\"a string\" \"and another\"";
    states.changed(500);
    EXPECT_EQ(walk(), 1);
    // An opened comment reaches the end; closing it again costs as much.
    lines[10] = "/* open";
    states.changed(10);
    EXPECT_EQ(walk(), 989);
    lines[20] = "*/";
    states.changed(20);
    EXPECT_EQ(walk(), 979);
    expectfresh("after the comment");
    // Two changes far apart: each costs its own lines only.
    lines[100] = "y";
    states.changed(100);
    lines[900] = "z";
    states.changed(900);
    EXPECT_EQ(walk(), 2);
}

// Marks 500 separate lines with no walk between them. Only the final states are pinned, not the
// amount of work.
TEST_F(LineStatesTest, ManyMarksForgetTheLinesBelow) {
    lines.assign(2000, "x");
    states.clear();
    walk();
    for (long i = 0; i < 1000; i += 2)
        states.changed(i);
    EXPECT_LT(states.frontier(), 2000);
    walk();
    expectfresh("after many marks");
}

TEST(StateVector, GapMovesKeepOrder) {
    StateVector v;
    std::vector<SyntaxState> model;
    std::mt19937 rng(3);
    for (int i = 0; i < 2000; ++i) {
        // `at` may equal the size, which makes an insertion an append and an erasure one of zero
        // elements.
        long at = model.empty() ? 0 : static_cast<long>(rng() % (model.size() + 1));
        if (rng() % 3 != 0 || model.empty()) {
            long count = 1 + static_cast<long>(rng() % 5);
            SyntaxState s = static_cast<SyntaxState>(rng() % 100);
            v.insert(at, count, s);
            model.insert(model.begin() + at, static_cast<size_t>(count), s);
        } else {
            long count = std::min<long>(1 + static_cast<long>(rng() % 5), static_cast<long>(model.size()) - at);
            v.erase(at, count);
            model.erase(model.begin() + at, model.begin() + at + count);
        }
        ASSERT_EQ(v.size(), static_cast<long>(model.size()));
        if (!model.empty()) {
            long probe = static_cast<long>(rng() % model.size());
            ASSERT_EQ(v.get(probe), model[static_cast<size_t>(probe)]);
        }
    }
    for (size_t i = 0; i < model.size(); ++i)
        ASSERT_EQ(v.get(static_cast<long>(i)), model[i]);
}

}  // namespace
