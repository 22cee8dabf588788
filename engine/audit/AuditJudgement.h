#pragma once
// Which of an audit's counts are trouble, and what about two lists keeps a set
// operation from matching what the user expects. The status bar and the command
// line both ask here, so that they never judge a list differently.

#include <cstddef>
#include <optional>
#include <string_view>

#include "engine/CheckDigits.h"
#include "engine/audit/ListAudit.h"

namespace morvane {

// The shapes a line can have, as a list's judgement groups them: 20 digits whatever
// the check digit, 19 digits, other runs of digits, text.
enum class ListShape { Digits20, Digits19, OtherDigits, Text };

std::size_t ShapeCount(const ListAudit& audit, ListShape shape) noexcept;

// The shape most lines have (20 digits on a tie); the others are the odd ones out.
ListShape MainShape(const ListAudit& audit) noexcept;

// Whether more than half of the list's non-empty lines have `shape`.
bool Mostly(const ListAudit& audit, ListShape shape) noexcept;

// Whether the list's ZeroTail lines look like a spreadsheet's rounding rather than
// genuine numbers (about 1 in 10,000 of which end in four or five zeros): some of
// them repeat, scientific notation stands beside them, or there are far more of them
// than chance gives.
bool ShowsRounding(const ListAudit& audit) noexcept;

// Whether 20-digit lines are mostly plain numbers rather than ICCIDs: as many or more
// without a right check digit than with one (one in ten passes by chance).
bool TwentyDigitsWithoutCheck(const ListAudit& audit) noexcept;

// Whether the 20-digit lines without a right check digit, among ICCIDs that mostly
// have one, look like typing errors: a small share (under 1 in 20). A real share is
// a carrier's own 20th digit, which is no check digit: genuine numbers.
bool WrongCheckDigitsAreTypos(const ListAudit& audit) noexcept;

// The categories whose lines are trouble: what keeps lines from matching as they
// seem they should. A list of one clean shape has none.
AuditCategories TroubleCategories(const ListAudit& audit) noexcept;

// --- two lists -------------------------------------------------------------------

// A list's 20-digit lines: with a right check digit, and without.
CheckDigitCounts CheckDigitsOf(const ListAudit& audit) noexcept;

// One list's 20-digit lines nearly all carry a right check digit (as completing them
// leaves them), the other's a real share do not: those can never match, and only
// cutting both lists to 19 digits matches them.
struct CheckDigitMismatch {
    bool firstRight;     // the first list is the one nearly all right
    std::size_t wrong;   // the other's 20-digit lines without a right check digit
};
std::optional<CheckDigitMismatch> FindCheckDigitMismatch(CheckDigitCounts first, CheckDigitCounts second) noexcept;

} // namespace morvane
