#pragma once
// The one place that decides how lists are held while they are sorted and walked,
// fastest form first:
//   Number   every line one head, a number of at most 19 digits and one tail, in an
//            order that is the numbers' (ICCIDs of one issuer, bare or padded):
//            64-bit keys;
//   Narrow   every line a digit line of at most 32 digits, the keys varying in at
//            most 64 bits (digit lines sharing a head): 64-bit keys;
//   Wide     every line a digit line of at most 32 digits: 128-bit keys;
//   General  anything else: the lines themselves (LineSort.h).
// In a key form the keys stand for the lines, in order and byte for byte: the lists
// can be freed once keyed, and the lines come back from the keys.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "DigitKeys.h"
#include "IdList.h"
#include "NumberLines.h"

namespace morvane::detail {

// How a key gives back its line: length(key) bytes, written by write(key, out); no
// line is longer than maxLength().
struct NumberCodec {
    NumberShape shape;
    std::size_t maxLength() const noexcept { return shape.length(); }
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
    std::size_t maxLength() const noexcept { return kMaxPackedDigits; }
    std::size_t length(std::uint64_t key) const noexcept { return PackedLength(widen(key)); }
    std::size_t write(std::uint64_t key, char* out) const noexcept { return UnpackDigits(widen(key), out); }
};

struct WideCodec {
    std::size_t maxLength() const noexcept { return kMaxPackedDigits; }
    std::size_t length(PackedKey key) const noexcept { return PackedLength(key); }
    std::size_t write(PackedKey key, char* out) const noexcept { return UnpackDigits(key, out); }
};

// The keys of one or more lists held in one key form, a vector per list.
class KeyedLists {
public:
    // Keys every line of every list, if all of them take one key form; false for the
    // general form.
    bool read(std::span<const IdList* const> lists);

    // Calls f(keys, codec): keys the vectors of keys (std::vector<std::vector<K>>&),
    // codec the one that gives their lines back.
    template <class F>
    void visit(F&& f)
    {
        switch (form_) {
        case Form::Number: f(narrow_, number_); break;
        case Form::Narrow: f(narrow_, narrowCodec_); break;
        case Form::Wide: f(wide_, WideCodec{}); break;
        }
    }

private:
    bool readNumbers(std::span<const IdList* const> lists);
    bool readPacked(std::span<const IdList* const> lists);

    enum class Form { Number, Narrow, Wide };
    Form form_ = Form::Narrow;
    std::vector<std::vector<std::uint64_t>> narrow_;
    std::vector<std::vector<PackedKey>> wide_;
    NumberCodec number_;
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

} // namespace morvane::detail
