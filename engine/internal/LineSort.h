#pragma once
// The general form: lines of any kind, sorted and walked in the total order. Each
// line is classified once (a digit line, or where its longest digit run lies), so
// that a comparison between two digit lines, or between two lines of one shape,
// compares bytes and never rescans a line to find out what it is.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/IdList.h"

namespace morvane::internal {

struct LineClass {
    bool digits = false;          // the empty line or ASCII digits only
    bool ascii = false;           // no byte above 0x7F
    std::uint32_t runStart = 0;   // the longest run of ASCII digits (the first of equals)
    std::uint32_t runLength = 0;
};

LineClass ClassOf(std::string_view line) noexcept;

struct ClassifiedLine {
    std::string_view text;
    LineClass cls;
};

// The total order, taking each line's class as known: bytes between two digit lines
// and between two ASCII lines that differ only inside digit runs of one place and
// length (where DigitsCollateAlone makes that exact); collation, then bytes, otherwise.
class ClassifiedOrder {
public:
    ClassifiedOrder();
    int operator()(const ClassifiedLine& a, const ClassifiedLine& b) const;

private:
    bool framesByBytes_;
};

// Sorts a list of any lines ascending in the total order (digit lines by bytes, the
// others by collation keys, then merged). Lists that take a key form are faster
// through ListForm.h: this is for the rest.
void SortLines(IdList& list);

// The merge of two lists ascending in the total order.
IdList MergeSorted(IdList x, IdList y);

// Whether a list is ascending in the total order.
bool IsSortedLines(const IdList& list);

// The first index at or after `from` whose line is not in the run; the line at `from`
// is. `inRun` holds for a prefix of [from, n) and not after it. Exponential steps,
// then halving: a run of r lines costs about 2 log r comparisons, so that a long run of
// one group beside a few lines of another costs few of the (dearer) comparisons.
template <class InRun>
inline std::size_t RunEnd(std::size_t from, std::size_t n, InRun inRun)
{
    std::size_t lo = from + 1, hi = n;
    for (std::size_t step = 1;; step *= 2) {
        const std::size_t probe = from + step;
        if (probe >= n) break;
        if (!inRun(probe)) {
            hi = probe;
            break;
        }
        lo = probe + 1;
    }
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (inRun(mid))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// The walk of Walk.h over two sorted lists, appending the result's lines.
template <class Steps>
void WalkLines(const IdList& x, const IdList& y, IdList& result);

} // namespace morvane::internal

#include "engine/internal/LineSort.inl"
