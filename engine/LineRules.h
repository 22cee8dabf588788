#pragma once
// The rules every layer reads lines by, each written once: what ends a line, what a
// digit is, how the LFs of a text are counted.

#include <cstddef>
#include <string_view>

namespace morvane {

// The ASCII digits 0 to 9, and nothing else (no other script's digits).
inline bool IsAsciiDigit(char c) noexcept { return static_cast<unsigned char>(c) - unsigned{'0'} < 10u; }

// LF, CR LF and a lone CR each end a line; a final break adds no line.
// The index of the first CR or LF at or after `from`, or text.size() if none.
std::size_t FindBreak(std::string_view text, std::size_t from = 0) noexcept;

// Where the next line starts after the break at text[at] (a CR followed by LF is one break).
inline std::size_t PastBreak(std::string_view text, std::size_t at) noexcept
{
    return at + (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1);
}

// The LFs of a text, eight bytes at a time.
std::size_t CountLineFeeds(std::string_view text) noexcept;

} // namespace morvane
