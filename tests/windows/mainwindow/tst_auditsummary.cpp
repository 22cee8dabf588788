// The status bar's words for an audit, without windows: which counts a list's
// summary shows, which of them are trouble, and what it says about A and B.

#include <optional>
#include <string>

#include <QTest>

#include "statusbar/AuditSummary.h"
#include "engine/IccidConversion.h"
#include "engine/audit/ListAudit.h"

using morvane::AuditCategory;
using morvane::InputList;
using morvane::Repeats;
using morvane::ResultFacts;
using morvane::RowsOfTable;
using morvane::SetOperation;

// Checks the Chinese texts that `auditSummary`, `inputsAdvice` and their helpers make from list
// audits. Apart from `origin`, which passes plain counts, the tests turn literal lines into a
// `ListAudit` through `auditOf`, hand it to the function under test and compare exact words, flags
// or category masks. The larger cases are tables: a `_data` slot fills the rows and Qt Test runs
// the slot of the same name once for each, with `QFETCH` reading the columns back by name.
// `ResultFacts` and `std::optional<InputList>` travel as such columns, which is why they are
// declared as metatypes.
Q_DECLARE_METATYPE(std::optional<AuditCategory>)
Q_DECLARE_METATYPE(ResultFacts)
Q_DECLARE_METATYPE(std::optional<InputList>)

