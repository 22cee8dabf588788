#include "engine/audit/ListAudit.h"

#include "engine/internal/Bytes8.h"
#include "engine/Exception.h"
#include "engine/IdentifierSplit.h"
#include "engine/LineRules.h"
#include "engine/internal/LineSet.h"
#include "engine/internal/Luhn.h"
#include "engine/Orders.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <unordered_set>
#include <vector>

namespace morvane {

namespace {

using internal::DistinctWalk;

constexpr unsigned bitOf(AuditCategory c) noexcept { return CategoryBit(c); }

using internal::kOnes;
using internal::kZeros;

// The categories of a line of 19 or 20 bytes that are all digits, else 0: the shape
// of nearly every line of an ICCID list, read a word at a time.
unsigned iccidCategories(std::string_view line) noexcept
{
    // The last 3 or 4 bytes come from a load of the last eight, shifted down and topped
    // up with '0': loads of a fixed size, no store to forward.
    const std::size_t tail = line.size() - 16;
    std::uint64_t w0, w1, last;
    std::memcpy(&w0, line.data(), 8);
    std::memcpy(&w1, line.data() + 8, 8);
    std::memcpy(&last, line.data() + line.size() - 8, 8);
    const std::uint64_t w2 = last >> (8 * (8 - tail)) | kZeros << (8 * tail);
    if (!internal::AllDigits8(w0) || !internal::AllDigits8(w1) || !internal::AllDigits8(w2)) return 0;
    unsigned cats;
    if (line.size() == 19) {
        cats = bitOf(AuditCategory::Digits19);
    } else {
        const std::uint64_t payload = (w2 & 0xFFFFFF) | (kZeros & ~std::uint64_t{0xFFFFFF});
        cats = bitOf(internal::LuhnDigitOfWords(w0, w1, payload) == line[19] ? AuditCategory::Iccid20 : AuditCategory::Iccid20BadCheck);
    }
    if (w1 >> 56 == '0' && w2 == kZeros) cats |= bitOf(AuditCategory::ZeroTail);   // all 0 from the 16th on
    return cats;
}

// --- walking a list or a text -------------------------------------------------------

constexpr std::size_t kMaxRef = std::numeric_limits<std::uint32_t>::max() - 1;

// Calls visit(line, ref) for each line of the list, ref being its index.
struct ListLines {
    const IdList& list;

    std::size_t sizeHint() const noexcept { return list.count(); }
    void checkLimits() const
    {
        if (list.count() > kMaxRef) throw std::length_error("list too long to audit");
    }
    auto resolver() const
    {
        return [this](std::uint32_t ref) { return list.line(ref); };
    }
    template <class Visit>
    void each(Visit&& visit) const
    {
        for (std::size_t i = 0, n = list.count(); i < n; ++i)
            if (!visit(list.line(i), static_cast<std::uint32_t>(i))) return;
    }
};

// Calls visit(line, ref) for each line of the text, ref being its starting offset.
struct TextLines {
    std::string_view text;

