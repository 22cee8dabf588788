#pragma once
// The result of an operation on two sorted lists of number keys, written as lines.
// The walk is cut into ranges of keys; threads walk and write the text of ranges
// side by side, and each range goes to the sink in its turn, so one thread's write
// overlaps the others' work.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "engine/internal/NumberLines.h"
#include "engine/OperationTypes.h"

namespace morvane::internal {

// Writes the lines of ascending numbers of one shape. Neighbours in a sorted list
// mostly share every digit above the last eight, so the line is copied from the one
// before and only the last eight digits are written anew.
class NumberLineWriter {
public:
    explicit NumberLineWriter(const NumberShape& shape);

    // Bytes a line takes, its LF included.
    std::size_t lineBytes() const noexcept { return bytes_; }

    // Writes the line of `key` and its LF at `out`.
    void write(std::uint64_t key, char* out) noexcept
    {
        if (!split_) {
            WriteNumber(key, shape_, out);
            out[bytes_ - 1] = '\n';
            return;
        }
        const std::uint64_t high = key / 100000000u;
        if (high != high_) {
            high_ = high;
            WriteNumber(high * 100000000u, shape_, line_.data());
        }
        copyLine(out);
        Write8(static_cast<std::uint32_t>(key - high * 100000000u), out + lowAt_);
    }

private:
    void copyLine(char* out) const noexcept
    {
        if (bytes_ >= 16 && bytes_ <= 32) {   // ICCIDs: two fixed copies that overlap
            std::memcpy(out, line_.data(), 16);
            std::memcpy(out + bytes_ - 16, line_.data() + bytes_ - 16, 16);
        } else {
            std::memcpy(out, line_.data(), bytes_);
        }
    }

    NumberShape shape_;
    std::size_t bytes_;
    bool split_;                 // eight digits or more: the last eight apart
    std::size_t lowAt_;          // where the last eight digits start
    std::uint64_t high_ = ~std::uint64_t(0);   // the digits above them in line_
    std::string line_;           // the line of the last high digits, with its LF
};

// Writes the lines of the walk `op` over ascending x and y to the sink, in ranges of
// about `rangeKeys` keys of each list, on `threads` threads (the caller's among
// them). The sink is called by one thread at a time, in the lines' order. False if
// the sink stopped.
bool WriteKeyWalk(SetOperation op, std::span<const std::uint64_t> x, std::span<const std::uint64_t> y,
                  const NumberShape& shape, const BlockSink& sink, unsigned threads, std::size_t rangeKeys);

// The lines WriteKeyWalk writes for the same walk.
std::size_t CountKeyWalk(SetOperation op, std::span<const std::uint64_t> x, std::span<const std::uint64_t> y);

} // namespace morvane::internal