namespace {

const char* const kIccid1 = "89860112345678901237";   // right check digits
// Digits 16 to 20 are 00050, so this is not a zero tail, and neither is its `left(19)`, which
// keeps the 5. Its `left(18)` would be one.
const char* const kIccid2 = "89860000000000000050";
const char* const kIccid3 = "89014103211118510720";
// `kIccid1` with its last digit 7 changed to 0: the first 19 digits agree, only the check digit is
// wrong.
const char* const kBadCheck = "89860112345678901230";

morvane::ListAudit auditOf(const QStringList& lines)
{
    // The newline after the last line lets a list that ends in "" keep that blank line. An empty
    // list must give empty text instead, since a lone newline would be one blank line and not
    // "0个".
    const QByteArray text = lines.isEmpty() ? QByteArray() : (lines.join(u'\n') + u'\n').toUtf8();
    return morvane::AuditText(std::string_view(text.constData(), std::size_t(text.size())));
}

// `n` ICCIDs with right check digits.
QStringList iccids(int n)
{
    QStringList lines;
    for (int k = 0; k < n; ++k) {
        // 4 + 13 + 2 digits make the 19-digit body, and the check digit makes 20. The step of 7919
        // keeps the numbers distinct even in their first 15 digits, and the closing 12 keeps them
        // from being zero tails. The sequence is fixed, so `iccids(30)` is the first half of
        // `iccids(60)`.
        const std::string body = "8986" + std::to_string(1000000000000LL + k * 7919LL) + "12";
        lines << QString::fromStdString(body + morvane::LuhnCheckDigit(body));
    }
    return lines;
}

QStringList troubleTexts(const std::vector<morvane::SummaryItem>& items)
{
    QStringList texts;
    for (const auto& item : items) {
        // Tests whether a category is present, not its value, so a category numbered 0 would count
        // too.
        if (item.trouble)
            texts << item.text;
    }
    return texts;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them as tests, so adding a slot
// is enough to add a test. A `_data` slot must keep the name of its test plus that suffix.
class AuditSummaryTest : public QObject {
    Q_OBJECT

private slots:
    void summary_data()
    {
        QTest::addColumn<QStringList>("lines");
        // The total comes first, then repeats and defects, then the counts by shape. In the
        // spreadsheet row, the line with a blank edge is counted only under 首尾空白, so 20位ICCID is 3
        // (i1 twice and i3), and the items from 空行 on add up to the 9 lines: 1 + 1 + 1 + 3 + 1 + 1
        // + 1.
        QTest::addColumn<QString>("summary");
        // Trouble items in the order of the summary. An item may be shown without being trouble,
        // as 末位非校验位 is in the spreadsheet row.
        QTest::addColumn<QStringList>("trouble");

        const QString i1 = kIccid1, i2 = kIccid2, i3 = kIccid3;
        QTest::newRow("empty list") << QStringList{} << "0个" << QStringList{};
        // Clean lists of one shape alarm no one.
        QTest::newRow("clean ICCIDs") << QStringList{i1, i2, i3} << "3个 · 20位ICCID 3" << QStringList{};
        QTest::newRow("all 19 digits") << QStringList{i1.left(19), i2.left(19)} << "2个 · 19位 2" << QStringList{};
        QTest::newRow("names") << QStringList{"张三", "李四"} << "2个 · 非数字 2" << QStringList{};
        // Only i1 of the three has a right check digit, so the name drops "ICCID" and all three go
        // under one 20位 item.
        QTest::newRow("20 digits without check digits (one passes by chance)")
            << QStringList{i1, kBadCheck, "12345678901234567890"} << "3个 · 20位 3" << QStringList{};
        // The mix a spreadsheet export gives.
        QTest::newRow("spreadsheet export")
            << QStringList{"ICCID", i1, i1, i2 + " ", i3, kBadCheck, i2.left(19), "8.98601E+18", ""}
            << "9个 · 去重后 8 · 重复 1 · 空行 1 · 首尾空白 1 · 科学计数 1 · 20位ICCID 3 · 末位非校验位 1 · 19位 1 · 非数字 1"
            << QStringList{"重复 1", "空行 1", "首尾空白 1", "科学计数 1", "19位 1", "非数字 1"};
        // A wrong check digit among many right ones is a typing error; a real share of
        // them is a carrier's own 20th digit (above).
        QStringList many = iccids(30);
        // One wrong against 30 right gives 校验位错, which is trouble. The spreadsheet row has one
        // wrong against three right and gets the harmless 末位非校验位.
        many << kBadCheck;
        QTest::newRow("a typing error among ICCIDs") << many << "31个 · 20位ICCID 30 · 校验位错 1" << QStringList{"校验位错 1"};
        QTest::newRow("odd 19-digit line among ICCIDs")
            << QStringList{i1, i2, i3.left(19)} << "3个 · 20位ICCID 2 · 19位 1" << QStringList{"19位 1"};
        // The reverse of the row above: trouble is the shape in the minority, so here it is the
        // proper ICCID that stands out.
        QTest::newRow("ICCIDs among 19-digit lines")
            << QStringList{i1.left(19), i2.left(19), i3} << "3个 · 20位ICCID 1 · 19位 2" << QStringList{"20位ICCID 1"};
        QTest::newRow("one other length is named")
            << QStringList{i1, i2, i3, i1.left(18), i3.left(18)} << "5个 · 20位ICCID 3 · 18位 2" << QStringList{"18位 2"};
        // Lengths 18 and 21 share one item, whereas the row above has a single other length and
        // names it.
        QTest::newRow("several other lengths")
            << QStringList{i1, i2, i3, i1.left(18), i2 + "1"} << "5个 · 20位ICCID 3 · 其他位数 2"
            << QStringList{"其他位数 2"};
        // A batch's first card ends in zeros: counted, trouble only where rounding shows.
        QTest::newRow("digits after the 15th all zero, by chance")
            << QStringList{i1, i2, "898601123456789000"} << "3个 · 15位后全零 1 · 20位ICCID 2 · 18位 1"
            << QStringList{"18位 1"};
        // Zero tails are counted on top of their length: the same two lines are both 15位后全零 2 and
        // 19位 2. A repeated zero tail is a sign of rounding, because different numbers cut after
        // 15 digits can become the same one.
        QTest::newRow("rounded by a spreadsheet: zero tails repeated")
            << QStringList{i1, i2, i3, "8986011234567890000", "8986011234567890000"}
            << "5个 · 去重后 4 · 重复 1 · 15位后全零 2 · 20位ICCID 3 · 19位 2"
            << QStringList{"重复 1", "15位后全零 2", "19位 2"};
        // Both the ASCII and the full-width comma separate numbers. The line still counts as one
        // in the total, and the three numbers appear only in the brackets.
        QTest::newRow("a list pasted as one line")
            << QStringList{i1 + ", " + i2 + "，" + i3} << "1个 · 含多个号码 1（共 3 个号码）"
            << QStringList{"含多个号码 1（共 3 个号码）"};
        // The grouped number has the digits of i1, yet it is neither a repeat of it nor one of the
        // 20位ICCID: lines are compared as written.
        QTest::newRow("numbers in digit groups")
            << QStringList{i1, i2, "8986 0112 3456 7890 1237"} << "3个 · 数字分组 1 · 20位ICCID 2"
            << QStringList{"数字分组 1"};
        // Text another item counts is not counted again as 非数字.
        const QString several = i1 + ", " + i2, grouped = QStringLiteral("8986 0112 3456 7890 1237");
        // The three lines with several numbers hold 2 + 3 + 2 = 7. The grouped number with a
        // trailing blank is counted twice, under 首尾空白 and under 数字分组, and only "ICCID" is left for
        // 非数字.
        QTest::newRow("several and grouped among other text")
            << QStringList{several, several + "，" + i3, several, grouped, grouped + " ", "ICCID", i1, i2}
            << "8个 · 去重后 7 · 重复 1 · 首尾空白 1 · 含多个号码 3（共 7 个号码） · 数字分组 2 · 20位ICCID 2 · 非数字 1"
            << QStringList{"重复 1", "首尾空白 1", "含多个号码 3（共 7 个号码）", "数字分组 2", "20位ICCID 2"};
    }

    void summary()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, summary);
        QFETCH(QStringList, trouble);
        const auto items = morvane::auditSummary(auditOf(lines));
        // Comparing the joined text also fixes the order of the items and the separator between
        // them.
        QCOMPARE(morvane::joinedSummary(items), summary);
        QCOMPARE(troubleTexts(items), trouble);
    }

