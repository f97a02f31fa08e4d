// A running digest of a stream of bytes, the same whatever pieces they come
// in: eight bytes at a time through a multiply and a rotation, fast enough
// to take while a file is read or written. It tells whether two texts
// differ (a file touched but not changed); it is no defence against anyone
// who wants two texts to collide.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

class Digest {
public:
    void add(const char* p, size_t n) {
        length_ += n;
        while (carried_ != 0 && n > 0) {  // complete the word begun before
            carry_ |= static_cast<uint64_t>(static_cast<unsigned char>(*p++)) << (8 * carried_);
            --n;
            if (++carried_ == 8) {
                word(carry_);
                carry_ = 0;
                carried_ = 0;
            }
        }
        for (; n >= 8; p += 8, n -= 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            word(w);
        }
        for (; n > 0; --n)
            carry_ |= static_cast<uint64_t>(static_cast<unsigned char>(*p++)) << (8 * carried_++);
    }
    uint64_t value() const {
        uint64_t h = h_ ^ (carry_ * MULTIPLIER) ^ length_;
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        return h;
    }

private:
    static constexpr uint64_t MULTIPLIER = 0x9E3779B97F4A7C15ULL;
    void word(uint64_t w) { h_ = std::rotl((h_ ^ w) * MULTIPLIER, 29); }
    uint64_t h_ = 0x243F6A8885A308D3ULL;  // the state after the whole words so far
    uint64_t carry_ = 0;                  // the bytes of the word not yet complete, low first
    unsigned carried_ = 0;                // how many
    uint64_t length_ = 0;                 // bytes so far
};
