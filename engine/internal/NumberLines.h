#pragma once
// The fastest form of the commonest lists: ICCIDs of one issuer, also with a fixed
// text around them ("F" padding, a trailing blank). Every line is one head, a number
// of at most 19 ASCII digits and one tail, so 64 bits hold what varies.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

// The number of a line of the shape; false if the line does not have the shape.
bool ReadNumber(std::string_view line, const NumberShape& shape, std::uint64_t& value) noexcept;

// Writes the line of a number (shape.length() bytes) to `out`.
void WriteNumber(std::uint64_t value, const NumberShape& shape, char* out) noexcept;

// Whether lines of the shape order as their numbers in the total order: always when
// head and tail are digits; otherwise when both are ASCII and the collation weighs
// digits on their own there (see DigitsCollateAlone).
bool OrdersAsNumbers(const NumberShape& shape);

} // namespace morvane::detail
