#pragma once
// Eight bytes of a line at once: the tests and conversions every line scan shares.
// Words are read little-endian: the first byte of the text is the lowest byte.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "LineRules.h"

namespace morvane::internal {

static_assert(std::endian::native == std::endian::little, "the line scans read words little-endian");

// The words the line rule splits by (LineRules.h), shared.
using linewords::BytesEqual;
using linewords::kHigh;
using linewords::kOnes;
using linewords::Load8;
using linewords::ZeroBytes;

// Not zero exactly when some byte of x is not an ASCII digit: the top bit of such a
// byte is set (and perhaps of bytes above it), so the masks of several words may be
// or-ed and tested once. A byte below '0' borrows into its high bit, one above '9'
// carries into it, one of 0x80 or more has it already; a borrow or carry only starts
// at such a byte, so the test is exact.
inline std::uint64_t NonDigits8(std::uint64_t x) noexcept
{
    return ((x - 0x30 * kOnes) | (x + 0x46 * kOnes) | x) & kHigh;
}

// True when all eight bytes are ASCII digits.
inline bool AllDigits8(std::uint64_t x) noexcept
{
    return NonDigits8(x) == 0;
}

// The number eight ASCII digits write, the first digit in the lowest byte. Three
// rounds each join neighbouring lanes, the lower lane (the earlier, higher-order
// digits) times 10^w plus the upper one, by one multiplication: (1 + 10^w * 2^s) >> s
// adds the lower lane times 10^w into the upper lane, which the mask then keeps.
//   2561           = 1 + 10 * 2^8          bytes:       two digits  -> 0..99
//   6553601        = 1 + 100 * 2^16        16-bit lanes: four digits -> 0..9999
//   42949672960001 = 1 + 10000 * 2^32      32-bit lanes: eight digits
// Each lane stays below the next lane's bit, so no round carries into its neighbour.
inline std::uint64_t Parse8(std::uint64_t x) noexcept
{
    x = ((x & 0x0F0F0F0F0F0F0F0Full) * 2561) >> 8;
    x = ((x & 0x00FF00FF00FF00FFull) * 6553601) >> 16;
    return ((x & 0x0000FFFF0000FFFFull) * 42949672960001ull) >> 32;
}

// n < 10^8 as eight ASCII digits, zero-padded: two groups of 4, then of 2, then
// single digits, one to a lane, divided by multiplication.
inline void Write8(std::uint32_t n, char* out) noexcept
{
    std::uint64_t x = (n / 10000) | (static_cast<std::uint64_t>(n % 10000) << 32);
    std::uint64_t top = ((x * 10486) >> 20) & 0x0000007F0000007Full;   // lane / 100
    x = top | ((x - 100 * top) << 16);
    top = ((x * 103) >> 10) & 0x000F000F000F000Full;   // lane / 10
    x = top | ((x - 10 * top) << 8);
    x += 0x3030303030303030ull;
    std::memcpy(out, &x, 8);
}

} // namespace morvane::internal
