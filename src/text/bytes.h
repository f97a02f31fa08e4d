// A growable run of bytes, as the undo history keeps its records in.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

// Copies n bytes. The few that typing and replacing bring at a time are
// copied without a call.
inline void copybytes(char* to, const char* from, size_t n) {
    if (n > 8) {
        std::memcpy(to, from, n);
        return;
    }
    for (size_t i = 0; i < n; ++i)
        to[i] = from[i];
}

// A growable run of bytes. Appends write in place; growing reallocates,
// which moves a large block without copying it. The operations that grow
// it return false, leaving it as it was, when memory runs out.
class Bytes {
public:
    Bytes() = default;
    Bytes(Bytes&& other) noexcept { swap(other); }
    Bytes& operator=(Bytes&& other) noexcept {
        swap(other);
        return *this;
    }
    Bytes(const Bytes&) = delete;
    Bytes& operator=(const Bytes&) = delete;
    ~Bytes() { std::free(data_); }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::string_view view() const { return {data_, size_}; }
    void clear() { size_ = 0; }
    void truncate(size_t n) { size_ = n; }
    // Room for n more bytes at the end, which then count as held; null when
    // memory runs out.
    char* extend(size_t n) {
        if (n > capacity_ - size_ && !grow(size_ + n))
            return nullptr;
        char* at = data_ + size_;
        size_ += n;
        return at;
    }
    bool append(std::string_view bytes) {
        if (bytes.empty())
            return true;
        char* at = extend(bytes.size());
        if (at != nullptr)
            copybytes(at, bytes.data(), bytes.size());
        return at != nullptr;
    }
    bool insert(size_t pos, std::string_view bytes) {
        size_t tail = size_ - pos;
        if (bytes.empty() || extend(bytes.size()) == nullptr)
            return bytes.empty();
        std::memmove(data_ + pos + bytes.size(), data_ + pos, tail);
        copybytes(data_ + pos, bytes.data(), bytes.size());
        return true;
    }
    void erase(size_t pos, size_t n) {
        if (n == 0)
            return;
        std::memmove(data_ + pos, data_ + pos + n, size_ - pos - n);
        size_ -= n;
    }

private:
    void swap(Bytes& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
    }
    bool grow(size_t need) {
        size_t capacity = std::max({need, 2 * capacity_, size_t{64}});
        void* p = std::realloc(data_, capacity);
        if (p == nullptr)
            return false;
        data_ = static_cast<char*>(p);
        capacity_ = capacity;
        return true;
    }

    char* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};
