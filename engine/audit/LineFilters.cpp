#include "engine/audit/LineFilters.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "engine/internal/LineSet.h"
#include "engine/LineRules.h"
#include "engine/internal/Utf8.h"

namespace morvane {

std::size_t TrimLine(std::string_view line, char* out) noexcept
{
    const std::string_view kept = TrimBlanks(line);
    if (kept.size() == line.size()) return kLineKept;
    if (!kept.empty()) std::memcpy(out, kept.data(), kept.size());
    return kept.size();
}

namespace {

// Each distinct key once, by its first line; `keyOf` makes a line's key.
template <class KeyOf>
IdList firstOfEach(const IdList& list, KeyOf keyOf)
{
    if (list.count() >= std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("list too long to find its distinct lines");
    IdList out;
    out.reserve(list.count(), list.bufferBytes());
    auto resolve = [&list, &keyOf](std::uint32_t ref) { return keyOf(list.line(ref)); };
    internal::DistinctWalk walk(list.count(), resolve);
    auto onLine = [&](std::size_t index, bool isNew) {
        if (isNew) out.append(list.line(index));
        return true;
    };
    for (std::size_t i = 0, n = list.count(); i < n; ++i)
        walk.add(keyOf(list.line(i)), static_cast<std::uint32_t>(i), i, onLine);
    walk.finish(onLine);
    return out;
}

} // namespace

IdList FirstOfEachLine(const IdList& list)
{
    return firstOfEach(list, [](std::string_view line) { return line; });
}

IdList FirstOfEachKey(const IdList& list, std::size_t chars)
{
    return firstOfEach(list, [chars](std::string_view line) { return internal::Utf8Prefix(line, chars); });
}

} // namespace morvane
