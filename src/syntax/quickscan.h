// Where the rules of a context may match, found without running their
// patterns: most text holds none of the bytes a rule can begin with, and
// many rules are plain text (a quote, "/*"), which a comparison matches as
// the pattern would. The line engine asks here first and runs the
// patterns only where this cannot tell.
#pragma once

#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

class Regex;

constexpr size_t NO_MATCH = static_cast<size_t>(-1);

class Prefilter {
public:
    // Adds the next rule, in order of preference: its pattern compiled
    // alone, and its text.
    void add(const Regex& alone, std::string_view pattern);
    // Once every rule is added.
    void finish();

    // Where a match may begin in text[pos, end): the position, or NO_MATCH
    // when no match can begin there. `byfirst`: found by its byte alone,
    // so that no match begins before it and quick() can tell the rest.
    struct Hit {
        size_t pos;
        bool byfirst;
    };
    Hit candidate(std::string_view text, size_t pos, size_t end) const {
        if (always_ || (pos == 0 && end > 0 && anchoredfirst_[static_cast<unsigned char>(text[0])] &&
                        anchoredhit(text, end)) ||
            (!needed_.empty() && neededhit(text, pos, end)))
            return {pos, false};
        return {anyfirst_ ? nextfirst(text, pos, end) : NO_MATCH, true};
    }
    // The next position from `pos` whose byte a rule may begin with.
    size_t nextfirst(std::string_view text, size_t pos, size_t end) const;

    // At a position found by its byte: the first rule that matches there
    // (its number, and its match's end in *past), QUICK_NONE when none
    // does, QUICK_PATTERN when a rule that may begin there needs its
    // pattern run.
    static constexpr int QUICK_NONE = -1;
    static constexpr int QUICK_PATTERN = -2;
    int quick(std::string_view text, size_t at, size_t end, size_t* past) const;

private:
    bool anchoredhit(std::string_view text, size_t end) const;
    bool neededhit(std::string_view text, size_t pos, size_t end) const;
#ifdef __SSE2__
    // The first of the 16 bytes at p from the byte `skip` on that is one
    // of those looked for, as a bit; 0 for none.
    unsigned blockhits(const char* p, size_t skip) const {
        auto wanted = reinterpret_cast<const __m128i*>(wanted_);
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, wanted[0]), _mm_cmpeq_epi8(block, wanted[1])),
                                    _mm_or_si128(_mm_cmpeq_epi8(block, wanted[2]), _mm_cmpeq_epi8(block, wanted[3])));
        if (compared_ > 4)
            hits = _mm_or_si128(hits, _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, wanted[4]),
                                                                _mm_cmpeq_epi8(block, wanted[5])),
                                                   _mm_or_si128(_mm_cmpeq_epi8(block, wanted[6]),
                                                                _mm_cmpeq_epi8(block, wanted[7]))));
        return static_cast<unsigned>(_mm_movemask_epi8(hits)) >> skip;
    }
#endif

    // A rule's pattern when it is plain text: bytes, "." for any byte but a
    // line break, and "$" at its end.
    struct Plain {
        bool ok = false;        // the pattern is of that form
        std::string bytes;      // what each position holds
        std::string any;        // 1 where the position is "."
        bool eol = false;       // it ends with "$"
    };
    static Plain plainof(std::string_view pattern);
    static bool plainmatch(const Plain& p, std::string_view text, size_t at, size_t end, size_t* past);

    bool always_ = false;                   // some rule may begin anywhere: run the patterns at every step
    unsigned char first_[256] = {};         // bytes the rules found by their byte may begin with
    std::string firstbytes_;                // those bytes, when few enough to look for 16 at a time
    static constexpr size_t LISTED_BYTES = 8;  // a first-byte set this small is looked for 16 bytes at a time
    static constexpr size_t BLOCK = 16;
    alignas(16) unsigned char wanted_[LISTED_BYTES][BLOCK] = {};  // each of them 16 times over
    size_t compared_ = 0;                   // how many of wanted_ a block is compared with: 0, 4 or 8
    bool anyfirst_ = false;                 // some rule is found by its byte
    struct Needy {
        int byte;       // a byte every match of the rule holds
        size_t behind;  // how far before its start the rule may look
    };
    std::vector<Needy> needed_;             // rules tried wherever their byte is near
    struct Anchored {
        bool anyfirst;                      // its first byte is unknown
        std::bitset<256> first;             // else the bytes it may begin with
        int needed;                         // a byte it needs, or -1
    };
    std::vector<Anchored> anchored_;        // rules that match only at the line's start
    bool anchoredfirst_[256] = {};          // the bytes one of them may begin with
    std::vector<Plain> plains_;             // every rule's plain form, by number
    std::vector<int> byfirst_[256];         // the rules found by each byte, in order
};

inline size_t Prefilter::nextfirst(std::string_view text, size_t pos, size_t end) const {
    const char* p = text.data();
#ifdef __SSE2__
    if (compared_ > 0 && end - pos >= BLOCK) {
        // The last block overlaps the one before it rather than leaving a
        // tail to look at byte by byte.
        for (size_t at = pos;; at += BLOCK) {
            size_t from = at + BLOCK <= end ? at : end - BLOCK;
            if (unsigned bits = blockhits(p + from, at - from))
                return at + static_cast<size_t>(__builtin_ctz(bits));
            if (at + BLOCK >= end)
                return NO_MATCH;
        }
    }
#endif
    for (; pos < end; ++pos)
        if (first_[static_cast<unsigned char>(p[pos])])
            return pos;
    return NO_MATCH;
}
