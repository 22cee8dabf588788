#include "engine/PrefixMatch.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "engine/Orders.h"
#include "engine/internal/Utf8.h"
#include "engine/internal/Walk.h"

namespace morvane {

namespace {

struct Keyed {
    std::string_view key, line;
};

// The lines with their keys, by key, then by line, both in the usual order.
std::vector<Keyed> keyed(const IdList& list, std::size_t n)
{
    std::vector<Keyed> out;
    out.reserve(list.count());
    for (std::size_t i = 0; i < list.count(); ++i) {
        const std::string_view line = list.line(i);
        out.push_back({internal::Utf8Prefix(line, n), line});
    }
    std::stable_sort(out.begin(), out.end(), [](const Keyed& a, const Keyed& b) {
        const int byKey = TotalOrder(a.key, b.key);
        return byKey != 0 ? byKey < 0 : TotalOrder(a.line, b.line) < 0;
    });
    return out;
}

// How many of a key's lines come out, and from which side, given how many lines
// hold the key on each side: what the operation's walk keeps of a line held that
// often, the side's first lines taken (X's where it holds the key).
struct Take {
    bool fromX;
    std::size_t count;
};

template <class Steps>
Take Taken(std::size_t inX, std::size_t inY)
{
    const std::size_t paired = std::min(inX, inY);
    std::size_t count = Steps::onEqual ? paired : 0;
    if (inX > inY && Steps::onLess) count += inX - inY;
    if (inY > inX && Steps::onGreater) count += inY - inX;
    if (Steps::once) count = std::min<std::size_t>(count, 1);
    return {inX > 0, count};
}

template <class Steps>
IdList match(const IdList& x, const IdList& y, std::size_t n)
{
    const std::vector<Keyed> xs = keyed(x, n), ys = keyed(y, n);
    IdList result;
    std::size_t i = 0, j = 0;
    while (i < xs.size() || j < ys.size()) {
        // The next key in order, and the runs of lines that hold it on each side.
        int order = i == xs.size() ? 1 : j == ys.size() ? -1 : TotalOrder(xs[i].key, ys[j].key);
        const std::string_view key = order <= 0 ? xs[i].key : ys[j].key;
        std::size_t endX = i, endY = j;
        if (order <= 0)
            while (endX < xs.size() && xs[endX].key == key) ++endX;
        if (order >= 0)
            while (endY < ys.size() && ys[endY].key == key) ++endY;
        const Take take = Taken<Steps>(endX - i, endY - j);
        const std::size_t first = take.fromX ? i : j;
        for (std::size_t k = 0; k < take.count; ++k) result.append((take.fromX ? xs : ys)[first + k].line);
        i = endX;
        j = endY;
    }
    result.sort();
    // As the operations that keep each line once: a result of only the empty line is empty.
    if (Steps::once && result.count() == 1 && result.line(0).empty()) result.clear();
    return result;
}

} // namespace

IdList MatchOnPrefix(SetOperation op, const IdList& x, const IdList& y, std::size_t n)
{
    if (n == 0) throw std::invalid_argument("a prefix of at least one character");
    return internal::WithSteps(op, [&](auto steps) { return match<decltype(steps)>(x, y, n); });
}

} // namespace morvane
