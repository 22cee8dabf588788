// The status bar's words for an audit, without windows: which counts a list's
// summary shows, which of them are trouble, and what it says about A and B.

#include <optional>
#include <string>

#include <QTest>

#include "AuditSummary.h"
#include "ListAudit.h"

using morvane::AuditCategory;
using morvane::Repeats;

Q_DECLARE_METATYPE(std::optional<AuditCategory>)

namespace {

const char* const kIccid1 = "89860112345678901237";   // right check digits
const char* const kIccid2 = "89860000000000000050";
const char* const kIccid3 = "89014103211118510720";
const char* const kBadCheck = "89860112345678901230";

morvane::ListAudit auditOf(const QStringList& lines)
{
    const QByteArray text = lines.isEmpty() ? QByteArray() : (lines.join(u'\n') + u'\n').toUtf8();
    return morvane::AuditText(std::string_view(text.constData(), std::size_t(text.size())));
}

QStringList troubleTexts(const std::vector<morvane::SummaryItem>& items)
{
    QStringList texts;
    for (const auto& item : items) {
        if (item.trouble)
            texts << item.text;
    }
    return texts;
}

} // namespace

class AuditSummaryTest : public QObject {
    Q_OBJECT

private slots:
    void summary_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QStringList>("trouble");

        const QString i1 = kIccid1, i2 = kIccid2, i3 = kIccid3;
        QTest::newRow("empty list") << QStringList{} << "0行" << QStringList{};
        // Clean lists of one shape alarm no one.
        QTest::newRow("clean ICCIDs") << QStringList{i1, i2, i3} << "3行 · 20位ICCID 3" << QStringList{};
        QTest::newRow("all 19 digits") << QStringList{i1.left(19), i2.left(19)} << "2行 · 19位2" << QStringList{};
        QTest::newRow("names") << QStringList{"张三", "李四"} << "2行 · 非数字2" << QStringList{};
        QTest::newRow("20 digits without check digits (one passes by chance)")
            << QStringList{i1, kBadCheck, "12345678901234567890"} << "3行 · 20位3" << QStringList{};
        // The mix a spreadsheet export gives.
        QTest::newRow("spreadsheet export")
            << QStringList{"ICCID", i1, i1, i2 + " ", i3, kBadCheck, i2.left(19), "8.98601E+18", ""}
            << "9行 · 不同8 · 重复1 · 空行1 · 首尾空白1 · 科学计数1 · 20位ICCID 3 · 校验位错1 · 19位1 · 非数字3"
            << QStringList{"重复1", "空行1", "首尾空白1", "科学计数1", "校验位错1", "19位1", "非数字3"};
        QTest::newRow("odd 19-digit line among ICCIDs")
            << QStringList{i1, i2, i3.left(19)} << "3行 · 20位ICCID 2 · 19位1" << QStringList{"19位1"};
        QTest::newRow("ICCIDs among 19-digit lines")
            << QStringList{i1.left(19), i2.left(19), i3} << "3行 · 20位ICCID 1 · 19位2" << QStringList{"20位ICCID 1"};
        QTest::newRow("one other length is named")
            << QStringList{i1, i2, i3, i1.left(18), i3.left(18)} << "5行 · 20位ICCID 3 · 18位2" << QStringList{"18位2"};
        QTest::newRow("several other lengths")
            << QStringList{i1, i2, i3, i1.left(18), i2 + "1"} << "5行 · 20位ICCID 3 · 其他位数2"
            << QStringList{"其他位数2"};
        QTest::newRow("rounded by a spreadsheet: digits after the 15th all zero")
            << QStringList{i1, i2, "898601123456789000"} << "3行 · 15位后全零1 · 20位ICCID 2 · 18位1"
            << QStringList{"15位后全零1", "18位1"};
    }

    void summary()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, summary);
        QFETCH(QStringList, trouble);
        const auto items = morvane::auditSummary(auditOf(lines));
        QCOMPARE(morvane::joinedSummary(items), summary);
        QCOMPARE(troubleTexts(items), trouble);
    }

    void troubleItemsNameTheirCategory()
    {
        const auto items = morvane::auditSummary(auditOf({kIccid1, kIccid1, " x", kBadCheck, kIccid2, kIccid3}));
        const auto categoryOf = [&](const QString& prefix) -> std::optional<AuditCategory> {
            for (const auto& item : items) {
                if (item.text.startsWith(prefix))
                    return item.trouble;
            }
            return std::nullopt;
        };
        QCOMPARE(categoryOf(QStringLiteral("重复")), AuditCategory::Repeated);
        QCOMPARE(categoryOf(QStringLiteral("首尾空白")), AuditCategory::BlankEdged);
        QCOMPARE(categoryOf(QStringLiteral("校验位错")), AuditCategory::Iccid20BadCheck);
        QCOMPARE(categoryOf(QStringLiteral("非数字")), AuditCategory::NotDigits);
    }

    void origin()
    {
        QCOMPARE(morvane::originText(200000, 200000, 13000), QStringLiteral("A 200000 · B 200000 → 13000"));
        QCOMPARE(morvane::originText(0, 5, 0), QStringLiteral("A 0 · B 5 → 0"));
    }

    void inputsWarning_data()
    {
        QTest::addColumn<QStringList>("a");
        QTest::addColumn<QStringList>("b");
        QTest::addColumn<Repeats>("repeats");
        QTest::addColumn<QString>("warning");

        const QString i1 = kIccid1, i2 = kIccid2, i3 = kIccid3;
        const QStringList twenty{i1, i2, i3};
        const QStringList nineteen{i1.left(19), i2.left(19), i3.left(19)};
        QTest::newRow("clean and alike") << twenty << QStringList{i2} << Repeats::Counted << QString();
        QTest::newRow("A 20, B 19") << twenty << nineteen << Repeats::Counted
                                    << "注意：A多为20位、B多为19位：先对A用19位才对得上";
        QTest::newRow("A 19, B 20") << nineteen << twenty << Repeats::Once
                                    << "注意：B多为20位、A多为19位：先对B用19位才对得上";
        // Half and half is not "mostly".
        QTest::newRow("A half 19") << QStringList{i1, i2.left(19)} << twenty << Repeats::Counted << QString();
        QTest::newRow("empty B") << twenty << QStringList{} << Repeats::Counted << QString();
        QTest::newRow("blank edges on both sides")
            << QStringList{i1 + " ", "\t" + i2, i3} << QStringList{i1 + "\u3000"} << Repeats::Once
            << "注意：A有2行带首尾空白，对不上；B有1行带首尾空白，对不上";
        QTest::newRow("repeats where they count")
            << QStringList{i1, i1, i1} << QStringList{i2, i2} << Repeats::Counted
            << "注意：A有2行重复，逐份计算；B有1行重复，逐份计算";
        QTest::newRow("repeats where each line counts once") << QStringList{i1, i1} << twenty << Repeats::Once
                                                             << QString();
        QTest::newRow("everything at once")
            << QStringList{i1, i1, i2 + " ", i3} << nineteen << Repeats::Counted
            << "注意：A多为20位、B多为19位：先对A用19位才对得上；A有1行带首尾空白，对不上；A有1行重复，逐份计算";
    }

    void inputsWarning()
    {
        QFETCH(QStringList, a);
        QFETCH(QStringList, b);
        QFETCH(Repeats, repeats);
        QFETCH(QString, warning);
        QCOMPARE(morvane::inputsWarning(auditOf(a), auditOf(b), repeats), warning);
    }
};

QTEST_MAIN(AuditSummaryTest)
#include "tst_auditsummary.moc"
