// Nothing lost: the five commands and the error boxes leave A and B byte for byte
// as they were, and result windows, once closed, are gone for good.

#include <QFile>
#include <QPointer>
#include <QRegularExpression>

#include "tests/windows/support/WindowTestSupport.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace testsupport;

namespace {

// What a person would see of a list window: its exact text, its count, and
// whether there is an edit to undo.
struct Snapshot {
    QByteArray bytes;
    QString label;
    bool undo;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const TfrmId& window)
{
    return {bytesOf(window), window.labNum->text(), window.Memo1->canUndo()};
}

char* toString(const Snapshot& s)
{
    return QTest::toString(QByteArray(s.bytes.toHex(' ') + " / " + s.label.toUtf8() +
                                      (s.undo ? " / undo" : " / no undo")));
}

// Resident memory in kB, from the kernel's own account; 0 where there is none.
long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

} // namespace

class ResultWindowsTest : public QObject {
    Q_OBJECT

    ProgramPerTest run_;

private slots:
    void initTestCase() { QApplication::setApplicationDisplayName(QStringLiteral("Morvane")); }

    void init() { QVERIFY(run_.start()); }

    void cleanup() { QVERIFY2(run_.stop(), "an unexpected message box was shown"); }

    void commandsOnlyReadTheInputs_data()
    {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<QByteArray>("intersection");
        QTest::newRow("digits, A without a final break")
            << QByteArray("3\n1\n2\n2\n5") << QByteArray("2\n4\n5\n5\n") << QByteArray("2\n5\n");
        QTest::newRow("NUL inside lines") << QByteArray("1\0" "2\n7\n", 5) << QByteArray("1\0" "2\n1\0" "3\n", 8)
                                          << QByteArray("1\0" "2\n", 4);
        QTest::newRow("bytes that are no UTF-8")
            << QByteArray("12\xFF\n\xC3\n") << QByteArray("\xC3\n12\xFE\n") << QByteArray("\xC3\n");
        QTest::newRow("Chinese, blanks, empty lines")
            << QByteArray("中文\n \n\n\n") << QByteArray("\n 中文\n \n") << QByteArray("\n \n");
        QTest::newRow("both empty") << QByteArray() << QByteArray() << QByteArray();
        QTest::newRow("only breaks") << QByteArray("\n\n\n") << QByteArray("\n") << QByteArray("\n");
    }

    // After each of the five commands A and B hold exactly what they held, their
    // counts and undo histories untouched; the result comes out exact to the byte.
    void commandsOnlyReadTheInputs()
    {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(QByteArray, intersection);
        putBytes(*frmId_a, a);
        putBytes(*frmId_b, b);
        // The editors announce the raw edits from the event loop, which a command turns.
        QCoreApplication::sendPostedEvents();
        const Snapshot beforeA = snapshot(*frmId_a);
        const Snapshot beforeB = snapshot(*frmId_b);
        QCOMPARE(beforeA.bytes, a);

        for (QAction* command : run_.program->commands()) {
            run_.program->click(command);
            QCOMPARE(run_.program->newest()->windowTitle(), command->text());
            QCOMPARE(snapshot(*frmId_a), beforeA);
            QCOMPARE(snapshot(*frmId_b), beforeB);
        }
        QCOMPARE(bytesOf(*run_.program->children()[2]), intersection);
        QVERIFY(run_.caught->boxes.empty());
    }

