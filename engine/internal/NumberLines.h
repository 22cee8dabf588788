#pragma once
// The fastest form of the commonest lists: ICCIDs of one issuer, also with a fixed
// text around them ("F" padding, a trailing blank). Every line is one head, a number
// of at most 19 ASCII digits and one tail, so 64 bits hold what varies.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "Bytes8.h"

namespace morvane::detail {

struct NumberShape {
    std::string head;          // shared by every line; may end in digits
    std::size_t digits = 0;    // the number's digits, 1 to 19
    std::string tail;          // shared by every line; starts with a non-digit

    std::size_t length() const noexcept { return head.size() + digits + tail.size(); }
    bool operator==(const NumberShape&) const = default;
};

// The shape of a line: its longest run of ASCII digits (the first of equals), the last
// 19 of them at most the number, everything before it the head and after it the tail.
// False for a line without a digit.
bool ShapeOfLine(std::string_view line, NumberShape& shape);

namespace numberlines {

// The number written by t <= 19 digits at p; false if one is not an ASCII digit.
inline bool parseDigits(const char* p, std::size_t t, std::uint64_t& value) noexcept
{
    std::uint64_t v = 0;
    const std::size_t head = t % 8;
    if (head) {
        std::uint64_t x = 0;
        std::memcpy(&x, p, t >= 8 ? 8 : head);
        // The head digits moved to the top bytes, '0' below them.
        x = (x << (8 * (8 - head))) | ((0x30 * kOnes) >> (8 * head));
        if (!AllDigits8(x)) return false;
        v = Parse8(x);
    }
    for (std::size_t k = head; k < t; k += 8) {
        const std::uint64_t x = Load8(p + k);
        if (!AllDigits8(x)) return false;
        v = v * 100000000u + Parse8(x);
    }
    value = v;
    return true;
}

inline bool sameBytes(const char* p, const std::string& s) noexcept
{
    for (std::size_t k = 0; k < s.size(); ++k)   // short: no call
        if (p[k] != s[k]) return false;
    return true;
}

} // namespace numberlines

// The number of a line of the shape; false if the line does not have the shape.
// Inline: it runs once a line while lists are read.
inline bool ReadNumber(std::string_view line, const NumberShape& shape, std::uint64_t& value) noexcept
{
    const std::size_t h = shape.head.size(), t = shape.digits;
    return line.size() == shape.length() && numberlines::sameBytes(line.data(), shape.head) &&
           numberlines::sameBytes(line.data() + h + t, shape.tail) && numberlines::parseDigits(line.data() + h, t, value);
}

// Writes the line of a number (shape.length() bytes) to `out`.
void WriteNumber(std::uint64_t value, const NumberShape& shape, char* out) noexcept;

// Whether lines of the shape order as their numbers in the total order: always when
// head and tail are digits; otherwise when both are ASCII and the collation weighs
// digits on their own there (see DigitsCollateAlone).
bool OrdersAsNumbers(const NumberShape& shape);

} // namespace morvane::detail
