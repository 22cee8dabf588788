#include "engine/internal/ShapeOrder.h"

#include <algorithm>

#include "engine/internal/Collation.h"

namespace morvane::internal {

namespace {

constexpr std::uint64_t Pow10(std::size_t n) noexcept
{
    std::uint64_t p = 1;
    while (n--) p *= 10;
    return p;
}

bool AllDigits(const std::string& s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// What a line of the shape holds at byte `at`: a digit of the number, or a fixed byte.
struct Place {
    bool number;
    char fixed;
    bool digit() const noexcept { return number || (fixed >= '0' && fixed <= '9'); }
};

Place PlaceOf(const NumberShape& s, std::size_t at) noexcept
{
    if (at < s.head.size()) return {false, s.head[at]};
    if (at < s.head.size() + s.digits) return {true, 0};
    return {false, s.tail[at - s.head.size() - s.digits]};
}

} // namespace

ShapeOrder::Side ShapeOrder::SideOf(const NumberShape& s, std::size_t from, std::size_t to)
{
    Side d;
    for (std::size_t at = from; at < to; ++at) {
        const Place place = PlaceOf(s, at);
        if (!place.number) d.fixed += static_cast<std::uint64_t>(place.fixed - '0') * Pow10(to - 1 - at);
    }
    const std::size_t lo = std::max(from, s.head.size()), hi = std::min(to, s.head.size() + s.digits);
    if (lo < hi) {
        d.divisor = Divide::by(Pow10(s.head.size() + s.digits - hi));
        if (lo > s.head.size()) d.modulus = Divide::by(Pow10(hi - lo));   // digits above the stretch cut off
        d.scale = Pow10(to - hi);
    }
    return d;
}

bool DigitsDecide(const NumberShape& shape)
{
    return (AllDigits(shape.head) && AllDigits(shape.tail)) || DigitsCollateAlone();
}

std::size_t LeadingDigits(const NumberShape& shape) noexcept
{
    std::size_t n = 0;
    while (n < 19 && n < shape.length() && PlaceOf(shape, n).digit()) ++n;
    return n;
}

ShapeOrder::Side LeadOf(const NumberShape& shape, std::size_t n) { return ShapeOrder::SideOf(shape, 0, n); }

ShapeOrder::ShapeOrder(const NumberShape& x, const NumberShape& y)
    : x_(x), y_(y), lineX_(x.length(), '\0'), lineY_(y.length(), '\0')
{
    // Digit lines order as their bytes in every locale; other lines only where the
    // collator takes each digit alone.
    if (!DigitsDecide(x) || !DigitsDecide(y)) return;
    const std::size_t n = std::min(x.length(), y.length());
    for (std::size_t at = 0; at < n;) {
        const Place px = PlaceOf(x, at), py = PlaceOf(y, at);
        if (!px.number && !py.number && px.fixed == py.fixed) {
            ++at;   // the same byte in every pair of lines
            continue;
        }
        if (!px.digit() || !py.digit()) break;
        std::size_t to = at + 1;
        while (to < n && to - at < 19 && PlaceOf(x, to).digit() && PlaceOf(y, to).digit()) ++to;
        stretches_.push_back({SideOf(x, at, to), SideOf(y, at, to)});
        at = to;
    }
}

int ShapeOrder::inFull(std::uint64_t a, std::uint64_t b)
{
    WriteNumber(a, x_, lineX_.data());
    WriteNumber(b, y_, lineY_.data());
    return TotalOrder(lineX_, lineY_);
}

} // namespace morvane::internal
