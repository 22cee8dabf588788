#pragma once
// Set operations that match lines on their first N characters while every line keeps
// its whole text: 19-digit numbers against 20-digit ones, with each side's own lines
// coming back. Not one of the four operations: a further command beside them.
//
// A key (a line's first N characters, the whole line if it is shorter) counts as a
// line would in the four operations (multisets). The lines out are whole lines of the
// inputs: of x for a difference; for the others, of x where both lists hold the key,
// else of the list that does; among a key's lines, the first ones in the usual order
// (TotalOrder). The result is in the usual order.

#include <cstddef>

#include "engine/IdList.h"
#include "engine/SetOperations.h"

namespace morvane {

// `op` on x and y matched on the first `n` characters (n >= 1); Subtract is x minus y.
IdList MatchOnPrefix(SetOperation op, const IdList& x, const IdList& y, std::size_t n);

} // namespace morvane
