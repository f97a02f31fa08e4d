// The digest of a text is the same however the text is cut into pieces,
// and tells texts apart that differ by a byte, a length or an order.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "file/digest.h"

namespace {

uint64_t whole(const std::string& s) {
    Digest d;
    d.add(s.data(), s.size());
    return d.value();
}

TEST(Digest, PiecesDoNotMatter) {
    std::mt19937 rng(7);
    for (size_t size : {0u, 1u, 7u, 8u, 31u, 32u, 33u, 100u, 1000u}) {
        std::string s(size, '\0');
        for (char& c : s)
            c = static_cast<char>(rng());
        for (int cut = 0; cut < 20; ++cut) {
            Digest d;
            for (size_t at = 0; at < size;) {
                size_t n = std::min<size_t>(size - at, rng() % 40);
                d.add(s.data() + at, n);
                at += n;
            }
            EXPECT_EQ(d.value(), whole(s)) << size;
        }
    }
}

TEST(Digest, TextsThatDifferDiffer) {
    std::string base(100, 'a');
    std::string flipped = base;
    flipped[57] = 'b';
    std::string longer = base + '\0';
    std::string swapped = base;
    swapped[0] = 'b';
    swapped[8] = 'c';
    std::string swapped2 = base;
    swapped2[0] = 'c';
    swapped2[8] = 'b';
    for (const std::string* other : {&flipped, &longer, &swapped})
        EXPECT_NE(whole(base), whole(*other));
    EXPECT_NE(whole(swapped), whole(swapped2));
    EXPECT_NE(whole(""), whole(std::string(1, '\0')));
}

}  // namespace
