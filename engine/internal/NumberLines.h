#pragma once
// The fastest form of the commonest lists: ICCIDs of one issuer, also with a fixed
// text around them ("F" padding, a trailing blank). Every line is one head, a number
// of at most 19 ASCII digits and one tail, so 64 bits hold what varies.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "Bytes8.h"

namespace morvane::internal {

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

// Reads lines of one shape that each end in LF, a word of eight bytes at a time: the
// head, and the tail with its LF, compared as masked words, the digits tested and
// parsed as words. For shapes of lines of 7 bytes or more whose head has at most 8
// bytes and whose tail at most 7 (ICCIDs, bare or padded); ReadNumber otherwise.
class NumberLineReader {
public:
    explicit NumberLineReader(const NumberShape& shape);

    bool usable() const noexcept { return usable_; }
    std::size_t length() const noexcept { return length_; }   // without the LF
    // Full groups of eight digits (0 to 2), and whether digits are left above them:
    // the template arguments of read().
    int groups() const noexcept { return groups_; }
    bool partial() const noexcept { return partial_; }

    // The number of the line at p, or false if p does not hold a line of the shape
    // followed by LF. Reads length() + 1 bytes at p.
    template <int kGroups, bool kPartial>
    bool read(const char* p, std::uint64_t& value) const noexcept
    {
        std::uint64_t bad = fixedBytesDiffer(p);
        std::uint64_t v = 0;
        if constexpr (kPartial) {
            const std::uint64_t x = topDigits(p);
            bad |= NonDigits8(x);
            v = Parse8(x);
        }
        for (int g = 0; g < kGroups; ++g) {
            const std::uint64_t x = Load8(p + groupsAt_ + 8 * g);
            bad |= NonDigits8(x);
            v = v * 100000000u + Parse8(x);
        }
        value = v;
        return bad == 0;
    }

    // Whether the shape's lines are 20 ASCII digits: those have a check digit to count.
    bool twentyDigits() const noexcept { return twentyDigits_; }

    // Reads the lines from p on, up to `end`, as far as they have the shape: appends
    // their numbers and returns where they stop. Where the processor can, the last
    // sixteen digits are parsed as one vector. With `rightChecks`, lines of 20 digits
    // whose last is the Luhn digit of the first 19 are counted there as they are read
    // (their bytes are at hand: a second pass would read them all again).
    const char* readRun(const char* p, const char* end, std::vector<std::uint64_t>& numbers,
                        std::size_t* rightChecks = nullptr) const;

    // The same, a word at a time only.
    const char* readRunWords(const char* p, const char* end, std::vector<std::uint64_t>& numbers,
                             std::size_t* rightChecks = nullptr) const;

    // Reads lines of several shapes that come in turn (half the ICCIDs padded), each
    // ending in LF, as the reader after `last` (then the one after it, ...) reads them,
    // appending each number to its reader's `numbers`. Stops at a line none of them
    // reads, or after a few lines of one reader in a row (a run: readRun's). `last`
    // becomes the reader of the last line read. `rightChecks` as for readRun.
    static const char* readInTurn(const NumberLineReader* const* readers, std::vector<std::uint64_t>* const* numbers,
                                  std::size_t n, std::size_t& last, const char* p, const char* end,
                                  std::size_t* rightChecks = nullptr);

    // One line as read(), the template arguments chosen at run time.
    bool read(const char* p, std::uint64_t& value) const noexcept
    {
        switch (groups_ * 2 + partial_) {
        case 1: return read<0, true>(p, value);
        case 2: return read<1, false>(p, value);
        case 3: return read<1, true>(p, value);
        case 4: return read<2, false>(p, value);
        default: return read<2, true>(p, value);
        }
    }

private:
    // Not zero if the head, the tail or the LF differ from the shape's.
    std::uint64_t fixedBytesDiffer(const char* p) const noexcept
    {
        return ((Load8(p) ^ headValue_) & headMask_) | ((Load8(p + length_ - 7) ^ tailValue_) & tailMask_);
    }
    // The digits above the groups of eight, moved to the top bytes, '0' below them.
    std::uint64_t topDigits(const char* p) const noexcept
    {
        return ((Load8(p + topAt_) << topShift_) & topMask_) | topFill_;
    }
    template <int kGroups, bool kPartial, bool kChecks>
    const char* readWords(const char* p, const char* end, std::vector<std::uint64_t>& numbers,
                          std::size_t* rightChecks) const;
    template <bool kPartial, bool kChecks>
    const char* readVector(const char* p, const char* end, std::vector<std::uint64_t>& numbers,
                           std::size_t* rightChecks) const;
    template <bool kVectors>
    static const char* readInTurnAs(const NumberLineReader* const* readers, std::vector<std::uint64_t>* const* numbers,
                                    std::size_t n, std::size_t& last, const char* p, const char* end,
                                    std::size_t* rightChecks);
    template <bool kPartial>
    bool readOneVector(const char* p, std::uint64_t& value) const noexcept;

    bool usable_ = false;
    bool twentyDigits_ = false;
    std::size_t length_ = 0;
    int groups_ = 0;
    bool partial_ = false;
    std::uint64_t headMask_ = 0, headValue_ = 0, tailMask_ = 0, tailValue_ = 0;
    std::size_t topAt_ = 0, groupsAt_ = 0;
    int topShift_ = 0;
    std::uint64_t topMask_ = 0, topFill_ = 0;
};

// Writes the line of a number (shape.length() bytes) to `out`.
void WriteNumber(std::uint64_t value, const NumberShape& shape, char* out) noexcept;

// Whether lines of the shape order as their numbers in the total order: always when
// head and tail are digits; otherwise when both are ASCII and the collation weighs
// digits on their own there (see DigitsCollateAlone).
bool OrdersAsNumbers(const NumberShape& shape);

// The same without the collator: Yes, No, or as DigitsCollateAlone says.
enum class NumberOrder { Yes, No, IfDigitsAlone };
NumberOrder NumberOrderOf(const NumberShape& shape) noexcept;

} // namespace morvane::internal
