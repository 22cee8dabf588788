#include "NumberLines.h"

#include <algorithm>
#include <cstring>

#include "Bytes8.h"
#include "Collation.h"

namespace morvane::detail {

namespace {

constexpr std::size_t kMaxNumberDigits = 19;   // 10^19 - 1 < 2^64

bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }

} // namespace

bool ShapeOfLine(std::string_view line, NumberShape& shape)
{
    std::size_t bestStart = 0, bestLength = 0;
    for (std::size_t k = 0; k < line.size();) {
        if (!isDigit(line[k])) {
            ++k;
            continue;
        }
        const std::size_t start = k;
        while (k < line.size() && isDigit(line[k])) ++k;
        if (k - start > bestLength) bestStart = start, bestLength = k - start;
    }
    if (bestLength == 0) return false;
    const std::size_t end = bestStart + bestLength;
    shape.digits = std::min(bestLength, kMaxNumberDigits);
    shape.head.assign(line.substr(0, end - shape.digits));
    shape.tail.assign(line.substr(end));
    return true;
}

void WriteNumber(std::uint64_t value, const NumberShape& shape, char* out) noexcept
{
    const std::size_t c = shape.head.size(), t = shape.digits;
    for (std::size_t k = 0; k < c; ++k) out[k] = shape.head[k];
    for (std::size_t k = 0; k < shape.tail.size(); ++k) out[c + t + k] = shape.tail[k];
    if (t >= 16) {
        // ICCIDs: the last 16 digits as two groups of 8, straight into place.
        char* end = out + c + t;
        Write8(static_cast<std::uint32_t>(value % 100000000u), end - 8);
        value /= 100000000u;
        Write8(static_cast<std::uint32_t>(value % 100000000u), end - 16);
        value /= 100000000u;
        for (std::size_t k = t - 16; k-- > 0; value /= 10) out[c + k] = static_cast<char>('0' + value % 10);
        return;
    }
    char digits[24];   // the number as 24 digits, zero-padded
    Write8(static_cast<std::uint32_t>(value % 100000000u), digits + 16);
    value /= 100000000u;
    Write8(static_cast<std::uint32_t>(value % 100000000u), digits + 8);
    Write8(static_cast<std::uint32_t>(value / 100000000u), digits);
    std::memcpy(out + c, digits + 24 - t, t);
}

bool OrdersAsNumbers(const NumberShape& shape)
{
    auto digitsOnly = [](const std::string& s) { return std::all_of(s.begin(), s.end(), isDigit); };
    auto ascii = [](const std::string& s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    };
    if (digitsOnly(shape.head) && digitsOnly(shape.tail)) return true;
    return ascii(shape.head) && ascii(shape.tail) && DigitsCollateAlone();
}

} // namespace morvane::detail
