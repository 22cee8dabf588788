#include "ListForm.h"

#include <algorithm>

namespace morvane::internal {

namespace {

// The shape of the numbers part: the commonest, among lines spread evenly over the
// lists, of those in which lines order as their numbers.
bool chooseShape(std::span<IdList* const> lists, NumberShape& shape)
{
    constexpr std::size_t kSamples = 64;
    std::size_t total = 0;
    for (const IdList* list : lists) total += list->count();
    std::vector<std::pair<NumberShape, std::size_t>> seen;
    std::size_t index = 0, next = 0;
    for (const IdList* list : lists) {
        for (; next < index + list->count(); next += std::max<std::size_t>(1, total / kSamples)) {
            NumberShape s;
            if (!ShapeOfLine(list->line(next - index), s)) continue;
            auto it = std::find_if(seen.begin(), seen.end(), [&](const auto& e) { return e.first == s; });
            if (it != seen.end())
                ++it->second;
            else if (OrdersAsNumbers(s))
                seen.emplace_back(std::move(s), 1);
        }
        index += list->count();
    }
    if (seen.empty()) return false;
    shape = std::max_element(seen.begin(), seen.end(), [](const auto& x, const auto& y) { return x.second < y.second; })->first;
    return true;
}

} // namespace

void ListParts::split(std::span<IdList* const> lists)
{
    const std::size_t n = lists.size();
    numbers_.assign(n, {});
    wide_.assign(n, {});
    narrow_.assign(n, {});
    rest_.assign(n, {});
    const bool haveShape = chooseShape(lists, numberCodec_.shape);
    const NumberShape& shape = numberCodec_.shape;
    for (std::size_t l = 0; l < n; ++l) {
        IdList& list = *lists[l];
        const std::size_t count = list.count();
        std::vector<std::uint64_t>& numbers = numbers_[l];
        std::vector<PackedKey>& wide = wide_[l];
        IdList& rest = rest_[l];
        std::size_t k = 0;
        if (haveShape) {
            // Lists of one shape, the common case: no other part is touched until a
            // line of another kind shows.
            numbers.resize(count);
            for (; k < count && ReadNumber(list.line(k), shape, numbers[k]); ++k) {}
            numbers.resize(k);
        }
        for (; k < count; ++k) {
            const std::string_view s = list.line(k);
            std::uint64_t number;
            PackedKey key;
            if (haveShape && ReadNumber(s, shape, number))
                numbers.push_back(number);
            else if (TryPackDigits(s, key))
                wide.push_back(key);
            else
                rest.append(s);
        }
        list.clear();
    }
    narrowDigits();
}

void ListParts::narrowDigits()
{
    PackedKey anyOne = 0, allOne = ~PackedKey(0);
    for (const auto& keys : wide_)
        for (PackedKey k : keys) {
            anyOne |= k;
            allOne &= k;
        }
    if (!anyKeys(wide_)) return;
    const PackedKey differs = anyOne ^ allOne;
    int low = 0;
    if (differs != 0) {
        const auto lo = static_cast<std::uint64_t>(differs), hi = static_cast<std::uint64_t>(differs >> 64);
        low = lo ? __builtin_ctzll(lo) : 64 + __builtin_ctzll(hi);
        const int high = hi ? 127 - __builtin_clzll(hi) : 63 - __builtin_clzll(lo);
        if (high - low + 1 > 64) return;   // wide it stays
    }
    // Only a 64-bit window varies: the keys narrowed to it, half the memory and traffic.
    // The narrowed key keeps the shared bits above the window that fit, which changes
    // neither its order nor the line it gives back.
    narrowCodec_ = {allOne, low};
    for (std::size_t l = 0; l < wide_.size(); ++l) {
        std::vector<PackedKey>& wide = wide_[l];
        narrow_[l].resize(wide.size());
        for (std::size_t k = 0; k < wide.size(); ++k) narrow_[l][k] = static_cast<std::uint64_t>(wide[k] >> low);
        std::vector<PackedKey>().swap(wide);
    }
}

bool ListParts::anyRest() const noexcept
{
    for (const IdList& r : rest_)
        if (!r.empty()) return true;
    return false;
}

} // namespace morvane::internal
