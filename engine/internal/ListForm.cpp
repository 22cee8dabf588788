#include "ListForm.h"

namespace morvane::detail {

bool KeyedLists::read(std::span<const IdList* const> lists)
{
    narrow_.clear();
    wide_.clear();
    return readNumbers(lists) || readPacked(lists);
}

bool KeyedLists::readNumbers(std::span<const IdList* const> lists)
{
    const IdList* first = nullptr;
    for (const IdList* list : lists)
        if (!list->empty()) {
            first = list;
            break;
        }
    NumberShape shape;
    if (!first || !ShapeOfLine(first->line(0), shape) || !OrdersAsNumbers(shape)) return false;
    narrow_.resize(lists.size());
    for (std::size_t l = 0; l < lists.size(); ++l) {
        const IdList& list = *lists[l];
        std::vector<std::uint64_t>& keys = narrow_[l];
        keys.resize(list.count());
        for (std::size_t k = 0; k < keys.size(); ++k)
            if (!ReadNumber(list.line(k), shape, keys[k])) {
                narrow_.clear();
                return false;
            }
    }
    form_ = Form::Number;
    number_.shape = std::move(shape);
    return true;
}

bool KeyedLists::readPacked(std::span<const IdList* const> lists)
{
    PackedKey anyOne = 0, allOne = ~PackedKey(0);
    wide_.resize(lists.size());
    for (std::size_t l = 0; l < lists.size(); ++l) {
        const IdList& list = *lists[l];
        std::vector<PackedKey>& keys = wide_[l];
        keys.resize(list.count());
        for (std::size_t k = 0; k < keys.size(); ++k) {
            if (!TryPackDigits(list.line(k), keys[k])) {
                wide_.clear();
                return false;
            }
            anyOne |= keys[k];
            allOne &= keys[k];
        }
    }
    const PackedKey differs = anyOne ^ allOne;
    if (differs == 0) {
        narrowCodec_ = {allOne, 0};
    } else {
        const auto lo = static_cast<std::uint64_t>(differs), hi = static_cast<std::uint64_t>(differs >> 64);
        const int low = lo ? __builtin_ctzll(lo) : 64 + __builtin_ctzll(hi);
        const int high = hi ? 127 - __builtin_clzll(hi) : 63 - __builtin_clzll(lo);
        if (high - low + 1 > 64) {
            form_ = Form::Wide;
            return true;
        }
        const PackedKey window = (high - low + 1 == 64 ? ~PackedKey(0) >> 64 : (PackedKey(1) << (high - low + 1)) - 1)
                                 << low;
        narrowCodec_ = {allOne & ~window, low};
    }
    // Only a 64-bit window varies: the keys narrowed to it, half the memory and traffic.
    narrow_.resize(lists.size());
    for (std::size_t l = 0; l < lists.size(); ++l) {
        std::vector<PackedKey>& wide = wide_[l];
        narrow_[l].resize(wide.size());
        for (std::size_t k = 0; k < wide.size(); ++k)
            narrow_[l][k] = static_cast<std::uint64_t>(wide[k] >> narrowCodec_.low);
        std::vector<PackedKey>().swap(wide);
    }
    wide_.clear();
    form_ = Form::Narrow;
    return true;
}

} // namespace morvane::detail
