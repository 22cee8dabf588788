#include "SetOperations.h"

#include "LineSort.h"
#include "ListForm.h"
#include "RadixSort.h"
#include "Walk.h"

namespace morvane {

namespace {

// Splits both lists into their parts (ListForm.h), runs the walk of the operation's
// table on each part, the key parts as keys, and merges the parts' results.
template <class Steps>
IdList runOperation(IdList a, IdList b)
{
    internal::ListParts parts;
    IdList* lists[] = {&a, &b};
    parts.split(lists);
    IdList result;
    parts.visitKeys([&](auto& keys, const auto& codec) {
        internal::RadixSort(keys[0].data(), keys[0].size());
        internal::RadixSort(keys[1].data(), keys[1].size());
        const auto out = internal::WalkKeys<Steps>(keys[0], keys[1]);
        keys.clear();
        IdList part;
        internal::AppendLines(part, out, codec);
        result = internal::MergeSorted(std::move(result), std::move(part));
    });
    if (parts.anyRest()) {
        IdList& x = parts.rest()[0];
        IdList& y = parts.rest()[1];
        internal::SortLines(x);
        internal::SortLines(y);
        IdList part;
        internal::WalkLines<Steps>(x, y, part);
        x.clear();
        y.clear();
        result = internal::MergeSorted(std::move(result), std::move(part));
    }
    // What RemoveRepeats does beyond the walk's removal of repeats: a result that is
    // only the empty line is empty.
    if constexpr (Steps::once)
        if (result.count() == 1 && result.line(0).empty()) result.clear();
    return result;
}

} // namespace

IdList Intersect(IdList a, IdList b) { return runOperation<internal::IntersectSteps>(std::move(a), std::move(b)); }

IdList Unite(IdList a, IdList b) { return runOperation<internal::UniteSteps>(std::move(a), std::move(b)); }

IdList Subtract(IdList x, IdList y) { return runOperation<internal::SubtractSteps>(std::move(x), std::move(y)); }

IdList ComplementIntersection(IdList a, IdList b)
{
    return runOperation<internal::ComplementSteps>(std::move(a), std::move(b));
}

} // namespace morvane
