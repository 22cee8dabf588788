#pragma once
// The radix sort of integer keys: one entry point per key type.

#include <cstddef>
#include <cstdint>

namespace morvane::internal {

using Key128 = unsigned __int128;

// Up to this many keys are sorted by comparison.
inline constexpr std::size_t kRadixSmallList = 48;
// Above this many keys (and more than 16 varying bits), one pass on the top varying
// bits first splits the keys into buckets small enough for the cache.
inline constexpr std::size_t kRadixBucketed = 8192;

// Sort ascending. Only the bits in which the keys differ cost passes; a sorted input
// costs one look.
void RadixSort(std::uint64_t* keys, std::size_t n);
void RadixSort(Key128* keys, std::size_t n);

} // namespace morvane::internal
