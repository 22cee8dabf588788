#include "ZeroTails.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "LineRules.h"
#include "ListAudit.h"

namespace morvane {

namespace {

constexpr std::size_t kKept = 15;   // the digits a spreadsheet keeps

// Calls `visit` with each line of `text`, without its break.
template <class Visit>
void forEachLine(std::string_view text, Visit visit)
{
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = FindBreak(text, at);
        visit(text.substr(at, end - at));
        at = end < text.size() ? PastBreak(text, end) : end;
    }
}

// The first 15 digits of a line of 16 to 20 ASCII digits, as a number; whether its
// digits after the 15th are all 0. False if the line is no such number.
bool longNumber(std::string_view line, std::uint64_t& head, bool& zeroTail) noexcept
{
    if (line.size() <= kKept || line.size() > 20)
        return false;
    head = 0;
    zeroTail = true;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (!IsAsciiDigit(line[i]))
            return false;
        if (i < kKept)
            head = head * 10 + static_cast<std::uint64_t>(line[i] - '0');
        else
            zeroTail = zeroTail && line[i] == '0';
    }
    return true;
}

} // namespace

std::size_t ZeroTailsCutAgainst(std::string_view list, std::string_view other)
{
    // The heads of the list's zero tails, one for each such line.
    std::vector<std::uint64_t> heads;
    forEachLine(list, [&](std::string_view line) {
        std::uint64_t head;
        bool zeroTail;
        if (longNumber(TrimBlanks(line), head, zeroTail) && zeroTail)
            heads.push_back(head);
    });
    if (heads.empty())
        return 0;
    std::vector<std::uint64_t> distinct = heads;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    std::vector<bool> found(distinct.size());
    forEachLine(other, [&](std::string_view line) {
        std::uint64_t head;
        bool zeroTail;
        if (!longNumber(TrimBlanks(line), head, zeroTail) || zeroTail)
            return;
        const auto at = std::lower_bound(distinct.begin(), distinct.end(), head);
        if (at != distinct.end() && *at == head)
            found[static_cast<std::size_t>(at - distinct.begin())] = true;
    });
    return static_cast<std::size_t>(std::count_if(heads.begin(), heads.end(), [&](std::uint64_t head) {
        return found[static_cast<std::size_t>(std::lower_bound(distinct.begin(), distinct.end(), head) - distinct.begin())];
    }));
}

} // namespace morvane
