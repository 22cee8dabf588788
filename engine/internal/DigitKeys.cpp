/*
 * Turns digit lines into 128-bit integers and back, working on whole words of digits rather than
 * on single characters. Storing digit + 1 leaves the zero nibble free to mean "no digit here", so
 * the key carries its own length: PackedLength recovers it from the trailing zeros, and
 * UnpackDigits copies out just that many characters.
 */
#include "engine/internal/DigitKeys.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/internal/Bytes8.h"

namespace morvane::internal {

bool TryPackDigits(std::string_view line, PackedKey& key) noexcept
{
    const std::size_t n = line.size();
    if (n > kMaxPackedDigits) return false;
    std::uint32_t chunk[4] = {0, 0, 0, 0};
    for (std::size_t c = 0; 8 * c < n; ++c) {
        const std::size_t len = std::min<std::size_t>(8, n - 8 * c);
        std::uint64_t x = 0;
        if (len == 8) {
            x = Load8(line.data() + 8 * c);
        } else if (n >= 8) {   // the last 8 bytes of the line, shifted down to the tail
            // With 11 digits the second chunk has len 3: bytes 3 to 10 are loaded and shifted
            // right by 40 bits, which leaves bytes 8 to 10 and reads nothing past the line.
            x = Load8(line.data() + n - 8) >> (8 * (8 - len));
        } else {
            std::memcpy(&x, line.data() + 8 * c, len);
        }
        const std::uint64_t valid = len == 8 ? ~0ull : (1ull << (8 * len)) - 1;
        x |= ~valid & (0x30 * kOnes);   // bytes past the end read as '0'
        if (!AllDigits8(x)) return false;
        // The '0' filler becomes 1 here, just like a real '0', so the mask must clear it;
        // otherwise "12" and "120" would share a key.
        std::uint64_t d = __builtin_bswap64((x - 0x2F * kOnes) & valid);   // d + 1 a byte, first digit on top
        d = (d | (d >> 4)) & 0x00FF00FF00FF00FFull;
        d = (d | (d >> 8)) & 0x0000FFFF0000FFFFull;
        d = (d | (d >> 16)) & 0x00000000FFFFFFFFull;
        chunk[c] = static_cast<std::uint32_t>(d);
    }
    key = (static_cast<PackedKey>((static_cast<std::uint64_t>(chunk[0]) << 32) | chunk[1]) << 64) |
          ((static_cast<std::uint64_t>(chunk[2]) << 32) | chunk[3]);
    return true;
}

std::size_t PackedLength(PackedKey key) noexcept
{
    if (key == 0) return 0;
    const auto lo = static_cast<std::uint64_t>(key);
    // The last nibble may end in up to three zero bits of its own, which the division drops: "17"
    // ends in nibble 8, giving 123 zero bits, 30 unused nibbles and length 2.
    const int zeroBits = lo ? __builtin_ctzll(lo) : 64 + __builtin_ctzll(static_cast<std::uint64_t>(key >> 64));
    return 32 - static_cast<std::size_t>(zeroBits / 4);
}

namespace {

// The 16 nibbles of v, first (highest) nibble first, as the digit characters they stand for.
inline void spreadNibbles(std::uint64_t v, char* out) noexcept
{
    for (int half = 0; half < 2; ++half) {
        std::uint64_t x = half == 0 ? v >> 32 : v & 0xFFFFFFFFu;
        x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
        x = (x | (x << 8)) & 0x00FF00FF00FF00FFull;
        x = (x | (x << 4)) & 0x0F0F0F0F0F0F0F0Full;
        x = __builtin_bswap64(x) + 0x2F2F2F2F2F2F2F2Full;   // nibble d + 1 -> '0' + d
        std::memcpy(out + 8 * half, &x, 8);
    }
}

} // namespace

std::size_t UnpackDigits(PackedKey key, char* out) noexcept
{
    const std::size_t n = PackedLength(key);
    char all[32];
    spreadNibbles(static_cast<std::uint64_t>(key >> 64), all);
    if (n > 16) spreadNibbles(static_cast<std::uint64_t>(key), all + 16);
    std::memcpy(out, all, n);
    return n;
}

} // namespace morvane::internal
