#pragma once
// Private to the engine: UTF-8 characters as the line tools count them.

#include <cstddef>
#include <string_view>

namespace morvane::internal {

// Length in bytes of the character starting at s[i] (i < s.size()): a well-formed
// UTF-8 sequence, or one byte for a byte that does not start one.
std::size_t Utf8CharLength(std::string_view s, std::size_t i) noexcept;

// The first `chars` characters of s (all of s if it is shorter).
std::string_view Utf8Prefix(std::string_view s, std::size_t chars) noexcept;

} // namespace morvane::internal