    void troubleItemsNameTheirCategoryAndVisitWhatTheyCount()
    {
        const auto items = morvane::auditSummary(auditOf({kIccid1, kIccid1, " x", "x", kBadCheck, kIccid2, kIccid3}));
        const auto itemOf = [&](const QString& prefix) -> morvane::SummaryItem {
            // An item's text ends in its count, so the lookup goes by the leading words. Matching
            // at the start keeps 重复 from finding 去重后.
            for (const auto& item : items) {
                if (item.text.startsWith(prefix))
                    return item;
            }
            return {};
        };
        // `visits` is a mask with one bit per category, so an item can lead to several kinds of
        // line.
        const auto bit = [](AuditCategory c) { return morvane::CategoryBit(c); };
        QCOMPARE(itemOf(QStringLiteral("重复")).trouble, AuditCategory::Repeated);
        QCOMPARE(itemOf(QStringLiteral("首尾空白")).trouble, AuditCategory::BlankEdged);
        QCOMPARE(itemOf(QStringLiteral("末位非校验位")).trouble, std::nullopt);
        QStringList typo = iccids(30);
        typo << kBadCheck;
        const auto typoItems = morvane::auditSummary(auditOf(typo));
        // The wrong check digit is the last shape counted here, so its item is at the back.
        QCOMPARE(typoItems.back().trouble, AuditCategory::Iccid20BadCheck);
        QCOMPARE(typoItems.back().visits, bit(AuditCategory::Iccid20BadCheck));
        // Only "x" is counted; " x" is already counted under 首尾空白.
        QCOMPARE(itemOf(QStringLiteral("非数字")).text, QStringLiteral("非数字 1"));
        QCOMPARE(itemOf(QStringLiteral("非数字")).trouble, AuditCategory::NotDigits);
        QCOMPARE(itemOf(QStringLiteral("非数字")).visits, bit(AuditCategory::NotDigits));
        QCOMPARE(itemOf(QStringLiteral("非数字")).passesBy, morvane::kNamedTextKinds);

        // Plain 20-digit numbers among names: the item counts both kinds, and visits both.
        const auto plain = morvane::auditSummary(auditOf({"a", "b", "c", kIccid1, kBadCheck}));
        // Item 0 is the total, and with no repeats or defects the first shape follows directly.
        // One right check digit out of two is not enough to call the numbers ICCIDs.
        QCOMPARE(plain[1].text, QStringLiteral("20位 2"));
        QCOMPARE(plain[1].visits, bit(AuditCategory::Iccid20) | bit(AuditCategory::Iccid20BadCheck));
    }

    // Each item says in one sentence what it counts and why it matters.
    void everyItemHasAOneSentenceToolTip()
    {
        const auto items = morvane::auditSummary(
            auditOf({"ICCID", kIccid1, kIccid1, QString(kIccid2) + " ", kBadCheck, "8.98601E+18", "", "12",
                     "8986011234567890000", "8986011234567890000", "1, 2", "8986 0012"}));
        // The loop would pass on an empty list, so the number of items is checked first.
        QVERIFY(items.size() >= 12);
        for (const auto& item : items) {
            // Exactly one 。, and at the very end, is what makes the tip a single sentence.
            QVERIFY2(item.toolTip.endsWith(u'。') && item.toolTip.count(u'。') == 1, qPrintable(item.text));
            QVERIFY2(item.toolTip.size() > 10, qPrintable(item.text));
        }
    }

