#pragma once
// Whether a list's zero tails were cut by a spreadsheet, judged against the other list.
// A number whose digits after the 15th are all 0 may be a spreadsheet's rounding, or a
// genuine card (about 1 in 10,000 cards ends in four zeros): on its own it only "may
// be" damaged. It surely is when the other list holds the same first 15 digits with
// another tail: the same card, its end lost.

#include <cstddef>
#include <string_view>

namespace morvane {

// The ZeroTail lines of `list` (16-20 digits, blank edges aside, every digit after
// the 15th a 0; ListAudit.h) whose first 15 digits `other` holds in a line of 16-20
// digits not all 0 after the 15th. Texts split into lines as the audit splits them.
std::size_t ZeroTailsContradicted(std::string_view list, std::string_view other);

} // namespace morvane
