/*
 * Collects a character class's members and answers membership and byte questions about it. Bytes
 * go into a bit set and longer characters into code point ranges, which addmember and addrange
 * append unsorted. sortranges must run before inclass, whose binary search relies on ordered,
 * disjoint ranges. edgebytes and wholebytes reduce a class to bytes that can be tested without
 * decoding.
 */
#include "search/charclass.h"

#include <algorithm>

#include "search/scan.h"
#include "search/search.h"

void addmember(CharClass& cls, TextChar ch) {
    if (ch.len == 1)
        cls.bytes.set(static_cast<size_t>(ch.code));
    else
        cls.ranges.push_back({ch.code, ch.code});
}

void addrange(CharClass& cls, TextChar from, TextChar to) {
    int c = from.code + 1;
    // From 'x' (0x78) to U+00E9, bytes 0x79 to 0x7F are set and 0x80 to 0xE9 becomes a range.
    int bytesend = from.len == 1 && to.len == 1 ? 0x100 : 0x80;  // where byte values end
    for (; c <= to.code && c < bytesend; ++c)
        cls.bytes.set(static_cast<size_t>(c));
    if (c <= to.code)
        cls.ranges.push_back({c, to.code});
}

void sortranges(CharClass& cls) {
    auto& r = cls.ranges;
    std::sort(r.begin(), r.end(), [](CodeRange a, CodeRange b) { return a.lo < b.lo; });
    size_t kept = 0;
    for (size_t i = 0; i < r.size(); ++i) {
        // Adding 1 joins neighbours too: {5,7} and {8,9} become {5,9}. The max matters when one
        // range lies inside another.
        if (kept > 0 && r[i].lo <= r[kept - 1].hi + 1)
            r[kept - 1].hi = std::max(r[kept - 1].hi, r[i].hi);
        else
            r[kept++] = r[i];
    }
    r.resize(kept);
}

bool inclass(const CharClass& cls, TextChar ch) {
    if (ch.len == 1)
        return cls.bytes[static_cast<size_t>(ch.code)];
    // Finds the first range ending at or after the code; a code in a gap gets the range above it,
    // hence the check of lo.
    auto it = std::lower_bound(cls.ranges.begin(), cls.ranges.end(), ch.code,
                               [](CodeRange r, int code) { return r.hi < code; });
    return it != cls.ranges.end() && it->lo <= ch.code;
}

int casecode(std::string_view text, size_t off, bool upper) {
    char out[4];
    int n = recase(text, off, upper, out);
    return n != 0 ? utf8decode(std::string_view(out, static_cast<size_t>(n)), 0).code : charat(text, off).code;
}

CharClass withothercase(const CharClass& cls) {
    const unsigned char* fold = casetable(false);
    CharClass out = cls;
    for (size_t c = 0; c < 256; ++c)
        if (cls.bytes[c] && fold[c ^ 0x20] == fold[c])
            out.bytes.set(c ^ 0x20);
    for (CodeRange r : cls.ranges) {
        for (int c = r.lo; c <= r.hi; ++c) {
            char bytes[4];
            std::string_view ch(bytes, static_cast<size_t>(utf8encode(c, bytes)));
            if (charat(ch, 0).len != static_cast<int>(ch.size()))
                continue;  // a surrogate: no character
            for (bool upper : {true, false}) {
                int other = casecode(ch, 0, upper);
                // The other case has as many bytes as c, so it belongs in the ranges.
                if (other != c)
                    out.ranges.push_back({other, other});
            }
        }
    }
    sortranges(out);
    return out;
}

std::bitset<256> edgebytes(const CharClass& cls, int direct) {
    std::bitset<256> edges = cls.bytes;
    for (CodeRange r : cls.ranges) {
        if (direct == SCAN_FORWARD) {
            char lo[4], hi[4];
            utf8encode(r.lo, lo);
            utf8encode(r.hi, hi);
            // First bytes rise with the code point, so U+00E9 to U+0416 gives 0xC3 to 0xD0.
            for (int b = static_cast<unsigned char>(lo[0]); b <= static_cast<unsigned char>(hi[0]); ++b)
                edges.set(static_cast<size_t>(b));
        } else {
            // the last byte holds the low six bits of the code point
            for (int c = r.lo; c <= r.hi && c - r.lo < 0x40; ++c)
                edges.set(static_cast<size_t>(0x80 | (c & 0x3F)));
        }
    }
    return edges;
}

std::bitset<256> wholebytes(const CharClass& cls) {
    // The shift leaves bits 0 to 127 set.
    static const std::bitset<256> ascii = std::bitset<256>().set() >> 128;
    return utf8mode ? cls.bytes & ascii : cls.bytes;
}
