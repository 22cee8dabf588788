#include "engine/IccidConversion.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/Exception.h"
#include "engine/LineRules.h"
#include "engine/internal/Luhn.h"
#include "engine/internal/Utf8.h"

namespace morvane {

namespace {

constexpr std::size_t kCutLength = 19;

bool isAscii(const char* p, std::size_t n) noexcept
{
    unsigned char any = 0;
    for (std::size_t k = 0; k < n; ++k) any |= static_cast<unsigned char>(p[k]);
    return any < 0x80;
}

// The first 19 characters of a line.
std::string_view cut19(std::string_view s) noexcept
{
    const std::size_t n = std::min(s.size(), kCutLength);
    if (isAscii(s.data(), n)) return s.substr(0, n);   // a byte a character
    return internal::Utf8Prefix(s, kCutLength);
}

[[noreturn]] void rejectCharacter(std::string_view text, std::size_t at)
{
    const std::size_t len = internal::Utf8CharLength(text, at);
    // Appended, not added up: GCC 12 mistakes the sum's copies for overlapping ones.
    std::string message = "'";
    message.append(text.substr(at, len));
    message.append("' is not a valid integer value");
    throw EConvertError(message);
}

// The check digit of `text`, as LuhnCheckDigit; throws on the first non-digit.
char checkDigit(std::string_view text)
{
    if (text.size() == kCutLength && isAscii(text.data(), kCutLength)) {
        // 19 characters, a byte each: the common case.
    } else {
        // Length in characters, counted no further than past 19.
        std::size_t chars = 0, i = 0;
        while (i < text.size() && chars <= kCutLength) {
            i += internal::Utf8CharLength(text, i);
            ++chars;
        }
        if (chars != kCutLength || i != text.size()) return '6';
    }
    // Exactly 19 characters: each must be a single ASCII digit.
    for (std::size_t i = 0; i < kCutLength; ++i)
        if (!IsAsciiDigit(text[i])) rejectCharacter(text, i);   // also any byte of a longer character
    return internal::LuhnDigitOf19(text.data());
}

} // namespace

std::string LuhnCheckDigit(std::string_view text) { return std::string(1, checkDigit(text)); }

std::size_t CutLineTo19(std::string_view line, char* out) noexcept
{
    const std::string_view cut = cut19(line);
    if (!cut.empty()) std::memcpy(out, cut.data(), cut.size());
    return cut.size();
}

std::size_t CompleteLineTo20(std::string_view line, char* out)
{
    if (line.empty()) return kLineKept;
    const std::string_view cut = cut19(line);
    const char digit = checkDigit(cut);
    std::memcpy(out, cut.data(), cut.size());
    out[cut.size()] = digit;
    return cut.size() + 1;
}

} // namespace morvane
