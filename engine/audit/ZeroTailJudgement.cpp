#include "engine/audit/ZeroTailJudgement.h"

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "engine/LineRules.h"

namespace morvane {

namespace {

struct LongNumber {
    std::uint64_t head;   // the first 15 digits
    bool zeroTail;        // every digit after them a 0
};

// A line of 16-20 ASCII digits (blank edges aside), by its first 15 and its tail.
std::optional<LongNumber> longNumberOf(std::string_view line)
{
    line = TrimBlanks(line);
    if (line.size() < 16 || line.size() > 20) return std::nullopt;
    LongNumber n{0, true};
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c < '0' || c > '9') return std::nullopt;
        if (i < 15)
            n.head = n.head * 10 + static_cast<std::uint64_t>(c - '0');
        else if (c != '0')
            n.zeroTail = false;
    }
    return n;
}

} // namespace

std::size_t ZeroTailsContradicted(std::string_view list, std::string_view other)
{
    // The list's zero tails by their first 15 digits, with how many lines have each.
    std::unordered_map<std::uint64_t, std::size_t> tails;
    ForEachLine(list, [&](std::string_view line) {
        if (const std::optional<LongNumber> n = longNumberOf(line); n && n->zeroTail) ++tails[n->head];
    });
    if (tails.empty()) return 0;
    std::size_t contradicted = 0;
    ForEachLine(other, [&](std::string_view line) {
        const std::optional<LongNumber> n = longNumberOf(line);
        if (!n || n->zeroTail) return;
        const auto found = tails.find(n->head);
        if (found == tails.end()) return;
        contradicted += found->second;
        tails.erase(found);   // each of the list's lines counted once
    });
    return contradicted;
}

} // namespace morvane
