// Bad input through the real windows: odd bytes on the clipboard, a line of 10 MB,
// a million empty lines, blanks, Chinese text, and a 20位 that fails on the last
// line. Each gives its result or its error box, and the window goes on working.

#include <algorithm>

#include <QRegularExpression>

#include "tests/windows/support/WindowTestSupport.h"

using namespace testsupport;
using morvane::platform::BoxIcon;

namespace {

// The lines of a text in byte order: what a list holds, whatever its order.
QList<QByteArray> sortedLines(QByteArray text)
{
    if (text.isEmpty())
        return {};
    if (text.endsWith('\n'))
        text.chop(1);
    QList<QByteArray> lines = text.split('\n');
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The window still takes typing and still counts: a line typed at the end arrives
// and the label follows.
void expectStillWorks(TfrmId& window)
{
    const QByteArray before = bytesOf(window);
    window.Memo1->setFocus();
    window.Memo1->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    QTest::keyClick(window.Memo1, Qt::Key_Return);
    QTest::keyClicks(window.Memo1, QStringLiteral("42"));
    const QByteArray after = before + "\n42";
    QCOMPARE(bytesOf(window), after);
    QCOMPARE(window.labNum->text(), QString::number(after.count('\n') + 1) + QStringLiteral("个"));
}

} // namespace

class BadInputTest : public QObject {
    Q_OBJECT

    ProgramPerTest run_;

private slots:
    void initTestCase() { QApplication::setApplicationDisplayName(QStringLiteral("Morvane")); }

    void init() { QVERIFY(run_.start()); }

    void cleanup() { QVERIFY2(run_.stop(), "an unexpected message box was shown"); }

    // Raw bytes that another program put on the clipboard as plain text, pasted
    // with Ctrl+V. They are read as a file's bytes are: UTF-8, or GB18030 where they
    // decode cleanly as that; bytes that are neither keep the byte rule, each byte that
    // is no part of a character made U+FFFD. A NUL is a byte like any other: nothing
    // after it is lost.
    void pastedClipboardBytes_data()
    {
        QTest::addColumn<QByteArray>("offered");
        QTest::addColumn<QByteArray>("pasted");
        const QByteArray replacement("\xEF\xBF\xBD");
        QTest::newRow("stray continuation and 0xFF bytes")
            << QByteArray("12\x80" "3\n\xFF" "45\n") << "12" + replacement + "3\n" + replacement + "45\n";
        QTest::newRow("character cut short at the end, each byte replaced")
            << QByteArray("8986\n\xF0\x9F\x98") << "8986\n" + replacement.repeated(3);
        QTest::newRow("overlong encoding of a slash")
            << QByteArray("a\xC0\xAF" "b\n\x80") << "a" + replacement + replacement + "b\n" + replacement;
        QTest::newRow("GBK bytes from an 8-bit program") << QByteArray("\xD6\xD0\xCE\xC4\n1\n") << QByteArray("中文\n1\n");
        QTest::newRow("NUL inside a line") << QByteArray("1\n2\0" "3\n4\n", 8) << QByteArray("1\n2\0" "3\n4\n", 8);
        QTest::newRow("NUL alone first") << QByteArray("\0\n" "123", 5) << QByteArray("\0\n" "123", 5);
        QTest::newRow("Windows breaks and a lone CR")
            << QByteArray("1\r\n2\r3\r\n") << QByteArray("1\n2\n3\n");
    }

    void pastedClipboardBytes()
    {
        QFETCH(QByteArray, offered);
        QFETCH(QByteArray, pasted);
        TfrmId& a = *frmId_a;
        offerOnClipboard(offered);
        pasteWithKeys(a);

        QCOMPARE(bytesOf(a), pasted);
        QCOMPARE(a.labNum->text().isEmpty(), pasted.isEmpty());   // no change, no count
        QVERIFY(run_.caught->boxes.empty());
        // What arrived is an ordinary list: A minus an empty B gives its lines back.
        run_.program->click(run_.program->form->atBuji_A_B);
        QVERIFY(run_.caught->boxes.empty());
        QCOMPARE(run_.program->children().size(), 3);
        QCOMPARE(sortedLines(bytesOf(*run_.program->newest())), sortedLines(pasted));
        QCOMPARE(bytesOf(*frmId_b), QByteArray());
        expectStillWorks(a);
    }