    // A zero tail "may be" cut: only the list's own signs of rounding, or the number it
    // was cut from in the other list, make it trouble; its tip says which.
    void zeroTailsMayBeCut()
    {
        // The last number shares its first 15 digits, 898601123456789, with `kIccid1` in the same
        // list. That alone must not make it trouble.
        const auto audit = auditOf({kIccid1, kIccid2, "89860112345678900000"});
        const auto itemOf = [](const std::vector<morvane::SummaryItem>& items) {
            for (const auto& item : items) {
                if (item.text.startsWith(QStringLiteral("15位后全零")))
                    return item;
            }
            return morvane::SummaryItem{};
        };
        const morvane::SummaryItem alone = itemOf(morvane::auditSummary(audit));
        QCOMPARE(alone.text, QStringLiteral("15位后全零 1"));
        QCOMPARE(alone.trouble, std::nullopt);
        QVERIFY(alone.toolTip.contains(QStringLiteral("可能被表格截断")));
        // The second argument is how many zero tails have a likely original in the other list. The
        // caller supplies the count, so no second audit is needed here.
        const morvane::SummaryItem cut = itemOf(morvane::auditSummary(audit, 1));
        QCOMPARE(cut.trouble, AuditCategory::ZeroTail);
        QVERIFY(cut.toolTip.contains(QStringLiteral("可能被表格截断")));
        QVERIFY(cut.toolTip.contains(QStringLiteral("其中 1 个在另一个列表里有前15位相同、后面不同的号码")));
    }

    void origin()
    {
        QCOMPARE(morvane::originText(200000, 200000, 13000), QStringLiteral("A 200000 · B 200000 → 13000"));
        // An empty list is still shown, as 0.
        QCOMPARE(morvane::originText(0, 5, 0), QStringLiteral("A 0 · B 5 → 0"));
    }

    void inputsWarning_data()
    {
        QTest::addColumn<QStringList>("a");
        QTest::addColumn<QStringList>("b");
        QTest::addColumn<Repeats>("repeats");
        // One 注意： opens the text and ； separates its parts, in the order blanks, shapes, repeats.
        QTest::addColumn<QString>("warning");
        // True in just the rows whose text suggests comparing by the first 19 digits.
        QTest::addColumn<bool>("offerFirst19");

        const QString i1 = kIccid1, i2 = kIccid2, i3 = kIccid3;
        const QStringList twenty{i1, i2, i3};
        // The same cards without their check digits, so they match `twenty` only once that is cut
        // to 19.
        const QStringList nineteen{i1.left(19), i2.left(19), i3.left(19)};
        // The order matters because the first 19 characters of a line with a leading blank hold
        // only 18 digits.
        const QString blanksFirst = QStringLiteral("（有首尾空白的先 [去除] 再截，次序不能反）");
        QTest::newRow("clean and alike") << twenty << QStringList{i2} << Repeats::Counted << QString() << false;
        QTest::newRow("A 20, B 19") << twenty << nineteen << Repeats::Counted
                                    << "注意：A 多为20位、B 多为19位：对 A 用19位才对得上" + blanksFirst + "，或按前19位比较"
                                    << true;
        // The sides are swapped and so are the letters: the list with 20 digits is named first and
        // is the one to cut.
        QTest::newRow("A 19, B 20") << nineteen << twenty << Repeats::Once
                                    << "注意：B 多为20位、A 多为19位：对 B 用19位才对得上" + blanksFirst + "，或按前19位比较"
                                    << true;
        // Half and half is not "mostly".
        QTest::newRow("A half 19") << QStringList{i1, i2.left(19)} << twenty << Repeats::Counted << QString() << false;
        QTest::newRow("empty B") << twenty << QStringList{} << Repeats::Counted << QString() << false;
        // A tab and the ideographic space U+3000 count as blanks as well, at either end of the
        // line.
        QTest::newRow("blank edges on both sides")
            << QStringList{i1 + " ", "\t" + i2, i3} << QStringList{i1 + "\u3000"} << Repeats::Once
            << "注意：A 有 2 个号码带首尾空白，对不上，请先对 A 用 [去除]；B 有 1 个号码带首尾空白，对不上，请先对 B 用 [去除]"
            << false;
        // Repeats are the copies beyond the first: three of i1 make 2, two of i2 make 1.
        QTest::newRow("repeats where they count")
            << QStringList{i1, i1, i1} << QStringList{i2, i2} << Repeats::Counted
            << "注意：A 有 2 个重复，每一份都单独计数；B 有 1 个重复，每一份都单独计数" << false;
        QTest::newRow("repeats where each line counts once")
            << QStringList{i1, i1} << twenty << Repeats::Once << QString() << false;
        // Completed by 20位 on one side, a carrier's own 20th digits on the other.
        QTest::newRow("check digits that can never match")
            << twenty << QStringList{i1, kBadCheck, "89014103211118510721"} << Repeats::Once
            << "注意：B 有 2 个20位号码的末位不是校验位，与 A 的20位号码（如用20位补出的）永远对不上：A、B 都用19位才对得上" +
                   blanksFirst + "，或按前19位比较"
            << true;
        // The blanks come off before anything is cut, and the advice says so in that order.
        QTest::newRow("everything at once")
            << QStringList{i1, i1, i2 + " ", i3} << nineteen << Repeats::Counted
            << "注意：A 有 1 个号码带首尾空白，对不上，请先对 A 用 [去除]；A 多为20位、B 多为19位：对 A 用19位才对得上" +
                   blanksFirst + "，或按前19位比较；A 有 1 个重复，每一份都单独计数"
            << true;
    }

