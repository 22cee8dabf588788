/*
 * Measures UTF-8 characters from their lead byte, so that a prefix cut by character count never
 * splits a well-formed one.
 */
#include "engine/internal/Utf8.h"

namespace morvane::internal {

std::size_t Utf8CharLength(std::string_view s, std::size_t i) noexcept
{
    // Past the end this gives 0x100, above every byte range, so a sequence cut short fails cont
    // and counts as one byte.
    auto at = [&](std::size_t k) -> unsigned {
        return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0x100u;
    };
    auto cont = [&](std::size_t k, unsigned lo = 0x80, unsigned hi = 0xBF) {
        const unsigned b = at(k);
        return b >= lo && b <= hi;
    };
    const unsigned b0 = at(0);
    if (b0 < 0x80) return 1;
    if (b0 >= 0xC2 && b0 <= 0xDF) return cont(1) ? 2 : 1;
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        // The narrowed second byte shuts out overlong forms (E0) and surrogates (ED): ED A0 80
        // counts as three one-byte characters.
        const unsigned lo = b0 == 0xE0 ? 0xA0 : 0x80, hi = b0 == 0xED ? 0x9F : 0xBF;
        return cont(1, lo, hi) && cont(2) ? 3 : 1;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        const unsigned lo = b0 == 0xF0 ? 0x90 : 0x80, hi = b0 == 0xF4 ? 0x8F : 0xBF;
        return cont(1, lo, hi) && cont(2) && cont(3) ? 4 : 1;
    }
    return 1;
}

std::string_view Utf8Prefix(std::string_view s, std::size_t chars) noexcept
{
    std::size_t i = 0;
    for (std::size_t c = 0; c < chars && i < s.size(); ++c) i += Utf8CharLength(s, i);
    return s.substr(0, i);
}

} // namespace morvane::internal
