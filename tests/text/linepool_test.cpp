#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "text/line.h"
#include "text/linepool.h"

namespace {

TEST(LinePool, ReadLinesGetNoRoomToGrowButEditedLinesDo) {
    struct Case {
        int used, fit, grown;
    } cases[] = {{0, 0, 16}, {1, 1, 16}, {16, 16, 16}, {17, 17, 32}, {35, 35, 48}, {1000, 1000, 1008}};
    for (const Case& c : cases) {
        Line* fit = lallocfit(c.used);
        Line* grown = lalloc(c.used);
        EXPECT_EQ(lsize(fit), c.fit) << c.used;
        EXPECT_EQ(lsize(grown), c.grown) << c.used;
        EXPECT_EQ(fit->used, c.used);
        lrelease(fit);
        lrelease(grown);
    }
}

TEST(LinePool, AReleasedRecordServesTheNextOfItsSize) {
    Line* a = lallocfit(35);
    Line* b = lallocfit(35);
    EXPECT_EQ(reinterpret_cast<char*>(b) - reinterpret_cast<char*>(a), 51) << "records back to back";
    lrelease(a);
    Line* c = lallocfit(20);
    EXPECT_NE(c, a) << "another size";
    Line* d = lallocfit(35);
    EXPECT_EQ(d, a);
    // A line with room keeps its size before its record: 4 + 16 + 16 bytes,
    // the block a line without room of 20 bytes takes.
    Line* roomy = lalloc(16);
    lrelease(roomy);
    Line* e = lallocfit(20);
    EXPECT_EQ(reinterpret_cast<char*>(e), reinterpret_cast<char*>(roomy) - sizeof(int));
    for (Line* lp : {b, c, d, e})
        lrelease(lp);
}

// Each link reads back any address a 64-bit Linux process gets, at the
// edges of the range too (bit 47 set, as on 64-bit ARM), whatever the
// bytes beside it; the length and the room of the line that holds it stay.
TEST(LinePool, LinksHoldEveryAddressBelowTwoToTheFortyEight) {
    Line* const targets[] = {
        nullptr,
        reinterpret_cast<Line*>(0x1),
        reinterpret_cast<Line*>(0x7fffffffffff),  // the last address below 2^47
        reinterpret_cast<Line*>(0x800000000000),  // bit 47 alone
        reinterpret_cast<Line*>(0xaaaaaaab0000),  // where a position-independent program loads
        reinterpret_cast<Line*>(0xfffff7ff1234),  // where mappings begin, just below the top
        reinterpret_cast<Line*>(0xffffffffffff),  // the last address a link holds
    };
    Line* fit = lallocfit(3);
    Line* roomy = lalloc(3);
    for (Line* holder : {fit, roomy}) {
        bool room = holder == roomy;
        for (Line* to : targets) {
            for (Line* beside : {targets[0], targets[6]}) {
                holder->next = to;
                holder->prev = beside;
                EXPECT_EQ(static_cast<Line*>(holder->next), to);
                EXPECT_EQ(static_cast<Line*>(holder->prev), beside);
                holder->prev = to;
                holder->next = beside;
                EXPECT_EQ(static_cast<Line*>(holder->prev), to);
                EXPECT_EQ(static_cast<Line*>(holder->next), beside);
                EXPECT_EQ(holder->used, 3);
                EXPECT_EQ(holder->roomy, room);
                EXPECT_EQ(lsize(holder), room ? 16 : 3);
            }
        }
    }
    fit->prev = roomy->prev;
    EXPECT_FALSE(fit->roomy) << "a link assigned from a link takes its address only";
    EXPECT_EQ(static_cast<Line*>(fit->prev), static_cast<Line*>(roomy->prev));
    lrelease(fit);
    lrelease(roomy);
}

// The longest line's length and the room bit share the record's 4 bytes.
TEST(LinePool, LengthAndRoomShareTheirWord) {
    Line* lp = lalloc(0);
    lp->used = static_cast<int>(LINE_MAX_BYTES);
    EXPECT_EQ(static_cast<long>(lp->used), LINE_MAX_BYTES);
    EXPECT_TRUE(lp->roomy);
    lp->used = 0;
    lrelease(lp);
}

TEST(LinePool, LongLinesAndManyLinesKeepTheirText) {
    std::vector<Line*> lines;
    for (int i = 0; i < 200000; ++i) {
        int n = i % 700;
        Line* lp = lallocfit(n);
        std::memset(lp->text, 'a' + i % 26, n);
        lines.push_back(lp);
    }
    for (int i = 0; i < 200000; ++i) {
        Line* lp = lines[i];
        ASSERT_EQ(std::string(lp->text, lp->used), std::string(i % 700, static_cast<char>('a' + i % 26))) << i;
        lrelease(lp);
    }
}

// Lines of many lengths released in order (a buffer emptied) and asked for
// again (a file read into it) come back in the memory they had, one after
// another in the order asked for, not scattered over the lists by length.
TEST(LinePool, AnEmptiedBufferIsRefilledInOrder) {
    constexpr int LINES = 200000;  // about 8 MB: several chunks
    auto fill = [](std::vector<Line*>& lines) {
        for (int i = 0; i < LINES; ++i)
            lines.push_back(lallocfit(20 + (i * 7919) % 31));
    };
    std::vector<Line*> first, again;
    fill(first);
    std::set<uintptr_t> chunks;
    for (Line* lp : first)
        chunks.insert(reinterpret_cast<uintptr_t>(lp) >> 21);
    for (Line* lp : first)
        lrelease(lp);
    fill(again);
    int jumps = 0;
    for (int i = 1; i < LINES; ++i)
        jumps += reinterpret_cast<char*>(again[i]) != again[i - 1]->text + again[i - 1]->used;
    EXPECT_LE(jumps, 2 * static_cast<int>(chunks.size())) << "jumps between chunks and to the odd record left at a chunk's end";
    for (Line* lp : again)
        EXPECT_EQ(chunks.count(reinterpret_cast<uintptr_t>(lp) >> 21), 1u) << "no new memory";
    for (Line* lp : again)
        lrelease(lp);
}

TEST(LinePool, CountsTheBytesOfRecordsInUse) {
    size_t before = poolinuse();
    Line* small = lallocfit(35);  // a 51-byte record carved from a chunk
    EXPECT_EQ(poolinuse(), before + 51);
    Line* large = lallocfit(4000);  // from the heap
    EXPECT_EQ(poolinuse(), before + 51 + sizeof(Line) + 4000);
    lrelease(small);
    EXPECT_EQ(poolinuse(), before + sizeof(Line) + 4000);
    Line* again = lallocfit(35);  // reuses the released slot
    EXPECT_EQ(poolinuse(), before + 51 + sizeof(Line) + 4000);
    lrelease(again);
    lrelease(large);
    EXPECT_EQ(poolinuse(), before);
}

#if defined(__SANITIZE_ADDRESS__)
TEST(LinePoolDeathTest, UseOfAReleasedLineIsCaught) {
    Line* lp = lallocfit(35);
    lrelease(lp);
    EXPECT_DEATH({ volatile char c = lp->text[3]; (void)c; }, "use-after-poison");
}
#endif

}  // namespace
