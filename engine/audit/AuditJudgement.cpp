#include "engine/audit/AuditJudgement.h"

#include <cmath>


namespace morvane {

std::size_t ShapeCount(const ListAudit& audit, ListShape shape) noexcept
{
    switch (shape) {
    case ListShape::Digits20: return audit.count(AuditCategory::Iccid20) + audit.count(AuditCategory::Iccid20BadCheck);
    case ListShape::Digits19: return audit.count(AuditCategory::Digits19);
    case ListShape::OtherDigits: return audit.count(AuditCategory::OtherDigits);
    case ListShape::Text: return audit.count(AuditCategory::NotDigits);
    }
    return 0;
}

ListShape MainShape(const ListAudit& audit) noexcept
{
    ListShape best = ListShape::Digits20;
    for (const ListShape shape : {ListShape::Digits19, ListShape::OtherDigits, ListShape::Text})
        if (ShapeCount(audit, shape) > ShapeCount(audit, best)) best = shape;
    return best;
}

bool Mostly(const ListAudit& audit, ListShape shape) noexcept
{
    const std::size_t nonEmpty = audit.lines - audit.count(AuditCategory::Empty);
    return nonEmpty > 0 && ShapeCount(audit, shape) * 2 > nonEmpty;
}

bool ShowsRounding(const ListAudit& audit) noexcept
{
    const std::size_t zeroTails = audit.count(AuditCategory::ZeroTail);
    if (zeroTails == 0) return false;
    if (audit.zeroTailRepeats > 0 || audit.count(AuditCategory::Scientific) > 0) return true;
    // About 1 in 10,000 genuine numbers; anything beyond a few standard deviations of
    // that (and beyond a handful, for short lists) is no longer chance.
    const double expected = static_cast<double>(audit.longNumbers) / 10'000.0;
    return static_cast<double>(zeroTails) > expected + 4.0 * std::sqrt(expected) + 3.0;
}

bool TwentyDigitsWithoutCheck(const ListAudit& audit) noexcept
{
    const std::size_t right = audit.count(AuditCategory::Iccid20), wrong = audit.count(AuditCategory::Iccid20BadCheck);
    return right + wrong > 0 && wrong >= right;
}

bool WrongCheckDigitsAreTypos(const ListAudit& audit) noexcept
{
    const std::size_t right = audit.count(AuditCategory::Iccid20), wrong = audit.count(AuditCategory::Iccid20BadCheck);
    return wrong > 0 && wrong * 20 < right + wrong;
}

AuditCategories TroubleCategories(const ListAudit& audit) noexcept
{
    AuditCategories trouble = 0;
    const auto mark = [&](AuditCategory c, bool is) {
        if (is && audit.count(c) > 0) trouble |= CategoryBit(c);
    };
    for (const AuditCategory c : {AuditCategory::Repeated, AuditCategory::Empty, AuditCategory::BlankEdged,
                                  AuditCategory::Scientific, AuditCategory::SeveralIdentifiers,
                                  AuditCategory::DigitGroups})
        mark(c, true);
    mark(AuditCategory::ZeroTail, ShowsRounding(audit));

    // Shapes: only the odd ones out, so that a list of one shape alarms no one.
    const ListShape main = MainShape(audit);
    if (TwentyDigitsWithoutCheck(audit)) {
        mark(AuditCategory::Iccid20, main != ListShape::Digits20);
        mark(AuditCategory::Iccid20BadCheck, main != ListShape::Digits20);
    } else {
        mark(AuditCategory::Iccid20, main != ListShape::Digits20);
        mark(AuditCategory::Iccid20BadCheck, main != ListShape::Digits20 || WrongCheckDigitsAreTypos(audit));
    }
    mark(AuditCategory::Digits19, main != ListShape::Digits19);
    mark(AuditCategory::OtherDigits, main != ListShape::OtherDigits);
    mark(AuditCategory::NotDigits, main != ListShape::Text);
    return trouble;
}

CheckDigitCounts CheckDigitsOf(const ListAudit& audit) noexcept
{
    return {audit.count(AuditCategory::Iccid20), audit.count(AuditCategory::Iccid20BadCheck)};
}

std::optional<CheckDigitMismatch> FindCheckDigitMismatch(CheckDigitCounts first, CheckDigitCounts second) noexcept
{
    // Nearly all right: at most 1 in 100 wrong (typing errors). A real share wrong:
    // 1 in 20 or more, far beyond typing errors.
    const auto nearlyAllRight = [](CheckDigitCounts c) { return c.right > 0 && c.wrong * 100 <= c.right + c.wrong; };
    const auto realShareWrong = [](CheckDigitCounts c) { return c.wrong > 0 && c.wrong * 20 >= c.right + c.wrong; };
    if (nearlyAllRight(first) && realShareWrong(second)) return CheckDigitMismatch{true, second.wrong};
    if (nearlyAllRight(second) && realShareWrong(first)) return CheckDigitMismatch{false, first.wrong};
    return std::nullopt;
}

} // namespace morvane
