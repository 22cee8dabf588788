#pragma once
// A list's 20-digit lines, by their check digit: the counts that tell whether two
// lists' ICCIDs can match at all (audit/AuditJudgement.h judges them). The keying
// pass of a streamed list counts them (StreamedList::countCheckDigits), the audit too.

#include <cstddef>

namespace morvane {

// Lines of 20 ASCII digits whose last is the Luhn digit of the first 19, and the others.
struct CheckDigitCounts {
    std::size_t right = 0, wrong = 0;
};

} // namespace morvane
