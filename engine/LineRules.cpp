#include "engine/LineRules.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/internal/Bytes8.h"

namespace morvane {

using internal::kHigh;
using internal::kOnes;

std::size_t FindBreak(std::string_view text, std::size_t from) noexcept
{
    // (y - 1) & ~y marks every zero byte of y, and false ones only above a true one:
    // cheaper than an exact test, and exact for the lowest, the only one wanted.
    auto zeroBytes = [](std::uint64_t y) { return (y - kOnes) & ~y & kHigh; };
    const char* p = text.data();
    std::size_t i = from;
    for (; i + 8 <= text.size(); i += 8) {
        const std::uint64_t x = internal::Load8(p + i);
        const std::uint64_t m = zeroBytes(x ^ ('\n' * kOnes)) | zeroBytes(x ^ ('\r' * kOnes));
        if (m) return i + static_cast<std::size_t>(__builtin_ctzll(m) / 8);
    }
    for (; i < text.size(); ++i)
        if (p[i] == '\n' || p[i] == '\r') return i;
    return text.size();
}

std::size_t CountLineFeeds(std::string_view text) noexcept
{
    const char* p = text.data();
    std::size_t words = text.size() / 8, count = 0;
    while (words > 0) {
        // At most 255 words a round: a byte of `lanes` counts at most 255 LFs.
        const std::size_t round = std::min<std::size_t>(words, 255);
        std::uint64_t lanes = 0;
        for (std::size_t k = 0; k < round; ++k)
            lanes += internal::BytesEqual(internal::Load8(p + 8 * k), '\n') >> 7;
        p += 8 * round;
        words -= round;
        // The eight byte counts added up, as four 16-bit sums first.
        lanes = (lanes & 0x00FF00FF00FF00FF) + ((lanes >> 8) & 0x00FF00FF00FF00FF);
        count += (lanes * 0x0001000100010001) >> 48;
    }
    for (const char* end = text.data() + text.size(); p < end; ++p) count += *p == '\n';
    return count;
}

} // namespace morvane