    std::size_t sizeHint() const noexcept
    {
        // About right for ICCID lists; the table grows if the lines are shorter.
        return text.size() / 21 + 16;
    }
    void checkLimits() const
    {
        if (text.size() > kMaxRef) throw std::length_error("text too long to audit");
    }
    auto resolver() const
    {
        return [this](std::uint32_t ref) { return text.substr(ref, FindBreak(text, ref) - ref); };
    }
    template <class Visit>
    void each(Visit&& visit) const
    {
        ForEachLine(text, [&](std::string_view line) {
            return visit(line, static_cast<std::uint32_t>(line.data() - text.data()));
        });
    }
};

constexpr unsigned kLongShapes =
    bitOf(AuditCategory::Iccid20) | bitOf(AuditCategory::Iccid20BadCheck) | bitOf(AuditCategory::Digits19);

// Whether the line is a number of 16 to 20 digits once its blank edges are gone.
bool isLongNumber(std::string_view line, unsigned categories) noexcept
{
    if (categories & kLongShapes) return true;
    if (categories & bitOf(AuditCategory::OtherDigits)) return line.size() >= 16 && line.size() <= 18;
    if (!(categories & bitOf(AuditCategory::BlankEdged))) return false;
    const std::string_view core = TrimBlanks(line);
    return core.size() >= 16 && core.size() <= 20 && IsDigitLine(core);
}

template <class Lines>
ListAudit audit(const Lines& lines, const std::atomic<bool>* stop)
{
    lines.checkLimits();
    ListAudit a;
    std::size_t digitLengths[64] = {};
    std::unordered_set<std::string_view> zeroTails;
    auto onLine = [&](std::size_t index, bool isNew) {
        if (isNew) {
            ++a.distinct;
        } else {
            ++a.counts[static_cast<std::size_t>(AuditCategory::Repeated)];
            auto& first = a.first[static_cast<std::size_t>(AuditCategory::Repeated)];
            if (first == ListAudit::npos) first = index;
        }
        return true;
    };
    DistinctWalk walk(lines.sizeHint(), lines.resolver());
    std::size_t index = 0;
    lines.each([&](std::string_view line, std::uint32_t ref) {
        if (stop && (index & 0xFFFF) == 0 && stop->load(std::memory_order_relaxed)) throw Cancelled();
        const unsigned categories = LineCategories(line);
        for (unsigned cats = categories; cats; cats &= cats - 1) {
            const auto c = static_cast<std::size_t>(__builtin_ctz(cats));
            ++a.counts[c];
            if (a.first[c] == ListAudit::npos) a.first[c] = index;
        }
        if (categories & bitOf(AuditCategory::OtherDigits)) {
            if (line.size() < 64) ++digitLengths[line.size()];
            else ++a.otherDigitLengths[line.size()];
        }
        if (categories & ~(kLongShapes | bitOf(AuditCategory::Empty))) {   // the rare kinds
            if (isLongNumber(line, categories)) ++a.longNumbers;
            if ((categories & bitOf(AuditCategory::NotDigits)) && !(categories & kNamedTextKinds)) ++a.otherText;
            if (categories & bitOf(AuditCategory::SeveralIdentifiers)) a.separatedIdentifiers += SeparatedIdentifiers(line);
            if ((categories & bitOf(AuditCategory::ZeroTail)) && zeroTails.size() < ListAudit::kZeroTailsCompared &&
                !zeroTails.insert(TrimBlanks(line)).second)
                ++a.zeroTailRepeats;
        } else if (categories & kLongShapes) {
            ++a.longNumbers;
        }
        walk.add(line, ref, index, onLine);
        ++index;
        return true;
    });
    walk.finish(onLine);
    a.lines = index;
    for (std::size_t len = 0; len < 64; ++len)
        if (digitLengths[len]) a.otherDigitLengths[len] = digitLengths[len];
    return a;
}

// The first line at or after `from` in any of `cs` and none of `except`, Repeated aside.
template <class Lines>
std::size_t findShaped(const Lines& lines, AuditCategories cs, std::size_t from, AuditCategories except = 0)
{
    std::size_t found = ListAudit::npos, index = 0;
    lines.each([&](std::string_view line, std::uint32_t) {
        const unsigned categories = index >= from ? LineCategories(line) : 0;
        if ((categories & cs) && !(categories & except)) {
            found = index;
            return false;
        }
        ++index;
        return true;
    });
    return found;
}

template <class Lines>
std::size_t find(const Lines& lines, AuditCategory c, std::size_t from)
{
    if (c != AuditCategory::Repeated) return findShaped(lines, bitOf(c), from);
    std::size_t found = ListAudit::npos, index = 0;
    lines.checkLimits();
    auto onLine = [&](std::size_t i, bool isNew) {
        if (i >= from && !isNew) {
            found = i;
            return false;
        }
        return true;
    };
    DistinctWalk walk(lines.sizeHint(), lines.resolver());
    lines.each([&](std::string_view line, std::uint32_t ref) { return walk.add(line, ref, index++, onLine); });
    if (found == ListAudit::npos) walk.finish(onLine);
    return found;
}

} // namespace

bool IsZeroTail(std::string_view digits) noexcept
{
    if (digits.size() < 16 || digits.size() > 20) return false;
    for (std::size_t i = 15; i < digits.size(); ++i)
        if (digits[i] != '0') return false;
    return true;
}

unsigned LineCategories(std::string_view line) noexcept
{
    if (line.empty()) return bitOf(AuditCategory::Empty);
    if (line.size() == 19 || line.size() == 20) {
        if (const unsigned cats = iccidCategories(line)) return cats;
    } else if (IsDigitLine(line)) {
        return bitOf(AuditCategory::OtherDigits) | (IsZeroTail(line) ? bitOf(AuditCategory::ZeroTail) : 0);
    }
    unsigned cats = bitOf(AuditCategory::NotDigits);
    const std::string_view core = TrimBlanks(line);
    if (core.size() != line.size()) cats |= bitOf(AuditCategory::BlankEdged);
    if (HoldsSeveralIdentifiers(line)) cats |= bitOf(AuditCategory::SeveralIdentifiers);
    else if (IsDigitGroups(line)) cats |= bitOf(AuditCategory::DigitGroups);
    if (IsScientific(core)) cats |= bitOf(AuditCategory::Scientific);
    if (IsZeroTail(core) && IsDigitLine(core)) cats |= bitOf(AuditCategory::ZeroTail);
    return cats;
}

CheckDigitCounts CheckDigitsOf(const IdList& list) noexcept
{
    CheckDigitCounts counts;
    for (std::size_t i = 0, n = list.count(); i < n; ++i) {
        const std::string_view line = list.line(i);
        if (line.size() != 20) continue;
        const unsigned cats = iccidCategories(line);
        counts.right += (cats & bitOf(AuditCategory::Iccid20)) != 0;
        counts.wrong += (cats & bitOf(AuditCategory::Iccid20BadCheck)) != 0;
    }
    return counts;
}

ListAudit AuditList(const IdList& list) { return audit(ListLines{list}, nullptr); }

ListAudit AuditText(std::string_view text, const std::atomic<bool>* stop) { return audit(TextLines{text}, stop); }

std::size_t FindInCategory(const IdList& list, AuditCategory c, std::size_t from)
{
    return find(ListLines{list}, c, from);
}

std::size_t FindInCategory(std::string_view text, AuditCategory c, std::size_t from)
{
    return find(TextLines{text}, c, from);
}

std::size_t FindInCategories(std::string_view text, AuditCategories cs, std::size_t from, AuditCategories except)
{
    std::size_t found = ListAudit::npos;
    if (cs & bitOf(AuditCategory::Repeated)) found = find(TextLines{text}, AuditCategory::Repeated, from);
    if (const AuditCategories shaped = cs & ~bitOf(AuditCategory::Repeated))
        found = std::min(found, findShaped(TextLines{text}, shaped, from, except));
    return found;
}

void ForEachInCategory(std::string_view text, AuditCategory c,
                       const std::function<void(std::size_t, std::string_view)>& visit)
{
    const TextLines lines{text};
    std::size_t index = 0;
    if (c != AuditCategory::Repeated) {
        lines.each([&](std::string_view line, std::uint32_t) {
            if (LineCategories(line) & bitOf(c)) visit(index, line);
            ++index;
            return true;
        });
        return;
    }
    // Which lines repeat an earlier one is known only once the walk has seen them.
    lines.checkLimits();
    std::vector<std::size_t> repeats;
    auto onLine = [&](std::size_t i, bool isNew) {
        if (!isNew) repeats.push_back(i);
        return true;
    };
    DistinctWalk walk(lines.sizeHint(), lines.resolver());
    lines.each([&](std::string_view line, std::uint32_t ref) { return walk.add(line, ref, index++, onLine); });
    walk.finish(onLine);
    std::size_t next = 0;
    index = 0;
    lines.each([&](std::string_view line, std::uint32_t) {
        if (next == repeats.size()) return false;
        if (repeats[next] == index) {
            visit(index, line);
            ++next;
        }
        ++index;
        return true;
    });
}

} // namespace morvane
