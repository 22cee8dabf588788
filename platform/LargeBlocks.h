#pragma once
// What the program's new (ProgramNew.cpp) does with large blocks: backs them by huge
// pages where the system has them.

#include <cstddef>

namespace morvane::platform {

// Blocks of this many bytes or more: above the largest block malloc takes from its
// heap, each is a mapping of its own, which nothing else shares and whose pages are
// all still untouched.
constexpr std::size_t kLargeBlock = std::size_t{32} << 20;

// Readies a large block just made on this thread for its first touch.
void PrepareLargeBlock(void* block, std::size_t bytes) noexcept;

} // namespace morvane::platform