    void lineOfTenMegabytes()
    {
        TfrmId& a = *frmId_a;
        TfrmId& b = *frmId_b;
        QByteArray line;
        line.reserve(10'000'000);
        while (line.size() < 10'000'000)
            line += "1234567890";
        offerOnClipboard(line);
        run_.caught->answer = 1;   // asked first, and taken as it is
        pasteWithKeys(a);
        QCOMPARE(run_.caught->questions.size(), std::size_t{1});
        run_.caught->questions.clear();
        QCOMPARE(a.labNum->text(), QStringLiteral("1个"));
        QVERIFY(bytesOf(a) == line);

        // 复制 hands the whole line on, and leaves it where it was.
        button(a, "Button2")->click();
        QVERIFY(QApplication::clipboard()->text().toLatin1() == line);
        QVERIFY(bytesOf(a) == line);

        // A command reads it whole: B's line, its first ten digits, is another line.
        b.Memo1->setText(QStringLiteral("1234567890\n"));
        run_.program->click(run_.program->form->atBuji_A_B);
        QVERIFY(bytesOf(*run_.program->newest()) == line + '\n');
        QVERIFY(bytesOf(a) == line);
        QCOMPARE(bytesOf(b), QByteArray("1234567890\n"));

        button(a, "Button3")->click();   // 20位
        QCOMPARE(bytesOf(a), QByteArray("12345678901234567894"));
        QCOMPARE(a.labNum->text(), QStringLiteral("1个"));
        QVERIFY(run_.caught->boxes.empty());
        expectStillWorks(a);
    }