    void inputsWarning()
    {
        QFETCH(QStringList, a);
        QFETCH(QStringList, b);
        QFETCH(Repeats, repeats);
        QFETCH(QString, warning);
        QFETCH(bool, offerFirst19);
        const morvane::InputsAdvice advice = morvane::inputsAdvice(auditOf(a), auditOf(b), repeats);
        QCOMPARE(advice.text, warning);
        QCOMPARE(advice.offerFirst19, offerFirst19);
        // The call that returns words alone must agree with the text of the full advice.
        QCOMPARE(morvane::inputsWarning(auditOf(a), auditOf(b), repeats), warning);
    }

    // A result that matched nothing, or far less than its inputs allow, says so first
    // and names the likely reasons, each with its count.
    void resultsThatMatchTooLittleSayWhy_data()
    {
        QTest::addColumn<QStringList>("a");
        QTest::addColumn<QStringList>("b");
        // The values are the operation, whether it runs as B-A, the number of result lines, and
        // then the table layout of A and of B. Rows that give only three values leave both layouts
        // empty.
        QTest::addColumn<ResultFacts>("result");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<bool>("offerFirst19");
        QTest::addColumn<std::optional<InputList>>("takeColumnOf");

        const QString i1 = kIccid1, i2 = kIccid2, i3 = kIccid3;
        const QStringList twenty = iccids(30);
        QStringList nineteen;
        for (const QString& line : twenty)
            nineteen << line.left(19);
        QStringList rows;
        for (const QString& line : twenty)
            rows << line + QStringLiteral(",已激活,2024-01-01");
        const QString nothing = QStringLiteral("一行也没对上：交集是空的");
        const QString blanksFirst = QStringLiteral("（有首尾空白的先 [去除] 再截，次序不能反）");
        const std::optional<InputList> none;

        QTest::newRow("whole rows against bare numbers")
            << rows << twenty << ResultFacts{SetOperation::Intersect, false, 0, RowsOfTable{',', 3}, std::nullopt}
            << nothing + "。可能的原因：A 是整行的表格（逗号分隔，3 列），B 是单独的号码：对 A 用 [取列] 只留号码那一列"
            << false << std::optional<InputList>(InputList::A);
        // The facts say tabs and 4 columns while the lines hold commas and 3, and the text follows
        // the facts: the layout is not worked out again from the lines. A result of 30 is all of
        // A, so nothing was taken away.
        QTest::newRow("rows in B, tabs")
            << twenty << rows << ResultFacts{SetOperation::Subtract, false, 30, std::nullopt, RowsOfTable{'\t', 4}}
            << "一行也没对上：结果就是 A 原样。可能的原因：B 是整行的表格（制表符分隔，4 列），A 是单独的号码：对 B 用 [取列] 只留号码那一列"
            << false << std::optional<InputList>(InputList::B);
        QTest::newRow("B-A gives B back: 19 against 20 digits")
            << twenty << nineteen << ResultFacts{SetOperation::Subtract, true, 30}
            << "一行也没对上：结果就是 B 原样。可能的原因：A 多为20位、B 多为19位：对 A 用19位才对得上" + blanksFirst +
                   "，或按前19位比较"
            << true << none;
        // 27 sound lines and 3 damaged ones. The zero tail shares its first 15 digits with i1, the
        // only line of A, and the two equal scientific lines also make the one repeat, which is
        // told after the reasons as a separate 注意.
        QStringList damaged = twenty.mid(0, 27);
        damaged << "8.98601E+19" << "8.98601E+19" << "89860112345678900000";
        QTest::newRow("scientific notation and zero tails, counted")
            << QStringList{i1} << damaged << ResultFacts{SetOperation::Intersect, false, 0}
            << nothing + "。可能的原因：B 有 2 个科学计数（如“8.98601E+19”），原号码已丢，只能从源头重新导出；"
                         "B 有 1 个15位后全零，可能被表格截断。注意：B 有 1 个重复，每一份都单独计数"
            << false << none;
        // 29 lines get a trailing blank and only the first stays as it was, so one match remains
        // out of a possible 30.
        QStringList blanks;
        for (const QString& line : twenty.mid(1))
            blanks << line + " ";
        blanks << twenty[0];
        QTest::newRow("far less, blanks named")
            << twenty << blanks << ResultFacts{SetOperation::Intersect, false, 1}
            << "只对上 1 个，远少于 A、B 能对上的。可能的原因：B 有 29 个号码带首尾空白，对不上，请先对 B 用 [去除]" << false
            << none;
        // Lists that share little for no reason one can name: nothing to say.
        QTest::newRow("far less, no reason") << twenty << twenty.mid(0, 1) + iccids(60).mid(30)
                                             << ResultFacts{SetOperation::Intersect, false, 1} << QString() << false
                                             << none;
        // With no match at all the finding is given even when no reason is known; a merely small
        // match without a reason says nothing, as in the row above.
        QTest::newRow("nothing matched, no reason") << QStringList{i1} << QStringList{i2}
                                                    << ResultFacts{SetOperation::Intersect, false, 0} << nothing << false
                                                    << none;
        // A has 1 distinct line and B has 2, and a union of 3 means none was shared. In the next
        // row 2 + 2 gives only 3, so one was.
        QTest::newRow("union: nothing in common")
            << QStringList{i1, i1} << QStringList{i2, i3} << ResultFacts{SetOperation::Unite, false, 3}
            << QStringLiteral("一行也没对上：A、B 没有相同的行") << false << none;
        QTest::newRow("union: one in common")
            << QStringList{i1, i2} << QStringList{i2, i3} << ResultFacts{SetOperation::Unite, false, 3} << QString()
            << false << none;
        QTest::newRow("an empty B matches nothing by rights")
            << twenty << QStringList{} << ResultFacts{SetOperation::Intersect, false, 0} << QString() << false << none;
    }

