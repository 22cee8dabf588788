#pragma once
// What a list holds, counted in one pass: how many lines, how many distinct, and how
// many of each shape that makes a set operation match less than the user expects
// (repeats, blank edges, ICCIDs without or with a wrong check digit, numbers a
// spreadsheet has damaged). Nothing here changes a list.

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <string_view>

#include "engine/CheckDigits.h"
#include "engine/IdList.h"

namespace morvane {

// The categories a line is counted in. A line that is not empty is in exactly one of
// the shape categories (Iccid20 .. NotDigits) and in any number of the others.
// Scientific and ZeroTail look at the line without its blank edges; SeveralIdentifiers
// and DigitGroups are lines of text (NotDigits) that hold more than one identifier or
// one identifier in pieces (IdentifierSplit.h).
enum class AuditCategory {
    Empty,            // the empty line
    Repeated,         // byte for byte the same as an earlier line
    BlankEdged,       // begins or ends with a space, tab, U+00A0 or U+3000
    Iccid20,          // 20 ASCII digits, the last the Luhn check digit of the first 19
    Iccid20BadCheck,  // 20 ASCII digits, the last not that check digit
    Digits19,         // 19 ASCII digits: an ICCID without its check digit
    OtherDigits,      // another number of ASCII digits (1-18, 21 or more)
    NotDigits,        // anything else that is not empty
    Scientific,       // a number in scientific notation: "8.98601E+19", "8,98601E+19"
    ZeroTail,         // 16-20 digits, every digit after the 15th a 0 (a spreadsheet's rounding)
    SeveralIdentifiers,  // identifiers between separators: "8986…, 8986…" pasted as one line
    DigitGroups,      // one number in groups of digits: "8986 0012 3456 7890 1234"
};
inline constexpr std::size_t kAuditCategories = 12;

// A set of categories, one bit each.
using AuditCategories = unsigned;
constexpr AuditCategories CategoryBit(AuditCategory c) noexcept { return 1u << static_cast<unsigned>(c); }

// The categories that name a kind of NotDigits line (a zero tail among text has
// blank edges); what none of them names is otherText.
inline constexpr AuditCategories kNamedTextKinds =
    CategoryBit(AuditCategory::BlankEdged) | CategoryBit(AuditCategory::Scientific) |
    CategoryBit(AuditCategory::ZeroTail) | CategoryBit(AuditCategory::SeveralIdentifiers) |
    CategoryBit(AuditCategory::DigitGroups);

struct ListAudit {
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    std::size_t lines = 0;
    std::size_t distinct = 0;
    std::size_t repeated() const noexcept { return lines - distinct; }

    // Lines in each category, indexed by AuditCategory.
    std::array<std::size_t, kAuditCategories> counts{};
    // The index of the first line in each category; npos where there is none.
    std::array<std::size_t, kAuditCategories> first{};

    // Lines of OtherDigits by their length in digits.
    std::map<std::size_t, std::size_t> otherDigitLengths;

    // NotDigits lines of none of the kNamedTextKinds: text no other count names.
    std::size_t otherText = 0;
    // The identifiers the SeveralIdentifiers lines hold between them.
    std::size_t separatedIdentifiers = 0;
    // Lines of 16 to 20 digits (blank edges aside): the numbers a spreadsheet may round.
    std::size_t longNumbers = 0;
    // ZeroTail lines equal (blank edges aside) to an earlier one: rounding merges
    // different numbers into one. Counted among the first kZeroTailsCompared ZeroTail
    // lines only; past that many, chance explains none of them anyway.
    std::size_t zeroTailRepeats = 0;
    static constexpr std::size_t kZeroTailsCompared = 100'000;

    std::size_t count(AuditCategory c) const noexcept { return counts[static_cast<std::size_t>(c)]; }
    std::size_t firstOf(AuditCategory c) const noexcept { return first[static_cast<std::size_t>(c)]; }

    ListAudit() { first.fill(npos); }
};

// The audit of a list.
ListAudit AuditList(const IdList& list);

// The audit of a text split into lines as IdList::appendText splits it (LF, CR LF or a
// lone CR; a final line break adds no line), without building the list.
// Lists over 4 G lines and texts over 4 GB throw std::length_error. Once `*stop` is
// set (it is read every 65,536 lines) the audit throws Cancelled: its text has changed.
ListAudit AuditText(std::string_view text, const std::atomic<bool>* stop = nullptr);

// The categories of one line, as a bit set over AuditCategory, Repeated left out
// (it depends on the lines before).
unsigned LineCategories(std::string_view line) noexcept;
// Of a line of digits: 16 to 20 of them, all after the 15th a 0, what a spreadsheet
// leaves of a long number (ZeroTail).
bool IsZeroTail(std::string_view digits) noexcept;

// The index of the first line at or after `from` in category `c`, npos if none.
// For Repeated: the first line at or after `from` equal to some earlier line.
std::size_t FindInCategory(const IdList& list, AuditCategory c, std::size_t from);
std::size_t FindInCategory(std::string_view text, AuditCategory c, std::size_t from);
// As FindInCategory, for a line in any of the categories of `cs` and in none of
// `except` (Repeated aside).
std::size_t FindInCategories(std::string_view text, AuditCategories cs, std::size_t from,
                             AuditCategories except = 0);

// Every line of the text in category `c`, in order: visit(index, line).
void ForEachInCategory(std::string_view text, AuditCategory c,
                       const std::function<void(std::size_t, std::string_view)>& visit);

// A list's 20-digit lines by their check digit, as the audit counts them: for a list
// already held (a streamed list counts them as it keys its lines).
CheckDigitCounts CheckDigitsOf(const IdList& list) noexcept;

} // namespace morvane
