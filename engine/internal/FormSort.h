#pragma once
// A whole list sorted the way the operations hold it (ListForm.h): each shape's lines
// as keys, radix sorted; wide digit lines as keys; the rest as text (LineSort.h); the
// parts merged (ResultRuns.h). What IdList::sort takes, below the set operations.

#include "engine/IdList.h"

namespace morvane::internal {

// The list's lines, repeats kept, in the one total order.
IdList SortedByForm(const IdList& list);

} // namespace morvane::internal
