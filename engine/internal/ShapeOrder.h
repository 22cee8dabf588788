#pragma once
// The total order between a line of one shape and a line of another, decided from
// their keys where it can be, without writing the lines: the merge of several shapes'
// results compares lines of different shapes once or more per line written.
//
// Where the collator weighs digits alone (DigitsCollateAlone), two ASCII lines order
// as the digits at their first differing byte when both bytes there are digits: the
// bytes before are the same and no rule joins a digit to them. The lines are read
// side by side from their first byte in stretches where both hold digits (fixed ones
// of a head or tail, or the number's), each stretch compared as a number; fixed
// bytes that agree are passed over. Wherever else they could differ (a digit against
// a letter, two different fixed bytes, one line ending first), the lines are written
// and compared in full.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/internal/NumberLines.h"
#include "engine/Orders.h"

namespace morvane::internal {

class ShapeOrder {
public:
    ShapeOrder(const NumberShape& x, const NumberShape& y);

    // TotalOrder of the line of key a in shape x and the line of key b in shape y.
    int operator()(std::uint64_t a, std::uint64_t b)
    {
        for (const Stretch& s : stretches_) {
            const std::uint64_t u = s.x.of(a), v = s.y.of(b);
            if (u != v) return u < v ? -1 : 1;
        }
        return inFull(a, b);
    }

    // A division by a power of ten, as a multiplication by its reciprocal (a division
    // costs tens of cycles, and the merge makes one or more comparisons a line).
    // floor(2^64 / d) gives the quotient or one less; one comparison mends it.
    struct Divide {
        std::uint64_t d = 1, reciprocal = 0;   // d 1: nothing to do
        static Divide by(std::uint64_t d) noexcept
        {
            return {d, d == 1 ? 0 : static_cast<std::uint64_t>((static_cast<unsigned __int128>(1) << 64) / d)};
        }
        std::uint64_t quotient(std::uint64_t n) const noexcept
        {
            std::uint64_t q = static_cast<std::uint64_t>((static_cast<unsigned __int128>(n) * reciprocal) >> 64);
            return q + (n - q * d >= d);
        }
    };
    // One side of a stretch: a fixed value, plus digits of the key scaled into place.
    // No division is made that would leave the key as it is (divisor 1, or a modulus
    // above every key of the shape).
    struct Side {
        std::uint64_t fixed = 0, scale = 0;   // scale 0: no digits of the key
        Divide divisor, modulus;              // modulus 1: none
        std::uint64_t of(std::uint64_t key) const noexcept
        {
            if (divisor.d != 1) key = divisor.quotient(key);
            if (modulus.d != 1) key -= modulus.quotient(key) * modulus.d;
            return fixed + key * scale;
        }
    };
    struct Stretch {
        Side x, y;
    };

    // The value of a line's bytes from `from` to `to`, all digits in every line of the
    // shape, at most 19 of them.
    static Side SideOf(const NumberShape& shape, std::size_t from, std::size_t to);

private:
    int inFull(std::uint64_t a, std::uint64_t b);

    NumberShape x_, y_;
    std::vector<Stretch> stretches_;
    std::string lineX_, lineY_;
};

// Whether lines of the shape and of another for which this holds too order as the
// digits at their first differing byte, where both are digits.
bool DigitsDecide(const NumberShape& shape);

// How many bytes from a line's first are digits in every line of the shape (the
// head's, then the number's), at most 19.
std::size_t LeadingDigits(const NumberShape& shape) noexcept;

// The value of the first n bytes of a line (n at most LeadingDigits), which rises with
// its key: lines of shapes for which DigitsDecide holds whose values differ order as these.
ShapeOrder::Side LeadOf(const NumberShape& shape, std::size_t n);

} // namespace morvane::internal
