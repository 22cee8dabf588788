#pragma once
// Whether a list's zero tails were cut by a spreadsheet, judged against the other list.
// A number whose digits after the 15th are all 0 may be a spreadsheet's rounding, or a
// genuine card (about 1 in 10,000 cards ends in four zeros): on its own it only "may
// be" damaged. It surely is when the other list holds the same first 15 digits with
// another tail: the same card, its end lost.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace morvane {

// A list's zero tails by their first 15 digits, with how many lines have each.
using ZeroTailHeads = std::unordered_map<std::uint64_t, std::size_t>;

// The ZeroTail lines of `list` (16-20 digits, blank edges aside, every digit after
// the 15th a 0; ListAudit.h). Texts split into lines as the audit splits them. Once
// `stop` is set, throws Cancelled (Exception.h).
ZeroTailHeads ZeroTailsOf(std::string_view list, const std::atomic<bool>* stop = nullptr);

// How many of the lines `tails` stands for `other` contradicts: it holds their first
// 15 digits in a line of 16-20 digits not all 0 after the 15th. Apart from ZeroTailsOf
// so that the two lists may be read at different times, each by itself.
std::size_t ZeroTailsContradicted(const ZeroTailHeads& tails, std::string_view other,
                                  const std::atomic<bool>* stop = nullptr);

inline std::size_t ZeroTailsContradicted(std::string_view list, std::string_view other)
{
    const ZeroTailHeads tails = ZeroTailsOf(list);
    return tails.empty() ? 0 : ZeroTailsContradicted(tails, other);
}

} // namespace morvane