    void millionEmptyLines()
    {
        TfrmId& a = *frmId_a;
        TfrmId& b = *frmId_b;
        const QByteArray breaks(1'000'000, '\n');
        offerOnClipboard(breaks);
        pasteWithKeys(a);
        QCOMPARE(a.labNum->text(), QStringLiteral("1000000个"));
        QVERIFY(bytesOf(a) == breaks);

        // Tools that find nothing to do leave every line where it was.
        button(a, "Button1")->click();   // 19位
        button(a, "Button3")->click();   // 20位
        QVERIFY(bytesOf(a) == breaks);
        QCOMPARE(a.labNum->text(), QStringLiteral("1000000个"));

        // Empty lines are lines: B's two empty lines meet two of A's.
        b.Memo1->setText(QStringLiteral("\n\n"));
        run_.program->click(run_.program->form->atJiaoji);
        QCOMPARE(bytesOf(*run_.program->newest()), QByteArray("\n\n"));
        QCOMPARE(run_.program->newest()->labNum->text(), QStringLiteral("2个"));
        run_.program->click(run_.program->form->atBuji_A_B);
        QVERIFY(bytesOf(*run_.program->newest()) == QByteArray(999'998, '\n'));
        // Once each, but a list of empty lines alone keeps none of them.
        run_.program->click(run_.program->form->atBingji);
        QCOMPARE(bytesOf(*run_.program->newest()), QByteArray());
        QCOMPARE(run_.program->newest()->labNum->text(), QString());
        QVERIFY(bytesOf(a) == breaks);

        button(a, "Button5")->click();   // 去重
        QCOMPARE(bytesOf(a), QByteArray());
        QCOMPARE(a.labNum->text(), QStringLiteral("0个"));
        QVERIFY(run_.caught->boxes.empty());
        expectStillWorks(a);
    }

    void lineOfBlanks()
    {
        TfrmId& a = *frmId_a;
        const QByteArray blanks(40, ' ');
        a.Memo1->setText(QString::fromLatin1(blanks + '\n'));
        QCOMPARE(a.labNum->text(), QStringLiteral("1个"));

        button(a, "Button5")->click();   // 去重 keeps a blank line: it is not empty
        QCOMPARE(bytesOf(a), blanks + '\n');
        button(a, "Button1")->click();   // 19位
        QCOMPARE(bytesOf(a), QByteArray(19, ' ') + '\n');

        // A blank is no digit: the first line fails and nothing changes.
        button(a, "Button3")->click();   // 20位
        QCOMPARE(run_.caught->boxes.size(), std::size_t{1});
        QCOMPARE(run_.caught->boxes[0].icon, BoxIcon::Stop);
        QCOMPARE(run_.caught->boxes[0].title, QStringLiteral("Morvane"));
        QCOMPARE(run_.caught->boxes[0].text, QStringLiteral("' ' is not a valid integer value."));
        QCOMPARE(bytesOf(a), QByteArray(19, ' ') + '\n');

        // Blanks are compared like any character.
        frmId_b->Memo1->setText(QString(19, u' ') + QStringLiteral("\n") + QString(18, u' '));
        run_.program->click(run_.program->form->atJiaoji);
        QCOMPARE(bytesOf(*run_.program->newest()), QByteArray(19, ' ') + '\n');
        run_.caught->boxes.clear();
        expectStillWorks(a);
    }

    void chineseText()
    {
        TfrmId& a = *frmId_a;
        TfrmId& b = *frmId_b;
        const QString nineteen(19, QChar(0x53F7));   // 号
        a.Memo1->setText(QStringLiteral("测试\n中文\n测试\n") + nineteen + QStringLiteral("码码\n"));
        b.Memo1->setText(QStringLiteral("英文\n测试\n"));
        QCOMPARE(a.labNum->text(), QStringLiteral("4个"));

        run_.program->click(run_.program->form->atJiaoji);
        QCOMPARE(bytesOf(*run_.program->newest()), QByteArray("测试\n"));
        run_.program->click(run_.program->form->atBuji_B_A);
        QCOMPARE(bytesOf(*run_.program->newest()), QByteArray("英文\n"));

        // 19位 cuts characters, never a character's bytes.
        button(a, "Button1")->click();
        QCOMPARE(QString::fromUtf8(bytesOf(a)), QStringLiteral("测试\n中文\n测试\n") + nineteen + u'\n');
        // 去重: the repeat goes, each line once.
        button(a, "Button5")->click();
        QCOMPARE(a.labNum->text(), QStringLiteral("3个"));
        QStringList lines = QString::fromUtf8(bytesOf(a)).split(u'\n');
        QCOMPARE(lines.takeLast(), QString());
        lines.sort();
        QStringList expected{QStringLiteral("测试"), QStringLiteral("中文"), nineteen};
        expected.sort();
        QCOMPARE(lines, expected);

        // 20位: a short line gains a 6; nineteen characters that are no digits fail.
        a.Memo1->setText(QStringLiteral("中文\n") + nineteen + u'\n');
        button(a, "Button3")->click();
        QCOMPARE(QString::fromUtf8(bytesOf(a)), QStringLiteral("中文6\n") + nineteen + u'\n');
        QCOMPARE(run_.caught->boxes.size(), std::size_t{1});
        QCOMPARE(run_.caught->boxes[0].text, QStringLiteral("'号' is not a valid integer value."));
        QCOMPARE(bytesOf(b), QByteArray("英文\n测试\n"));
        run_.caught->boxes.clear();
        expectStillWorks(a);
    }

    // 20位 over a mixture whose last line fails: every line above it is converted,
    // the last stays as it was, the box names the character, and the window goes on.
    void twentyFailsOnTheLastLine()
    {
        TfrmId& a = *frmId_a;
        a.Memo1->setText(QStringLiteral("8986011234567890123\n"
                                        "89860112345678901230 old\n"
                                        "12\n"
                                        "\n"
                                        "中文\n"
                                        "   \n"
                                        "898603199912345678X9\n"));
        frmId_b->Memo1->setText(QStringLiteral("8986011234567890123\n"));
        const QByteArray b = bytesOf(*frmId_b);

        button(a, "Button3")->click();
        QCOMPARE(QString::fromUtf8(bytesOf(a)), QStringLiteral("89860112345678901237\n"
                                                               "89860112345678901237\n"
                                                               "126\n"
                                                               "\n"
                                                               "中文6\n"
                                                               "   6\n"
                                                               "898603199912345678X9\n"));
        QCOMPARE(a.labNum->text(), QStringLiteral("7个"));
        QCOMPARE(run_.caught->boxes.size(), std::size_t{1});
        QCOMPARE(run_.caught->boxes[0].icon, BoxIcon::Stop);
        QCOMPARE(run_.caught->boxes[0].text, QStringLiteral("'X' is not a valid integer value."));
        QCOMPARE(bytesOf(*frmId_b), b);
        run_.caught->boxes.clear();

        // The window goes on: 19位 and a command work on what the failure left.
        button(a, "Button1")->click();
        QCOMPARE(QString::fromUtf8(bytesOf(a)).section(u'\n', 0, 1),
                 QStringLiteral("8986011234567890123\n8986011234567890123"));
        run_.program->click(run_.program->form->atJiaoji);
        QCOMPARE(bytesOf(*run_.program->newest()), QByteArray("8986011234567890123\n"));
        QVERIFY(run_.caught->boxes.empty());
        expectStillWorks(a);
    }
};

QTEST_MAIN(BadInputTest)
#include "tst_badinput.moc"
