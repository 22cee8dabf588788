#include "AuditSummary.h"

#include <algorithm>
#include <array>

#include <QStringList>

namespace morvane {

namespace {

QString number(std::size_t n)
{
    return QString::number(static_cast<qulonglong>(n));
}

// The shapes a line can have, as the summary groups them: 20 digits whatever the
// check digit, 19 digits, other runs of digits, text.
enum class Shape { Digits20, Digits19, OtherDigits, Text };

std::size_t countOf(const ListAudit& audit, Shape shape)
{
    switch (shape) {
    case Shape::Digits20:
        return audit.count(AuditCategory::Iccid20) + audit.count(AuditCategory::Iccid20BadCheck);
    case Shape::Digits19:
        return audit.count(AuditCategory::Digits19);
    case Shape::OtherDigits:
        return audit.count(AuditCategory::OtherDigits);
    case Shape::Text:
        return audit.count(AuditCategory::NotDigits);
    }
    return 0;
}

// The shape most lines have; the others are the odd ones out.
Shape mainShape(const ListAudit& audit)
{
    Shape best = Shape::Digits20;
    for (const Shape shape : {Shape::Digits19, Shape::OtherDigits, Shape::Text}) {
        if (countOf(audit, shape) > countOf(audit, best))
            best = shape;
    }
    return best;
}

// Whether more than half of the list's non-empty lines have `shape`.
bool mostly(const ListAudit& audit, Shape shape)
{
    const std::size_t nonEmpty = audit.lines - audit.count(AuditCategory::Empty);
    return nonEmpty > 0 && countOf(audit, shape) * 2 > nonEmpty;
}

} // namespace

std::vector<SummaryItem> auditSummary(const ListAudit& audit)
{
    std::vector<SummaryItem> items;
    const auto plain = [&](QString text) { items.push_back({std::move(text), std::nullopt}); };
    const auto item = [&](QString text, AuditCategory category, bool trouble) {
        items.push_back({std::move(text), trouble ? std::optional(category) : std::nullopt});
    };
    const auto troubleIfAny = [&](const QString& label, AuditCategory category) {
        if (const std::size_t n = audit.count(category))
            item(label + number(n), category, true);
    };

    plain(number(audit.lines) + QStringLiteral("行"));
    if (audit.lines == 0)
        return items;
    if (audit.repeated() > 0) {
        plain(QStringLiteral("不同") + number(audit.distinct));
        item(QStringLiteral("重复") + number(audit.repeated()), AuditCategory::Repeated, true);
    }
    troubleIfAny(QStringLiteral("空行"), AuditCategory::Empty);
    troubleIfAny(QStringLiteral("首尾空白"), AuditCategory::BlankEdged);
    troubleIfAny(QStringLiteral("科学计数"), AuditCategory::Scientific);
    troubleIfAny(QStringLiteral("15位后全零"), AuditCategory::ZeroTail);

    // Shapes: only the odd ones out are trouble, so a list of one shape alarms no one.
    const Shape main = mainShape(audit);
    const std::size_t good = audit.count(AuditCategory::Iccid20);
    const std::size_t bad = audit.count(AuditCategory::Iccid20BadCheck);
    if (bad < good) {
        // The check digit holds for most: the others are typing errors.
        item(QStringLiteral("20位ICCID ") + number(good), AuditCategory::Iccid20, main != Shape::Digits20);
        if (bad > 0)
            item(QStringLiteral("校验位错") + number(bad), AuditCategory::Iccid20BadCheck, true);
    } else if (good + bad > 0) {
        // Mostly without a check digit (one in ten passes by chance): plain 20-digit numbers.
        item(QStringLiteral("20位") + number(good + bad), AuditCategory::Iccid20BadCheck, main != Shape::Digits20);
    }
    if (const std::size_t n = countOf(audit, Shape::Digits19))
        item(QStringLiteral("19位") + number(n), AuditCategory::Digits19, main != Shape::Digits19);
    if (const std::size_t n = countOf(audit, Shape::OtherDigits)) {
        const QString label = audit.otherDigitLengths.size() == 1
                                  ? number(audit.otherDigitLengths.begin()->first) + QStringLiteral("位")
                                  : QStringLiteral("其他位数");
        item(label + number(n), AuditCategory::OtherDigits, main != Shape::OtherDigits);
    }
    if (const std::size_t n = countOf(audit, Shape::Text))
        item(QStringLiteral("非数字") + number(n), AuditCategory::NotDigits, main != Shape::Text);
    return items;
}

QString joinedSummary(const std::vector<SummaryItem>& items)
{
    QStringList texts;
    for (const SummaryItem& item : items)
        texts << item.text;
    return texts.join(QStringLiteral(" · "));
}

QString originText(std::size_t aLines, std::size_t bLines, std::size_t resultLines)
{
    return QStringLiteral("A %1 · B %2 → %3").arg(number(aLines), number(bLines), number(resultLines));
}

QString inputsWarning(const ListAudit& a, const ListAudit& b, Repeats repeats)
{
    QStringList parts;
    const auto mismatch = [&](const ListAudit& twenty, const ListAudit& nineteen, QChar longer, QChar shorter) {
        if (mostly(twenty, Shape::Digits20) && mostly(nineteen, Shape::Digits19))
            parts << QStringLiteral("%1多为20位、%2多为19位：先对%1用19位才对得上").arg(longer, shorter);
    };
    mismatch(a, b, u'A', u'B');
    mismatch(b, a, u'B', u'A');
    for (const auto& [name, audit] : {std::pair{u'A', &a}, std::pair{u'B', &b}}) {
        if (const std::size_t n = audit->count(AuditCategory::BlankEdged))
            parts << QStringLiteral("%1有%2行带首尾空白，对不上").arg(QChar(name), number(n));
    }
    if (repeats == Repeats::Counted) {
        for (const auto& [name, audit] : {std::pair{u'A', &a}, std::pair{u'B', &b}}) {
            if (const std::size_t n = audit->repeated())
                parts << QStringLiteral("%1有%2行重复，逐份计算").arg(QChar(name), number(n));
        }
    }
    if (parts.isEmpty())
        return {};
    return QStringLiteral("注意：") + parts.join(QStringLiteral("；"));
}

} // namespace morvane
