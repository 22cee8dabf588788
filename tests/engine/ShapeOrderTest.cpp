// The order of lines of two shapes taken from their keys agrees with the total order
// of the lines written out, for pairs of shapes that meet in real lists (bare and
// padded ICCIDs, a trailing blank, labels, quotes) and for awkward ones (heads and
// tails of digits, numbers of other lengths, lines of other lengths). Keys are drawn
// so that many pairs share long prefixes: the stretches' edges are where it can fail.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/internal/NumberLines.h"
#include "engine/Orders.h"
#include "engine/internal/ShapeOrder.h"

using namespace morvane;
using namespace morvane::internal;

namespace {

std::string LineOf(std::uint64_t key, const NumberShape& shape)
{
    std::string line(shape.length(), '\0');
    WriteNumber(key, shape, line.data());
    return line;
}

std::uint64_t Below(std::size_t digits)
{
    std::uint64_t p = 1;
    while (digits--) p *= 10;
    return p;
}

// A key of shape y whose line copies x's line wherever y holds digits and x's line
// does too, then has one digit changed or not: lines with long common prefixes.
std::uint64_t Near(const std::string& xLine, const NumberShape& y, std::mt19937_64& rng)
{
    std::string digits;
    for (std::size_t k = 0; k < y.digits; ++k) {
        const std::size_t at = y.head.size() + k;
        const char c = at < xLine.size() ? xLine[at] : '0';
        digits += c >= '0' && c <= '9' ? c : static_cast<char>('0' + rng() % 10);
    }
    if (rng() % 2) digits[rng() % digits.size()] = static_cast<char>('0' + rng() % 10);
    return std::stoull(digits);
}

TEST(ShapeOrder, AgreesWithTheTotalOrderOfTheLines)
{
    const std::vector<NumberShape> shapes = {
        {"8", 19, ""},        // a bare ICCID
        {"", 19, "F"},        // padded
        {"8", 19, " "},       // a trailing blank
        {"\"8", 19, "\""},    // quoted
        {"ICCID:8", 19, ""},  // labelled
        {"", 19, "f"},        // padded in lower case
        {"89", 18, "F"},      // a head of two digits
        {"", 18, "FF"},
        {"8", 17, "12"},      // a tail of digits
        {"", 19, ""},         // digit lines of other lengths
        {"", 12, ""},
        {"", 5, "-X"},
        {"A", 10, ""},
        {"A1", 9, "B"},
        {"", 19, "5"},        // digits on past a stretch of 19: cut from the middle of a number
        {"7", 19, ""},
    };
    std::mt19937_64 rng(20261217);
    for (const NumberShape& x : shapes)
        for (const NumberShape& y : shapes) {
            if (x == y) continue;
            ShapeOrder order(x, y);
            for (int k = 0; k < 400; ++k) {
                const std::uint64_t a = rng() % Below(x.digits);
                const std::string xLine = LineOf(a, x);
                const std::uint64_t b = k % 4 ? Near(xLine, y, rng) : rng() % Below(y.digits);
                const std::string yLine = LineOf(b, y);
                ASSERT_EQ(order(a, b), TotalOrder(xLine, yLine)) << '"' << xLine << "\" against \"" << yLine << '"';
            }
        }
}

} // namespace
