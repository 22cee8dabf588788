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

NumberLineReader::NumberLineReader(const NumberShape& shape)
{
    const std::size_t h = shape.head.size(), t = shape.digits, tl = shape.tail.size();
    length_ = shape.length();
    // Every word read lies within the line and its LF.
    usable_ = length_ >= 7 && h <= 8 && tl <= 7 && t >= 1 && t <= kMaxNumberDigits && (t >= 8 || h + t >= 8);
    if (!usable_) return;
    auto bytesOf = [](std::string_view text) {
        std::uint64_t w = 0;
        std::memcpy(&w, text.data(), text.size());
        return w;
    };
    auto lowBytes = [](std::size_t n) { return n >= 8 ? ~std::uint64_t(0) : (std::uint64_t(1) << (8 * n)) - 1; };
    headMask_ = lowBytes(h);
    headValue_ = bytesOf(shape.head);
    // The last eight bytes: the tail and the LF at the top.
    tailMask_ = ~lowBytes(7 - tl);
    tailValue_ = bytesOf(shape.tail + '\n') << (8 * (7 - tl));
    groups_ = static_cast<int>(t / 8);
    const std::size_t top = t % 8;
    partial_ = top != 0;
    groupsAt_ = h + top;
    if (partial_) {
        // From the digits' start, moved up; or, below eight digits, the word that ends
        // with them.
        topAt_ = t >= 8 ? h : h + t - 8;
        topShift_ = t >= 8 ? static_cast<int>(8 * (8 - top)) : 0;
        topMask_ = ~lowBytes(8 - top);
        topFill_ = 0x30 * kOnes & lowBytes(8 - top);
    }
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
