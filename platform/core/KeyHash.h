#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace core {

// A fast hash of a dictionary key. Keys are mostly short words, so up to 16 bytes cost two
// overlapping loads and one multiplication; every byte of a longer key counts, so that keys
// alike at both ends do not all land in one place.
inline std::uint64_t keyHashMix(std::uint64_t a, std::uint64_t b) {
    const unsigned __int128 product =
        static_cast<unsigned __int128>(a ^ 0x9E3779B97F4A7C15ULL) * (b ^ 0xD6E8FEB86659FD93ULL);
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

inline std::uint64_t keyHash(std::string_view key) {
    const char* p = key.data();
    std::size_t n = key.size();
    auto load64 = [](const char* at) {
        std::uint64_t v;
        std::memcpy(&v, at, sizeof v);
        return v;
    };
    auto load32 = [](const char* at) {
        std::uint32_t v;
        std::memcpy(&v, at, sizeof v);
        return std::uint64_t(v);
    };
    std::uint64_t seed = n;
    while (n > 16) {
        seed = keyHashMix(load64(p) ^ seed, load64(p + 8));
        p += 16;
        n -= 16;
    }
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    if (n >= 8) {
        a = load64(p);
        b = load64(p + n - 8);
    } else if (n >= 4) {
        a = load32(p);
        b = load32(p + n - 4);
    } else if (n > 0) {
        a = (std::uint64_t(static_cast<unsigned char>(p[0])) << 16) |
            (std::uint64_t(static_cast<unsigned char>(p[n / 2])) << 8) | static_cast<unsigned char>(p[n - 1]);
    }
    return keyHashMix(a ^ seed, b ^ (seed << 32));
}

// Whether n bytes (sizeof(Word) <= n <= 2 * sizeof(Word)) are the same at a and b: two
// overlapping loads of a fixed width, one from each end, cover them.
template <typename Word>
inline bool sameEnds(const char* a, const char* b, std::size_t n) {
    Word a0, a1, b0, b1;
    std::memcpy(&a0, a, sizeof(Word));
    std::memcpy(&a1, a + n - sizeof(Word), sizeof(Word));
    std::memcpy(&b0, b, sizeof(Word));
    std::memcpy(&b1, b + n - sizeof(Word), sizeof(Word));
    return a0 == b0 && a1 == b1;
}

// Whether two keys are the same text; short keys without a call.
inline bool sameKey(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    if (n > 16) return a == b;
    if (n < 4) return n == 0 || (a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1]);
    if (n >= 8) return sameEnds<std::uint64_t>(a.data(), b.data(), n);
    return sameEnds<std::uint32_t>(a.data(), b.data(), n);
}

}  // namespace core
