// A running digest of a stream of bytes, the same whatever pieces they come
// in: blocks of 32 bytes, each of its four words through a multiply and a
// rotation of a lane of its own, so that the lanes run side by side, fast
// enough to take while a file is read or written. It tells whether two
// texts differ (a file touched but not changed); it is no defence against
// anyone who wants two texts to collide.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

class Digest {
public:
    void add(const char* p, size_t n) {
        length_ += n;
        if (held_ > 0) {  // complete the block begun before
            size_t part = n < BLOCK - held_ ? n : BLOCK - held_;
            std::memcpy(tail_ + held_, p, part);
            held_ += part;
            p += part;
            n -= part;
            if (held_ < BLOCK)
                return;
            block(tail_);
            held_ = 0;
        }
        for (; n >= BLOCK; p += BLOCK, n -= BLOCK)
            block(p);
        std::memcpy(tail_, p, n);
        held_ = n;
    }
    uint64_t value() const {
        uint64_t lane[LANES];
        std::memcpy(lane, lane_, sizeof lane);
        char last[BLOCK] = {};
        std::memcpy(last, tail_, held_);
        mix(lane, last);
        uint64_t h = length_;
        for (uint64_t l : lane)
            h = std::rotl((h ^ l) * MULTIPLIER, 31);
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        return h;
    }

private:
    static constexpr size_t LANES = 4;
    static constexpr size_t BLOCK = LANES * 8;
    static constexpr uint64_t MULTIPLIER = 0x9E3779B97F4A7C15ULL;

    static void mix(uint64_t* lane, const char* p) {
        for (size_t i = 0; i < LANES; ++i) {
            uint64_t w;
            std::memcpy(&w, p + 8 * i, 8);
            lane[i] = std::rotl((lane[i] ^ w) * MULTIPLIER, 29);
        }
    }
    void block(const char* p) { mix(lane_, p); }

    uint64_t lane_[LANES] = {0x243F6A8885A308D3ULL, 0x13198A2E03707344ULL, 0xA4093822299F31D0ULL,
                             0x082EFA98EC4E6C89ULL};  // the state after the whole blocks so far
    char tail_[BLOCK] = {};  // the bytes of the block not yet whole
    size_t held_ = 0;        // how many
    uint64_t length_ = 0;    // bytes so far
};
