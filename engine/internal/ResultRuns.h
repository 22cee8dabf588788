#pragma once
// The parts' results of an operation (ListForm.h: each shape a part), merged into the
// one ascending result as it is written: a part's lines are keys until then.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/internal/DigitKeys.h"
#include "engine/IdList.h"
#include "engine/internal/NumberLines.h"
#include "engine/OperationTypes.h"

namespace morvane::internal {

// One part's result, ascending: the lines of one shape as keys, wide digit lines as
// keys, or lines of text. Parts hold different lines, so runs never share a line.
struct Run {
    enum class Kind { Shape, Wide, Text };
    Kind kind = Kind::Text;
    NumberShape shape;
    std::vector<std::uint64_t> keys;
    std::vector<PackedKey> wide;
    IdList text;

    std::size_t size() const noexcept
    {
        return kind == Kind::Shape ? keys.size() : kind == Kind::Wide ? wide.size() : text.count();
    }
    // The line of item i, in `scratch` where it has to be written.
    std::string_view line(std::size_t i, std::string& scratch) const
    {
        if (kind == Kind::Text) return text.line(i);
        scratch.resize(kind == Kind::Shape ? shape.length() : kMaxPackedDigits);
        if (kind == Kind::Shape) {
            WriteNumber(keys[i], shape, scratch.data());
            return scratch;
        }
        return {scratch.data(), UnpackDigits(wide[i], scratch.data())};
    }
    // The bytes of its lines, each with its LF.
    std::size_t bytes() const noexcept
    {
        if (kind == Kind::Shape) return keys.size() * (shape.length() + 1);
        std::size_t n = 0;
        if (kind == Kind::Wide)
            for (PackedKey k : wide) n += PackedLength(k) + 1;
        else
            for (std::size_t i = 0; i < text.count(); ++i) n += text.line(i).size() + 1;
        return n;
    }
};

// Writes the runs' lines in order to the sink, on up to `threads` threads (the
// caller's among them), the sink called by one at a time, in the lines' order. False
// if the sink stopped.
bool WriteMerged(const std::vector<Run>& runs, const BlockSink& sink, unsigned threads);

// Appends the runs' lines in order to a list, as they stand (a line of a list in
// memory may hold what a text could not).
void AppendMerged(const std::vector<Run>& runs, IdList& list);

} // namespace morvane::internal
