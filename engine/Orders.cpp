#include "engine/Orders.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/internal/Bytes8.h"
#include "engine/internal/Collation.h"

namespace morvane {

std::string CollationLocale() { return internal::CollatorLocale(); }

void ReloadCollationLocale() { internal::ForgetCollator(); }

bool IsDigitLine(std::string_view line) noexcept
{
    const char* p = line.data();
    std::size_t n = line.size();
    for (; n >= 8; p += 8, n -= 8)
        if (!internal::AllDigits8(internal::Load8(p))) return false;
    for (; n > 0; ++p, --n)
        if (static_cast<unsigned char>(*p - '0') > 9) return false;
    return true;
}

int ByteOrder(std::string_view a, std::string_view b) noexcept
{
    const std::size_t n = std::min(a.size(), b.size());
    const int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
    if (c != 0) return c < 0 ? -1 : 1;
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

int CollationOrder(std::string_view a, std::string_view b)
{
    if (IsDigitLine(a) && IsDigitLine(b)) return ByteOrder(a, b);
    return internal::Collate(a, b);
}

int TotalOrder(std::string_view a, std::string_view b)
{
    if (a.size() == b.size() && ByteOrder(a, b) == 0) return 0;
    if (IsDigitLine(a) && IsDigitLine(b)) return ByteOrder(a, b);
    return internal::CollateThenBytes(a, b);
}

} // namespace morvane
