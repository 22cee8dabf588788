#pragma once
// Whether a list's zero tails were cut by a spreadsheet, told from the other list: a
// spreadsheet keeps 15 significant digits, so "898601123456789" + "00000" stands for
// a number whose last five digits are gone. Where the other list holds the same first
// 15 digits with another tail, that number is most likely the one that was cut; a
// zero tail that nothing else explains may be a batch's first card.

#include <cstddef>
#include <string_view>

namespace morvane {

// Of the ZeroTail lines of `list` (ListAudit.h: 16 to 20 digits, blank edges aside,
// every digit after the 15th a 0), how many have their first 15 digits in a line of
// `other` of 16 to 20 digits whose digits after the 15th are not all 0. Lines end in
// LF, CR LF or a lone CR. Walks `other` only where `list` holds a zero tail.
std::size_t ZeroTailsCutAgainst(std::string_view list, std::string_view other);

} // namespace morvane
