#include "engine/audit/ZeroTailJudgement.h"

#include <cstdint>
#include <optional>
#include <unordered_set>

#include "engine/Exception.h"
#include "engine/LineRules.h"
#include "engine/Orders.h"
#include "engine/audit/ListAudit.h"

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
    if (line.size() < 16 || line.size() > 20 || !IsDigitLine(line)) return std::nullopt;
    LongNumber n{0, IsZeroTail(line)};
    for (std::size_t i = 0; i < 15; ++i) n.head = n.head * 10 + static_cast<std::uint64_t>(line[i] - '0');
    return n;
}

// Every line of the text, the walk given up once `stop` is set.
template <class Visit>
void forEachLine(std::string_view text, const std::atomic<bool>* stop, Visit visit)
{
    std::size_t index = 0;
    ForEachLine(text, [&](std::string_view line) {
        if (stop && (++index & 0xFFFF) == 0 && stop->load(std::memory_order_relaxed)) throw Cancelled();
        visit(line);
    });
}

} // namespace

ZeroTailHeads ZeroTailsOf(std::string_view list, const std::atomic<bool>* stop)
{
    ZeroTailHeads tails;
    forEachLine(list, stop, [&](std::string_view line) {
        if (const std::optional<LongNumber> n = longNumberOf(line); n && n->zeroTail) ++tails[n->head];
    });
    return tails;
}

std::size_t ZeroTailsContradicted(const ZeroTailHeads& tails, std::string_view other, const std::atomic<bool>* stop)
{
    if (tails.empty()) return 0;
    // Each of the list's lines counted once, however often the other list holds it.
    std::unordered_set<std::uint64_t> found;
    forEachLine(other, stop, [&](std::string_view line) {
        const std::optional<LongNumber> n = longNumberOf(line);
        if (n && !n->zeroTail && tails.count(n->head) != 0) found.insert(n->head);
    });
    std::size_t contradicted = 0;
    for (const std::uint64_t head : found) contradicted += tails.at(head);
    return contradicted;
}

} // namespace morvane
