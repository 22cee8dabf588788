#pragma once
// The one place that decides how the lines of lists are held while they are sorted
// and walked. Each line goes to one of three parts, the same way in every list of
// one operation:
//   numbers  lines of one shape (a head, a number of at most 19 digits, a tail) that
//            order as their numbers: ICCIDs of one issuer, bare or padded; 64-bit keys
//   digits   other digit lines of at most 32 digits: 128-bit keys, narrowed to 64 bits
//            where only 64 bits vary between them
//   rest     every other line, sorted and walked as text (LineSort.h)
// The parts hold disjoint sets of lines, and every set operation counts each line on
// its own, so an operation runs on each part apart and the parts' results merge into
// the whole result. Keys stand for their lines byte for byte: the lines come back
// from them.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "DigitKeys.h"
#include "IdList.h"
#include "NumberLines.h"

namespace morvane::internal {

// How a key gives back its line: length(key) bytes, written by write(key, out).
struct NumberCodec {
    NumberShape shape;
    std::size_t length(std::uint64_t) const noexcept { return shape.length(); }
    std::size_t write(std::uint64_t key, char* out) const noexcept
    {
        WriteNumber(key, shape, out);
        return shape.length();
    }
};

struct NarrowCodec {
    PackedKey common = 0;   // the bits every key shares
    int low = 0;            // where the varying bits start
    PackedKey widen(std::uint64_t key) const noexcept { return common | (static_cast<PackedKey>(key) << low); }
    std::size_t length(std::uint64_t key) const noexcept { return PackedLength(widen(key)); }
    std::size_t write(std::uint64_t key, char* out) const noexcept { return UnpackDigits(widen(key), out); }
};

struct WideCodec {
    std::size_t length(PackedKey key) const noexcept { return PackedLength(key); }
    std::size_t write(PackedKey key, char* out) const noexcept { return UnpackDigits(key, out); }
};

// Lists split into their parts, one entry per list in each part.
class ListParts {
public:
    // Splits every list and empties it.
    void split(std::span<IdList* const> lists);

    // Calls f(keys, codec) for each key part that holds a line: keys the part's
    // vectors (std::vector<std::vector<K>>&, one per list), codec the one that gives
    // their lines back.
    template <class F>
    void visitKeys(F&& f)
    {
        if (anyKeys(numbers_)) f(numbers_, numberCodec_);
        if (anyKeys(narrow_)) f(narrow_, narrowCodec_);
        if (anyKeys(wide_)) f(wide_, WideCodec{});
    }

    // The other lines of each list, in their order.
    std::vector<IdList>& rest() noexcept { return rest_; }
    bool anyRest() const noexcept;

private:
    template <class K>
    static bool anyKeys(const std::vector<std::vector<K>>& keys) noexcept
    {
        for (const auto& k : keys)
            if (!k.empty()) return true;
        return false;
    }
    void narrowDigits();

    std::vector<std::vector<std::uint64_t>> numbers_, narrow_;
    std::vector<std::vector<PackedKey>> wide_;
    std::vector<IdList> rest_;
    NumberCodec numberCodec_;
    NarrowCodec narrowCodec_;
};

// Appends the line of every key, in order.
template <class K, class Codec>
void AppendLines(IdList& list, const std::vector<K>& keys, const Codec& codec)
{
    std::size_t bytes = 0;
    for (const K& k : keys) bytes += codec.length(k);
    list.appendLines(keys.size(), bytes, [&](std::size_t i, char* out) { return codec.write(keys[i], out); });
}

} // namespace morvane::internal
