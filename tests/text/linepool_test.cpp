#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "text/line.h"
#include "text/linepool.h"

namespace {

TEST(LinePool, ReadLinesGetNoRoomToGrowButEditedLinesDo) {
    struct Case {
        int used, fit, grown;
    } cases[] = {{0, 0, 16}, {1, 4, 16}, {16, 16, 16}, {17, 20, 32}, {35, 36, 48}, {1000, 1000, 1008}};
    for (const Case& c : cases) {
        Line* fit = lallocfit(c.used);
        Line* grown = lalloc(c.used);
        EXPECT_EQ(fit->size, c.fit) << c.used;
        EXPECT_EQ(grown->size, c.grown) << c.used;
        EXPECT_EQ(fit->used, c.used);
        lrelease(fit);
        lrelease(grown);
    }
}

TEST(LinePool, AReleasedRecordServesTheNextOfItsSize) {
    Line* a = lallocfit(35);
    Line* b = lallocfit(35);
    EXPECT_EQ(reinterpret_cast<char*>(b) - reinterpret_cast<char*>(a), 60) << "records packed in steps of 4";
    lrelease(a);
    Line* c = lallocfit(20);
    EXPECT_NE(c, a) << "another size";
    Line* d = lallocfit(36);
    EXPECT_EQ(d, a);
    for (Line* lp : {b, c, d})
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

TEST(LinePool, CountsTheBytesOfRecordsInUse) {
    size_t before = poolinuse();
    Line* small = lallocfit(35);  // a 60-byte record carved from a chunk
    EXPECT_EQ(poolinuse(), before + 60);
    Line* large = lallocfit(4000);  // from the heap
    EXPECT_EQ(poolinuse(), before + 60 + sizeof(Line) + 4000);
    lrelease(small);
    EXPECT_EQ(poolinuse(), before + sizeof(Line) + 4000);
    Line* again = lallocfit(36);  // reuses the released slot
    EXPECT_EQ(poolinuse(), before + 60 + sizeof(Line) + 4000);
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
