#pragma once
// The ICU collator behind CollationOrder, its sort keys, and what it does with digits.

#include <string>
#include <string_view>

struct UCollator;

namespace morvane::internal {

// The ICU locale id for a POSIX locale value such as "de_DE.UTF-8@euro": language
// and country only; "" (ICU's root) for "C", "POSIX", an empty value or anything unusable.
std::string IcuLocaleFromPosix(std::string_view posix);

// The locale value the environment names for collation: LC_ALL, then LC_COLLATE,
// then LANG, the first one set and non-empty; else the system's own setting where it
// has one apart from the environment (Windows); "" when there is none.
std::string PosixCollationLocale();

// The collator of the environment's locale at secondary strength, built at first use.
const UCollator* Collator();

// Whether that collator is built already (asking for it would not wait).
bool CollatorBuilt() noexcept;

// The ICU locale id of that collator, and forgetting it (see ReloadCollationLocale).
std::string CollatorLocale();
void ForgetCollator();

// The collator's verdict on two UTF-8 lines: -1, 0 or +1 (no digit shortcut).
int Collate(std::string_view a, std::string_view b);

// Collate, with ByteOrder deciding between lines it holds equal: the total order for
// any pair of lines that are not both digit lines.
int CollateThenBytes(std::string_view a, std::string_view b);

// Appends the secondary-strength sort key of a UTF-8 line to `out`. Comparing two
// keys as byte strings (shorter prefix first) gives CollationOrder of their lines.
void AppendSortKey(std::string_view line, std::string& out);

// True when the collator weighs an ASCII digit between ASCII characters on its own:
// each digit one collation element, primary weights rising from 0 to 9, and no
// contraction, expansion or context rule that could take in such a digit. Then two
// lines head + d1 + tail and head + d2 + tail, head and tail ASCII, d1 and d2 digit
// strings of one length, have the same collation elements up to the first digit
// where d1 and d2 differ, and there their primary weights differ as the digits do:
// the lines order as d1 and d2, whatever head and tail hold.
bool DigitsCollateAlone();

} // namespace morvane::internal
