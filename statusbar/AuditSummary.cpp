#include "statusbar/AuditSummary.h"

#include <algorithm>
#include <utility>

#include <QStringList>

#include "engine/audit/AuditJudgement.h"

namespace morvane {

namespace {

QString number(std::size_t n)
{
    return QString::number(static_cast<qulonglong>(n));
}

// What a click on a trouble item does, said at the end of its tool tip.
const QString kClickHint = QStringLiteral("；点击依次选中这些行，到末尾后从头再来。");

} // namespace

std::vector<SummaryItem> auditSummary(const ListAudit& audit, std::size_t zeroTailsCut)
{
    AuditCategories trouble = TroubleCategories(audit);
    if (zeroTailsCut > 0)
        trouble |= CategoryBit(AuditCategory::ZeroTail);
    std::vector<SummaryItem> items;
    const auto plain = [&](QString text, const QString& tip) {
        items.push_back({std::move(text), std::nullopt, 0, tip + QStringLiteral("。")});
    };
    // An item for the lines of `visits`, named by `category`: trouble if the judgement
    // says so of any of them.
    const auto item = [&](QString text, AuditCategory category, AuditCategories visits, const QString& tip) {
        if (trouble & visits)
            items.push_back({std::move(text), category, visits, tip + kClickHint});
        else
            items.push_back({std::move(text), std::nullopt, 0, tip + QStringLiteral("。")});
    };
    const auto ifAny = [&](const QString& label, AuditCategory category, const QString& tip) {
        if (const std::size_t n = audit.count(category))
            item(label + u' ' + number(n), category, CategoryBit(category), tip);
    };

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
    // A batch's first card ends in zeros too: the zero tail "may be" a spreadsheet's
    // cut, and is trouble only where the list shows it, or the other list holds the
    // number it was cut from.
    ifAny(QStringLiteral("15位后全零"), AuditCategory::ZeroTail,
          zeroTailsCut > 0
              ? QStringLiteral("第15位以后全是0的号码，可能被表格截断：电子表格只保留15位有效数字，"
                               "其中 %1 个在另一个列表里有前15位相同、后面不同的号码，多半就是被截断的原号码")
                    .arg(number(zeroTailsCut))
          : (trouble & CategoryBit(AuditCategory::ZeroTail))
              ? QStringLiteral("第15位以后全是0的号码，可能被表格截断：电子表格只保留15位有效数字，"
                               "这份列表里又有重复、科学计数或多得不像巧合，多半已经截断，原来的号码丢了")
              : QStringLiteral("第15位以后全是0的号码，可能被表格截断（电子表格只保留15位有效数字），也可能是真号码："
                               "约每一万个就有一个这样（如一批卡的起始号），这份列表里看不出截断的迹象"));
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
        items.back().passesBy = kNamedTextKinds;
    }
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

SummaryItem countItem(std::size_t lines)
{
    return {number(lines) + QStringLiteral("个"), std::nullopt, 0, QStringLiteral("列表的个数：每行算一个，末尾的空行不算。")};
}

SummaryItem originItem(std::size_t aLines, std::size_t bLines, std::size_t resultLines)
{
    return {originText(aLines, bLines, resultLines), std::nullopt, 0,
            QStringLiteral("A、B 参加运算时各有多少个，结果有多少个。")};
}

namespace {

std::size_t nonEmpty(const ListAudit& audit)
{
    return audit.lines - audit.count(AuditCategory::Empty);
}

QString separatorWord(char separator)
{
    return separator == '\t' ? QStringLiteral("制表符") : separator == ';' ? QStringLiteral("分号") : QStringLiteral("逗号");
}

// What the result says of how much matched: "一行也没对上…", "只对上 …", or nothing
// when it matched as much as can be told.
QString shortfallOf(const ListAudit& a, const ListAudit& b, const ResultFacts& result)
{
    if (nonEmpty(a) == 0 || nonEmpty(b) == 0)
        return {};
    const ListAudit& x = result.xIsB ? b : a;
    const QChar xName = result.xIsB ? u'B' : u'A';
    // The lines that matched, and the most that could have, as the operation counts them.
    std::size_t matched = 0, most = 0;
    switch (result.op) {
    case SetOperation::Intersect:
        matched = result.lines;
        most = std::min(a.lines, b.lines);
        break;
    case SetOperation::Subtract:
        matched = x.lines > result.lines ? x.lines - result.lines : 0;
        most = std::min(a.lines, b.lines);
        break;
    case SetOperation::Unite:
    case SetOperation::ComplementIntersection:
        // Each line once: what both hold is what the result has fewer than both together.
        matched = a.distinct + b.distinct > result.lines ? a.distinct + b.distinct - result.lines : 0;
        most = std::min(a.distinct, b.distinct);
        break;
    }
    if (matched == 0) {
        switch (result.op) {
        case SetOperation::Intersect:
            return QStringLiteral("一行也没对上：交集是空的");
        case SetOperation::Subtract:
            return QStringLiteral("一行也没对上：结果就是 %1 原样").arg(xName);
        default:
            return QStringLiteral("一行也没对上：A、B 没有相同的行");
        }
    }
    // Under a tenth of the smaller list: far less than the inputs allow.
    if (matched * 10 < most)
        return QStringLiteral("只对上 %1 个，远少于 A、B 能对上的").arg(number(matched));
    return {};
}

} // namespace

InputsAdvice inputsAdvice(const ListAudit& a, const ListAudit& b, Repeats repeats, Matching matching,
                          const ResultFacts* result)
{
    InputsAdvice advice;
    // Why lines do not match, and other things worth knowing (repeats counted).
    QStringList reasons, notes;
    const std::pair<QChar, const ListAudit*> lists[] = {{u'A', &a}, {u'B', &b}};
    const QString shortfall = result ? shortfallOf(a, b, *result) : QString();
    // Whole rows against bare numbers: nothing can match before the identifiers are taken out.
    if (!shortfall.isEmpty() && matching == Matching::WholeLines) {
        const auto rowsAgainstNumbers = [&](const std::optional<RowsOfTable>& rows, const ListAudit& other,
                                            QChar name, QChar otherName, InputList list) {
            const bool bareNumbers = Mostly(other, ListShape::Digits20) || Mostly(other, ListShape::Digits19) ||
                                     Mostly(other, ListShape::OtherDigits);
            if (!rows || !bareNumbers || advice.takeColumnOf)
                return;
            advice.takeColumnOf = list;
            reasons << QStringLiteral("%1 是整行的表格（%2分隔，%3 列），%4 是单独的号码：对 %1 用 [取列] 只留号码那一列")
                           .arg(name, separatorWord(rows->separator), number(rows->columns), otherName);
        };
        rowsAgainstNumbers(result->aRows, b, u'A', u'B', InputList::A);
        rowsAgainstNumbers(result->bRows, a, u'B', u'A', InputList::B);
    }
    // Blanks first: every cut below must come after them, or a leading blank stays
    // inside the characters kept.
    for (const auto& [name, audit] : lists) {
        if (const std::size_t n = audit->count(AuditCategory::BlankEdged))
            reasons << QStringLiteral("%1 有 %2 个号码带首尾空白，对不上，请先对 %1 用 [去除]").arg(name, number(n));
    }
    const QString blanksFirst = QStringLiteral("（有首尾空白的先 [去除] 再截，次序不能反）");
    if (matching == Matching::WholeLines) {
        const auto mismatch = [&](const ListAudit& twenty, const ListAudit& nineteen, QChar longer, QChar shorter) {
            if (Mostly(twenty, ListShape::Digits20) && Mostly(nineteen, ListShape::Digits19)) {
                advice.offerFirst19 = true;
                reasons << QStringLiteral("%1 多为20位、%2 多为19位：对 %1 用19位才对得上%3，或按前19位比较")
                               .arg(longer, shorter, blanksFirst);
            }
        };
        mismatch(a, b, u'A', u'B');
        mismatch(b, a, u'B', u'A');
        if (const auto check = FindCheckDigitMismatch(CheckDigitsOf(a), CheckDigitsOf(b))) {
            advice.offerFirst19 = true;
            const QChar wrong = check->firstRight ? u'B' : u'A', right = check->firstRight ? u'A' : u'B';
            reasons << QStringLiteral("%1 有 %2 个20位号码的末位不是校验位，与 %3 的20位号码（如用20位补出的）永远对不上："
                                      "A、B 都用19位才对得上%4，或按前19位比较")
                           .arg(wrong, number(check->wrong), right, blanksFirst);
        }
    }
    // Numbers a spreadsheet damaged: named where a result fell short, which they explain.
    if (!shortfall.isEmpty()) {
        for (const auto& [name, audit] : lists) {
            if (const std::size_t n = audit->count(AuditCategory::Scientific))
                reasons << QStringLiteral("%1 有 %2 个科学计数（如“8.98601E+19”），原号码已丢，只能从源头重新导出")
                               .arg(name, number(n));
        }
        for (const auto& [name, audit] : lists) {
            if (const std::size_t n = audit->count(AuditCategory::ZeroTail))
                reasons << QStringLiteral("%1 有 %2 个15位后全零，可能被表格截断").arg(name, number(n));
        }
    }
    if (repeats == Repeats::Counted) {
        for (const auto& [name, audit] : lists) {
            if (const std::size_t n = audit->repeated())
                notes << QStringLiteral("%1 有 %2 个重复，每一份都单独计数").arg(name, number(n));
        }
    }
    // A shortfall with no reason to name is said only where nothing matched at all.
    if (!shortfall.isEmpty() && (!reasons.isEmpty() || shortfall.startsWith(QStringLiteral("一行也没对上")))) {
        advice.text = shortfall;
        if (!reasons.isEmpty())
            advice.text += QStringLiteral("。可能的原因：") + reasons.join(QStringLiteral("；"));
        if (!notes.isEmpty())
            advice.text += QStringLiteral("。注意：") + notes.join(QStringLiteral("；"));
    } else if (!reasons.isEmpty() || !notes.isEmpty()) {
        advice.text = QStringLiteral("注意：") + (reasons + notes).join(QStringLiteral("；"));
    }
    return advice;
}

} // namespace morvane
