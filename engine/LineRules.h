#pragma once
// The rules every layer reads lines by, each written once: what ends a line, what a
// digit is, what a blank is, how the LFs of a text are counted.

#include <cstddef>
#include <string_view>

namespace morvane {

// The ASCII digits 0 to 9, and nothing else (no other script's digits).
inline bool IsAsciiDigit(char c) noexcept { return static_cast<unsigned char>(c) - unsigned{'0'} < 10u; }

// A blank is a space, U+00A0 or U+3000 (trimming takes a tab as one too; elsewhere a
// tab separates). The length of the blank that starts at text[at], 0 if none does.
inline std::size_t BlankAt(std::string_view text, std::size_t at) noexcept
{
    if (at >= text.size()) return 0;
    if (text[at] == ' ') return 1;
    if (text.substr(at, 2) == "\xC2\xA0") return 2;
    if (text.substr(at, 3) == "\xE3\x80\x80") return 3;
    return 0;
}

// The length of the blank that ends just before text[end], 0 if none does.
inline std::size_t BlankBefore(std::string_view text, std::size_t end) noexcept
{
    if (end >= 1 && text[end - 1] == ' ') return 1;
    if (end >= 2 && text.substr(end - 2, 2) == "\xC2\xA0") return 2;
    if (end >= 3 && text.substr(end - 3, 3) == "\xE3\x80\x80") return 3;
    return 0;
}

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
