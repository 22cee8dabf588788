/*
 * Turns a ListAudit into the wording of the status bar: a row of SummaryItem entries, some of
 * which select their lines when clicked, and advice on two input lists that may have matched less
 * than expected. The functions keep no state; counts and judgements come in through the audits,
 * and only text, category masks and flags go out. AuditStatus lays the items out in the order
 * given here, so that order is also the order on screen, and what stands last is cut off first in
 * a narrow window.
 */
#include "Unit1/AuditSummary.h"

#include <utility>

#include <QStringList>

#include "engine/AuditJudgement.h"

namespace morvane {

namespace {

QString number(std::size_t n)
{
    // The cast names one overload of QString::number whatever integer type std::size_t is on the
    // platform.
    return QString::number(static_cast<qulonglong>(n));
}

// What a click on a trouble item does, said at the end of its tool tip.
const QString kClickHint = QStringLiteral("；点击依次选中这些行，到末尾后从头再来。");

} // namespace

// The order is fixed: the count, repeats, text kinds, digit shapes, then remaining text. An item
// whose count is zero is mostly left out, so a plain list yields a short row.
std::vector<SummaryItem> auditSummary(const ListAudit& audit)
{
    const AuditCategories trouble = TroubleCategories(audit);
    std::vector<SummaryItem> items;
    // Tips are passed in without closing punctuation: a plain item gets a full stop here, a
    // trouble item gets the click hint instead.
    const auto plain = [&](QString text, const QString& tip) {
        items.push_back({std::move(text), std::nullopt, 0, tip + QStringLiteral("。")});
    };
    // An item for the lines of `visits`, named by `category`: trouble if the judgement
    // says so of any of them.
    const auto item = [&](QString text, AuditCategory category, AuditCategories visits, const QString& tip) {
        // One shared bit is enough. An item that visits two categories becomes clickable when
        // either is judged trouble, and the click then goes through the lines of both.
        if (trouble & visits)
            items.push_back({std::move(text), category, visits, tip + kClickHint});
        else
            items.push_back({std::move(text), std::nullopt, 0, tip + QStringLiteral("。")});
    };
    const auto ifAny = [&](const QString& label, AuditCategory category, const QString& tip) {
        if (const std::size_t n = audit.count(category))
            item(label + u' ' + number(n), category, CategoryBit(category), tip);
    };

    // The count has to stay first: AuditStatus::refresh overwrites the front item with the origin
    // of a result, and the warning is placed right after it.
    items.push_back(countItem(audit.lines));
    if (audit.lines == 0)
        return items;
    if (audit.repeated() > 0) {
        plain(QStringLiteral("去重后 ") + number(audit.distinct),
              QStringLiteral("去掉重复的行之后剩下的个数，也就是有多少个互不相同的行"));
        item(QStringLiteral("重复 ") + number(audit.repeated()), AuditCategory::Repeated,
             CategoryBit(AuditCategory::Repeated),
             QStringLiteral("与前面某一行一字不差的行：交集和差集把每一份都单独计数"));
    }
    ifAny(QStringLiteral("空行"), AuditCategory::Empty, QStringLiteral("空行也算一行，会参加比较"));
    ifAny(QStringLiteral("首尾空白"), AuditCategory::BlankEdged,
          QStringLiteral("开头或结尾带空格、制表符或全角空格的行，与不带空白的同一号码对不上，可用 [去除] 一步去掉"));
    ifAny(QStringLiteral("科学计数"), AuditCategory::Scientific,
          QStringLiteral("电子表格把长号码写成“8.98601E+19”这样的科学计数，原来的号码已经丢了，只能从源头重新导出"));
    // The tip hangs on the same bit that makes the item clickable, so the explanation of lost
    // digits never appears on a plain label.
    ifAny(QStringLiteral("15位后全零"), AuditCategory::ZeroTail,
          (trouble & CategoryBit(AuditCategory::ZeroTail))
              ? QStringLiteral("第15位以后全是0的号码，又有重复、科学计数或多得不像巧合：电子表格只保留15位有效数字，"
                               "把号码舍入了，原来的号码已经丢了")
              : QStringLiteral("第15位以后全是0的号码：真实号码约每一万个就有一个这样（如一批卡的起始号），"
                               "这份列表里看不出电子表格舍入的迹象"));
    if (const std::size_t n = audit.count(AuditCategory::SeveralIdentifiers))
        item(QStringLiteral("含多个号码 %1（共 %2 个号码）").arg(number(n), number(audit.separatedIdentifiers)),
             AuditCategory::SeveralIdentifiers, CategoryBit(AuditCategory::SeveralIdentifiers),
             QStringLiteral("一行里有用逗号、分号、顿号、竖线或制表符隔开的几个号码，整行与任何号码都对不上，"
                            "可用 [拆分] 一步把每个号码放到单独一行"));
    ifAny(QStringLiteral("数字分组"), AuditCategory::DigitGroups,
          QStringLiteral("像卡套上印的那样分组书写的号码（如“8986 0012 3456 7890 1234”），带着空格就对不上，"
                         "可用 [合并] 一步去掉组间的空格"));

    // Shapes.
    const std::size_t good = audit.count(AuditCategory::Iccid20);
    const std::size_t bad = audit.count(AuditCategory::Iccid20BadCheck);
    // Good and bad check digits are shown apart only where the check digit means something for the
    // list. With 10 good and 90 bad, a list judged to be without check digits shows a single "20位
    // 100"; otherwise it shows 10 and 90 as two items, the second worded by whether the wrong
    // digits look like typos.
    if (!TwentyDigitsWithoutCheck(audit)) {
        if (good > 0)
            item(QStringLiteral("20位ICCID ") + number(good), AuditCategory::Iccid20, CategoryBit(AuditCategory::Iccid20),
                 QStringLiteral("末位是正确校验位的20位号码，即完整的ICCID"));
        if (bad > 0 && WrongCheckDigitsAreTypos(audit))
            item(QStringLiteral("校验位错 ") + number(bad), AuditCategory::Iccid20BadCheck,
                 CategoryBit(AuditCategory::Iccid20BadCheck),
                 QStringLiteral("末位不是正确校验位的20位号码，在多数校验位正确的列表里多半是录入错误"));
        else if (bad > 0)
            item(QStringLiteral("末位非校验位 ") + number(bad), AuditCategory::Iccid20BadCheck,
                 CategoryBit(AuditCategory::Iccid20BadCheck),
                 QStringLiteral("第20位不是校验位的号码（有些运营商的卡号如此），用20位补出的号码与它们对不上，"
                                "两边都截成19位才对得上"));
    } else {
        // Mostly without a check digit (one in ten passes by chance): plain 20-digit numbers.
        item(QStringLiteral("20位 ") + number(good + bad), AuditCategory::Iccid20BadCheck,
             CategoryBit(AuditCategory::Iccid20) | CategoryBit(AuditCategory::Iccid20BadCheck),
             QStringLiteral("20位号码，多数末位不是校验位（有些运营商的卡号第20位不是校验位）"));
    }
    ifAny(QStringLiteral("19位"), AuditCategory::Digits19, QStringLiteral("19位号码，即不带校验位的ICCID"));
    // If all these lines share one length, the label names it: only 18-digit lines give "18位",
    // while 17 and 18 together give "其他位数".
    if (const std::size_t n = ShapeCount(audit, ListShape::OtherDigits)) {
        const QString label = audit.otherDigitLengths.size() == 1
                                  ? number(audit.otherDigitLengths.begin()->first) + QStringLiteral("位")
                                  : QStringLiteral("其他位数");
        item(label + u' ' + number(n), AuditCategory::OtherDigits, CategoryBit(AuditCategory::OtherDigits),
             QStringLiteral("既不是19位也不是20位的纯数字行，与ICCID对不上"));
    }
    // Text that an item above counts already is not counted again, nor visited.
    if (audit.otherText > 0) {
        item(QStringLiteral("非数字 ") + number(audit.otherText), AuditCategory::NotDigits,
             CategoryBit(AuditCategory::NotDigits),
             QStringLiteral("含有数字以外字符、又不在前面各项里的行，如表头、带字母的号码"));
        // This must directly follow the call above, since it changes the item just added. The mask
        // makes a click skip lines that belong to a named text kind, so the visited lines agree
        // with the smaller count shown.
        items.back().passesBy = kNamedTextKinds;
    }
    return items;
}

// The result heads the bar's tool tip, and AuditStatus::summaryShown reads it back as the first
// line, so no item text may contain a line break.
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

// Needs the line count alone, so the bar can show it while the audit is still pending.
SummaryItem countItem(std::size_t lines)
{
    return {number(lines) + QStringLiteral("个"), std::nullopt, 0, QStringLiteral("列表的个数：每行算一个，末尾的空行不算。")};
}

// For A and B the caller passes the counts noted when the operation ran; the result's count is its
// current one, so editing the result changes only the number after the arrow.
SummaryItem originItem(std::size_t aLines, std::size_t bLines, std::size_t resultLines)
{
    return {originText(aLines, bLines, resultLines), std::nullopt, 0,
            QStringLiteral("A、B 参加运算时各有多少个，结果有多少个。")};
}

// Each finding adds its own part, and several can hold at once. Blanks are reported under either
// way of matching, because a leading blank also takes up one of the first 19 characters compared.
InputsAdvice inputsAdvice(const ListAudit& a, const ListAudit& b, Repeats repeats, Matching matching)
{
    InputsAdvice advice;
    QStringList parts;
    const std::pair<QChar, const ListAudit*> lists[] = {{u'A', &a}, {u'B', &b}};
    // Blanks first: every cut below must come after them, or a leading blank stays
    // inside the characters kept.
    for (const auto& [name, audit] : lists) {
        if (const std::size_t n = audit->count(AuditCategory::BlankEdged))
            parts << QStringLiteral("%1 有 %2 个号码带首尾空白，对不上，请先对 %1 用 [去除]").arg(name, number(n));
    }
    const QString blanksFirst = QStringLiteral("（有首尾空白的先 [去除] 再截，次序不能反）");
    // Both findings concern the 20th digit, which matters only when whole lines are compared;
    // matching by the first 19 ignores it, which is why each also offers that.
    if (matching == Matching::WholeLines) {
        const auto mismatch = [&](const ListAudit& twenty, const ListAudit& nineteen, QChar longer, QChar shorter) {
            if (Mostly(twenty, ListShape::Digits20) && Mostly(nineteen, ListShape::Digits19)) {
                advice.offerFirst19 = true;
                parts << QStringLiteral("%1 多为20位、%2 多为19位：对 %1 用19位才对得上%3，或按前19位比较")
                             .arg(longer, shorter, blanksFirst);
            }
        };
        // The check is one-sided, so it runs once for each direction, with the letters swapped to
        // match.
        mismatch(a, b, u'A', u'B');
        mismatch(b, a, u'B', u'A');
        if (const auto check = FindCheckDigitMismatch(CheckDigitsOf(a), CheckDigitsOf(b))) {
            advice.offerFirst19 = true;
            // firstRight refers to the first argument, list A: if A's check digits are the right
            // ones, B is named as the wrong list.
            const QChar wrong = check->firstRight ? u'B' : u'A', right = check->firstRight ? u'A' : u'B';
            parts << QStringLiteral("%1 有 %2 个20位号码的末位不是校验位，与 %3 的20位号码（如用20位补出的）永远对不上："
                                    "A、B 都用19位才对得上%4，或按前19位比较")
                         .arg(wrong, number(check->wrong), right, blanksFirst);
        }
    }
    if (repeats == Repeats::Counted) {
        for (const auto& [name, audit] : lists) {
            if (const std::size_t n = audit->repeated())
                parts << QStringLiteral("%1 有 %2 个重复，每一份都单独计数").arg(name, number(n));
        }
    }
    // Text left empty is the sign for no warning: AuditStatus::setItems then shows neither the
    // label nor its buttons.
    if (!parts.isEmpty())
        advice.text = QStringLiteral("注意：") + parts.join(QStringLiteral("；"));
    return advice;
}

} // namespace morvane