    // An error box, wherever its tool ran, leaves A and B as they were, unless
    // the failing tool ran on them and converted lines before the failure.
    void errorBoxesLeaveTheInputs()
    {
        TfrmId& a = *frmId_a;
        TfrmId& b = *frmId_b;
        a.Memo1->setText(QStringLiteral("1234567890123456789\n"));
        b.Memo1->setText(QStringLiteral("x234567890123456789\n"));
        run_.program->click(run_.program->form->atBingji);
        TfrmId& result = *run_.program->newest();
        Snapshot beforeA = snapshot(a);
        const Snapshot beforeB = snapshot(b);

        button(result, "Button3")->click();   // 20位 in the result: fails on its second line
        QCOMPARE(run_.caught->boxes.size(), std::size_t{1});
        QCOMPARE(bytesOf(result), QByteArray("12345678901234567894\nx234567890123456789\n"));
        QCOMPARE(snapshot(a), beforeA);
        QCOMPARE(snapshot(b), beforeB);

        button(b, "Button3")->click();   // in B: fails on its first line
        QCOMPARE(run_.caught->boxes.size(), std::size_t{2});
        QCOMPARE(snapshot(b), beforeB);
        QCOMPARE(snapshot(a), beforeA);

        button(a, "Button3")->click();   // in A: converts, no box
        QCOMPARE(run_.caught->boxes.size(), std::size_t{2});
        QCOMPARE(bytesOf(a), QByteArray("12345678901234567894\n"));
        QCOMPARE(snapshot(b), beforeB);

        // A command after the boxes reads the inputs as they now stand.
        beforeA = snapshot(a);
        run_.program->click(run_.program->form->atBuji_B_A);
        QCOMPARE(bytesOf(*run_.program->newest()), QByteArray("x234567890123456789\n"));
        QCOMPARE(snapshot(a), beforeA);
        QCOMPARE(snapshot(b), beforeB);
        run_.caught->boxes.clear();
    }

    // 200 result windows, open together, then closed: each is destroyed, neither the
    // frame nor the application holds more objects than before, and A and B are as
    // they were. The counts matter: Qt keeps every widget reachable, so LeakSanitizer
    // (in the sanitizer run) can only speak for memory outside them.
    void twoHundredResultWindowsComeAndGo()
    {
        TfrmId& a = *frmId_a;
        TfrmId& b = *frmId_b;
        a.Memo1->setText(QStringLiteral("3\n1\n2\n2\n5\n"));
        b.Memo1->setText(QStringLiteral("2\n4\n5\n5\n"));
        const Snapshot beforeA = snapshot(a);
        const Snapshot beforeB = snapshot(b);
        const QList<QAction*> commands = run_.program->commands();
        const QStringList counts{"2个", "5个", "3个", "2个", "5个"};   // per command, in order

        // Whatever Qt makes once, on first use, is made before counting.
        run_.program->click(commands[0]);
        QVERIFY(run_.program->newest()->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(run_.program->children().size(), 2);
        const qsizetype widgets = QApplication::allWidgets().size();
        const qsizetype frameObjects = run_.program->form->findChildren<QObject*>().size();
        const qsizetype applicationObjects = qApp->findChildren<QObject*>().size();
        const long residentBefore = residentKb();

        QList<QPointer<TfrmId>> results;
        for (int i = 0; i < 200; ++i) {
            run_.program->click(commands[i % 5]);
            TfrmId* result = run_.program->newest();
            QCOMPARE(result->labNum->text(), counts[i % 5]);
            results << result;
        }
        QCOMPARE(run_.program->children().size(), 202);
        const long residentOpen = residentKb();

        // Closed from both ends towards the middle, the active one first.
        for (int i = 0; i < 100; ++i) {
            for (const QPointer<TfrmId>& window : {results[199 - i], results[i]})
                QVERIFY(window->close());
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QPointer<TfrmId>& window : results)
            QVERIFY(window.isNull());
        QCOMPARE(run_.program->children(), (QList<TfrmId*>{&b, &a}));
        QCOMPARE(QApplication::allWidgets().size(), widgets);
        QCOMPARE(run_.program->form->findChildren<QObject*>().size(), frameObjects);
        QCOMPARE(qApp->findChildren<QObject*>().size(), applicationObjects);
        QCOMPARE(snapshot(a), beforeA);
        QCOMPARE(snapshot(b), beforeB);
        QVERIFY(run_.caught->boxes.empty());
        // Figures only: the allocator keeps freed pages until asked to give them back.
        const long residentClosed = residentKb();
#ifdef __GLIBC__
        malloc_trim(0);
#endif
        qInfo("resident: %ld kB before, %ld kB with 200 result windows open, %ld kB after closing them, "
              "%ld kB once the allocator gave freed pages back",
              residentBefore, residentOpen, residentClosed, residentKb());
    }
};

QTEST_MAIN(ResultWindowsTest)
#include "tst_resultwindows.moc"