    void resultsThatMatchTooLittleSayWhy()
    {
        QFETCH(QStringList, a);
        QFETCH(QStringList, b);
        QFETCH(ResultFacts, result);
        QFETCH(QString, warning);
        QFETCH(bool, offerFirst19);
        QFETCH(std::optional<InputList>, takeColumnOf);
        // A union keeps one copy of each line, so repeats do not matter there and the doubled i1
        // of a union row draws no remark.
        const Repeats repeats = result.op == SetOperation::Unite ? Repeats::Once : Repeats::Counted;
        const morvane::InputsAdvice advice =
            morvane::inputsAdvice(auditOf(a), auditOf(b), repeats, morvane::Matching::WholeLines, &result);
        QCOMPARE(advice.text, warning);
        QCOMPARE(advice.offerFirst19, offerFirst19);
        QCOMPARE(advice.takeColumnOf, takeColumnOf);
    }

    // A result matched on 19 characters did what the shape advice asks: only the rest is said.
    void matchedOnFirst19SaysNothingOfShapes()
    {
        const QString i1 = kIccid1, i2 = kIccid2;
        // The same shapes under whole-line matching would bring the advice to cut A to 19 digits.
        // Here only the second copy of i2 is left to mention.
        const morvane::InputsAdvice advice =
            morvane::inputsAdvice(auditOf({i1, i2, i2}), auditOf({i1.left(19), i2.left(19)}), Repeats::Counted,
                                  morvane::Matching::First19);
        QCOMPARE(advice.text, QStringLiteral("注意：A 有 1 个重复，每一份都单独计数"));
        QVERIFY(!advice.offerFirst19);
    }
};

// The class is declared in a .cpp file, so its moc output has to be included here; without it the
// `Q_OBJECT` members would have no definitions.
QTEST_MAIN(AuditSummaryTest)
#include "tst_auditsummary.moc"
