#pragma once
// Digit lines of up to 32 digits as 128-bit keys: each digit d is the nibble d + 1,
// left-aligned, unused nibbles 0. Keys compare as integers exactly as their lines do in
// ByteOrder (a line that is a prefix of another comes first).

#include <cstddef>
#include <string_view>

#include "engine/internal/RadixSort.h"

namespace morvane::internal {

using PackedKey = Key128;

inline constexpr std::size_t kMaxPackedDigits = 32;

// The key of a digit line of at most kMaxPackedDigits digits; false for any other line.
bool TryPackDigits(std::string_view line, PackedKey& key) noexcept;

// The byte length of the line a key stands for.
std::size_t PackedLength(PackedKey key) noexcept;

// Writes the digits of a key to `out` (room for 32) and returns their number.
std::size_t UnpackDigits(PackedKey key, char* out) noexcept;

} // namespace morvane::internal
