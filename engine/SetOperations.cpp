#include "SetOperations.h"

#include "LineSort.h"
#include "ListForm.h"
#include "RadixSort.h"
#include "Walk.h"

namespace morvane {

namespace {

// Sorts both lists, walks them with the operation's table, and gives the result.
// Lists that take a key form are sorted and walked as keys, freed as soon as they
// are keyed; others are sorted and walked as lines.
template <class Steps>
IdList runOperation(IdList a, IdList b)
{
    IdList result;
    const IdList* lists[] = {&a, &b};
    detail::KeyedLists keyed;
    if (keyed.read(lists)) {
        a.clear();
        b.clear();
        keyed.visit([&](auto& keys, const auto& codec) {
            detail::RadixSort(keys[0].data(), keys[0].size());
            detail::RadixSort(keys[1].data(), keys[1].size());
            const auto out = detail::WalkKeys<Steps>(keys[0], keys[1]);
            keys.clear();
            detail::AppendLines(result, out, codec);
        });
    } else {
        a.sort();
        b.sort();
        detail::WalkLines<Steps>(a, b, result);
    }
    // What RemoveRepeats does beyond the walk's removal of repeats: a result that is
    // only the empty line is empty.
    if constexpr (Steps::once)
        if (result.count() == 1 && result.line(0).empty()) result.clear();
    return result;
}

} // namespace

IdList Intersect(IdList a, IdList b) { return runOperation<detail::IntersectSteps>(std::move(a), std::move(b)); }

IdList Unite(IdList a, IdList b) { return runOperation<detail::UniteSteps>(std::move(a), std::move(b)); }

IdList Subtract(IdList x, IdList y) { return runOperation<detail::SubtractSteps>(std::move(x), std::move(y)); }

IdList ComplementIntersection(IdList a, IdList b)
{
    return runOperation<detail::ComplementSteps>(std::move(a), std::move(b));
}

} // namespace morvane
