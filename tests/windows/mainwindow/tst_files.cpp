// A clerk's month through files: last month's export dropped into A, this month's
// into B, A−B run, and the result saved as a file and read back, as a list window.

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include "platform/FileDialogs.h"
#include "tests/windows/support/WindowTestSupport.h"

using namespace testsupport;

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The file dropped on the window's editor, as a file manager drops it.
void dropFile(TfrmId& window, const QString& path)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QWidget* view = window.Memo1->viewport();
    const QPoint at = pointAt(*window.Memo1, 0);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &drop);
    QCoreApplication::processEvents();
}

} // namespace

class FilesTest : public QObject {
    Q_OBJECT

    ProgramPerTest run_;
    QTemporaryDir folder_;

private slots:
    void initTestCase()
    {
        QApplication::setApplicationDisplayName(QStringLiteral("Morvane"));
        QVERIFY(folder_.isValid());
    }

    void init() { QVERIFY(run_.start()); }

    void cleanup()
    {
        morvane::platform::setFileDialogHook({});
        QVERIFY2(run_.stop(), "an unexpected message box was shown");
    }

    void dropRunSaveAndReadBack()
    {
        const QString lastMonth = folder_.filePath(QStringLiteral("last.csv"));
        const QString thisMonth = folder_.filePath(QStringLiteral("this.txt"));
        const QString saved = folder_.filePath(QStringLiteral("gone.txt"));
        // A Windows export in GB18030 with CR LF; a UTF-8 one with a byte-order mark.
        QVERIFY(writeFile(lastMonth, "\xBF\xA8\xBA\xC5\r\n8986001\r\n8986002\r\n8986003\r\n"));   // 卡号
        QVERIFY(writeFile(thisMonth, "\xEF\xBB\xBF" "8986002\n"));
        TfrmId& a = *frmId_a;
        TfrmId& b = *frmId_b;

        dropFile(a, lastMonth);
        dropFile(b, thisMonth);
        QCOMPARE(bytesOf(a), QByteArray("卡号\n8986001\n8986002\n8986003\n"));
        QCOMPARE(a.labNum->text(), QStringLiteral("4个"));
        QCOMPARE(bytesOf(b), QByteArray("8986002\n"));
        QCOMPARE(b.labNum->text(), QStringLiteral("1个"));

        run_.program->click(run_.program->form->atBuji_A_B);
        TfrmId& result = *run_.program->newest();
        QCOMPARE(bytesOf(result), QByteArray("8986001\n8986003\n卡号\n"));

        // The result window saves as A and B do...
        morvane::platform::setFileDialogHook([&](const morvane::platform::FileDialogRequest&) { return saved; });
        result.Memo1->saveToFile();
        QCOMPARE(readFile(saved), QByteArray("8986001\n8986003\n卡号\n"));

        // ...and reads: a file, in place of its whole text.
        morvane::platform::setFileDialogHook([&](const morvane::platform::FileDialogRequest&) { return thisMonth; });
        result.Memo1->selectAll();
        result.Memo1->openFile();
        QCOMPARE(bytesOf(result), QByteArray("8986002\n"));
        QCOMPARE(result.labNum->text(), QStringLiteral("1个"));
        QVERIFY(run_.caught->boxes.empty());
    }
};

QTEST_MAIN(FilesTest)
#include "tst_files.moc"
