#include "support/editor.h"

#include <random>
#include <string>
#include <vector>

#include "input/main.h"
#include "input/names.h"
#include "screen/display.h"
#include "screen/tcap.h"
#include "text/line.h"
#include "text/utf8.h"

namespace {

// Random typing, in restricted mode and with the two ways out unbound, must
// never crash the editor or break the invariants of its records.
class RandomKeysTest : public EditorTest, public ::testing::WithParamInterface<unsigned> {
protected:
    // Every window's positions lie in its buffer, within their lines.
    void checkinvariants() {
        int rows = 0;
        for (Window* wp = wheadp; wp != nullptr; wp = wp->next) {
            ASSERT_GE(wp->rows, 1);
            rows += wp->rows + 1;
            Buffer* bp = wp->buffer;
            bool dot = false, top = false, mark = wp->mark_line == nullptr;
            Line* lp = bp->header;
            do {
                dot |= lp == wp->dot_line;
                top |= lp == wp->top_line;
                mark |= lp == wp->mark_line;
                ASSERT_EQ(lp->next->prev, lp);
                lp = lp->next;
            } while (lp != bp->header);
            ASSERT_TRUE(dot && top && mark);
            ASSERT_LE(wp->dot_offset, wp->dot_line->used);
            ASSERT_EQ(bp->header->used, 0);
        }
        ASSERT_EQ(rows, term.rows);
        ASSERT_EQ(curwp->buffer, curbp);
        if (utf8mode) {  // dot never inside a character
            ASSERT_EQ(charstart(ltext(curwp->dot_line), curwp->dot_offset), static_cast<size_t>(curwp->dot_offset));
        }
    }

    // Types random bursts of keys, now and then one of `extra`.
    void typerandom(const std::vector<std::string>& extra);
};

TEST_P(RandomKeysTest, NeverBreaksTheEditor) { typerandom({}); }

// The same in a UTF-8 locale, with characters and bytes that are none
// among the keys.
class Utf8RandomKeysTest : public RandomKeysTest {
    CharLocale locale_{"C.UTF-8"};
};

TEST_P(Utf8RandomKeysTest, NeverBreaksTheEditor) {
    typerandom({"\xc3\xa9", "\xe6\x97\xa5", "\xf0\x9f\x98\x80", "\xcc\x81", "\xc2\x85", "\x80", "\xc3",
                "\xe6\x97", "\xff", "\xed\xa0\x80"});
}

void RandomKeysTest::typerandom(const std::vector<std::string>& extra) {
    restflag = 1;
    unbindall(quit);
    unbindall(quickexit);
    std::mt19937 rng(GetParam());
    const std::string common = "abc \n\t(){}#-0123456789";
    // Counts at the integer limits, typed after the meta prefix or control-U
    // (the most negative int, and digits past the limit, where they stop
    // growing the count), each given to a control key that ends the count: a
    // digit more would make it another.
    // Not control-H: with a negative count it deletes forward, and at the end
    // of the text each of its 2^31 steps still adds a newline to the kill
    // buffer, which would take the test hours and gigabytes.
    const std::string limits[] = {"\x1b-2147483648", "\x15-2147483648", "\x1b-9999999999",
                                  "\x15-2147483649", "\x1b-2147483647", "\x15-4294967295"};
    auto endscount = [&rng] {
        char c;
        do
            c = static_cast<char>(rng() % 32);
        while (c == '\x1b' || c == '\x15' || c == '\x08');
        return c;
    };
    for (int step = 0; step < 400; ++step) {
        std::string burst;
        for (int i = 0; i < 20; ++i) {
            unsigned r = rng() % 100;
            if (r < 2)
                burst += limits[rng() % std::size(limits)] + endscount();
            else if (r < 40)
                burst += common[rng() % common.size()];
            else if (r < 75)
                burst += static_cast<char>(rng() % 32);
            else if (r < 85)
                burst += '\x1b';
            else if (r < 93 && !extra.empty())
                burst += extra[rng() % extra.size()];
            else
                burst += static_cast<char>(0x20 + rng() % 95);
        }
        type(burst);
        while (!scripted.keys.empty())
            editstep();
        update(true);
        checkinvariants();
        if (HasFatalFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomKeysTest, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u));
INSTANTIATE_TEST_SUITE_P(Seeds, Utf8RandomKeysTest, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u));

}  // namespace
