#pragma once
// The Luhn check digit of 19 ASCII digits, a word at a time: the one computation the
// audit and the 20-digit tool share.

#include <cstdint>
#include <cstring>

#include "engine/internal/Bytes8.h"

namespace morvane::internal {

inline constexpr std::uint64_t kZeros = '0' * kOnes;   // eight '0' characters

// The Luhn check digit of 24 ASCII digits held little-endian in three words, of which
// the last five are '0' (they add nothing): the sum is twice the digits at even places,
// less 9 for each of them over 4, plus the digits at odd places.
inline char LuhnDigitOfWords(std::uint64_t w0, std::uint64_t w1, std::uint64_t w2) noexcept
{
    constexpr std::uint64_t evens = 0x00FF00FF00FF00FFull;
    auto byteSum = [](std::uint64_t x) { return static_cast<unsigned>((x * kOnes) >> 56); };
    unsigned twice = 0, over4 = 0, odd = 0;
    for (std::uint64_t w : {w0, w1, w2}) {
        const std::uint64_t d = w - kZeros;   // each byte 0-9, no borrows
        twice += byteSum(d & evens);
        odd += byteSum(d & ~evens);
        over4 += byteSum(((d + 0x7B * kOnes) >> 7) & kOnes & evens);   // d + 123 >= 128: d >= 5
    }
    const unsigned sum = 2 * twice - 9 * over4 + odd;
    return static_cast<char>('0' + 9 * sum % 10);
}

// The check digit of the 19 ASCII digits at p.
inline char LuhnDigitOf19(const char* p) noexcept
{
    std::uint64_t w0, w1, w2 = kZeros;
    std::memcpy(&w0, p, 8);
    std::memcpy(&w1, p + 8, 8);
    std::memcpy(&w2, p + 16, 3);
    return LuhnDigitOfWords(w0, w1, w2);
}

} // namespace morvane::internal
