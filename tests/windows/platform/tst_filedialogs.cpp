// The file dialogs and message boxes as they open: never reading a file to show it
// (a read that never returns would freeze the program), and fitting the screen they
// open on (run also at QT_SCALE_FACTOR=2 on a 1366x768 screen). Offscreen.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "platform/FileDialogs.h"
#include "platform/LongLineQuestion.h"
#include "platform/MessageBox.h"
#include "tests/windows/support/PlatformTestSupport.h"
#include "platform/StartUp.h"

using morvane::platform::FileDialogMode;

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Runs `look` on the modal dialog or box once it has opened, then closes it (Esc), from
// the event loop it runs in.
void whenModalOpens(const std::function<void(QWidget&)>& look)
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, look] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        look(*modal);
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    });
    poll->start(10);
}

// Ends the test program if the UI thread has not come back within a minute: a dialog
// blocked in a read that never returns would otherwise hold the test for good.
class Watchdog {
public:
    explicit Watchdog(const char* what)
        : thread_([this, what] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!backAgain_.wait_for(lock, std::chrono::minutes(1), [this] { return back_; })) {
                  std::fprintf(stderr, "FAIL: %s: the UI thread did not come back\n", what);
                  std::_Exit(1);
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            back_ = true;
        }
        backAgain_.notify_all();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable backAgain_;
    bool back_ = false;
    std::thread thread_;
};

// The type column of the dialog's list for each of `names` in `folder`, once the
// dialog has looked at the folder.
QStringList typesShown(QFileDialog& dialog, const QString& folder, const QStringList& names)
{
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!model)
        return {};
    dialog.setDirectory(folder);
    QStringList types;
    for (const QString& name : names) {
        const QModelIndex at = model->index(folder + u'/' + name, 2);
        if (!QTest::qWaitFor([&] { return !model->data(at).toString().isEmpty(); }, 10'000))
            return {};
        types << model->data(at).toString();
    }
    return types;
}

} // namespace

class FileDialogsTest : public QObject {
    Q_OBJECT

    QWidget window_;

private slots:
    void initTestCase()
    {
        morvane::platform::applyStartUpSettings();
        window_.resize(400, 300);
        window_.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window_));
    }

    void init() { testsupport::failOnWarnings(); }

    // A file's type comes from its name: two files without an ending are of one type
    // whatever they hold, and so are two lists, one of them holding a picture.
    void typesComeFromNamesAlone()
    {
        QTemporaryDir folder;
        QVERIFY(writeFile(folder.filePath(QStringLiteral("notes")), "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"));
        QVERIFY(writeFile(folder.filePath(QStringLiteral("other")), "\x89PNG\r\n\x1A\n"));
        QVERIFY(writeFile(folder.filePath(QStringLiteral("a.txt")), "\x89PNG\r\n\x1A\n"));
        QVERIFY(writeFile(folder.filePath(QStringLiteral("b.txt")), "8986\n"));
        QStringList types;
        whenModalOpens([&](QWidget& modal) {
            if (auto* dialog = qobject_cast<QFileDialog*>(&modal))
                types = typesShown(*dialog, folder.path(), {"notes", "other", "a.txt", "b.txt"});
        });
        QCOMPARE(morvane::platform::askForFile(&window_, FileDialogMode::Open), QString());
        QCOMPARE(types.size(), 4);
        QCOMPARE(types[0], types[1]);
        QCOMPARE(types[2], types[3]);
    }

    // Typing /proc/ into the file name walks the dialog there: /proc/kmsg, a file whose
    // read may never return, is among what it lists, and the dialog stays alive and
    // closes.
    void walkingToProcStaysResponsive()
    {
        if (!QFile::exists(QStringLiteral("/proc/kmsg")))
            QSKIP("no /proc/kmsg here");
        const Watchdog watchdog("the open dialog walked to /proc/");
        bool listed = false;
        whenModalOpens([&](QWidget& modal) {
            auto* dialog = qobject_cast<QFileDialog*>(&modal);
            auto* name = modal.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* model = modal.findChild<QFileSystemModel*>();
            if (!dialog || !name || !model)
                return;
            dialog->selectNameFilter(QStringLiteral("所有文件 (*)"));
            QTest::keyClicks(name, QStringLiteral("/proc/"));
            dialog->setDirectory(QStringLiteral("/proc"));
            const QModelIndex proc = model->index(QStringLiteral("/proc"));
            if (!QTest::qWaitFor([&] { return model->index(QStringLiteral("/proc/kmsg")).isValid(); }, 30'000))
                return;
            // Every row's type and icon, as the list and the completer show them.
            for (int row = 0; row < model->rowCount(proc); ++row) {
                model->data(model->index(row, 2, proc));
                model->data(model->index(row, 0, proc), Qt::DecorationRole);
            }
            listed = true;
        });
        QCOMPARE(morvane::platform::askForFile(&window_, FileDialogMode::Open), QString());
        QVERIFY(listed);
    }

    // Every dialog fits, whole, in the free area of the screen it opens on.
    void dialogsFitTheScreen_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("打开文件") << QStringLiteral("open");
        QTest::newRow("保存到文件") << QStringLiteral("save");
        QTest::newRow("error box, a long path") << QStringLiteral("error");
        QTest::newRow("long-line question") << QStringLiteral("question");
    }

    void dialogsFitTheScreen()
    {
        QFETCH(QString, which);
        QRect frame, available;
        whenModalOpens([&](QWidget& modal) {
            frame = modal.frameGeometry();
            available = modal.screen()->availableGeometry();
        });
        if (which == u"open" || which == u"save") {
            morvane::platform::askForFile(&window_, which == u"open" ? FileDialogMode::Open : FileDialogMode::Save);
        } else if (which == u"error") {
            const QString path = QStringLiteral("/home/clerk/") + QStringLiteral("月度导出/").repeated(12) + "list.txt";
            morvane::platform::showMessageBox(
                QStringLiteral("Cannot create file \"%1\". Permission denied.").arg(path),
                morvane::platform::BoxIcon::Stop);
        } else {
            morvane::platform::askAboutLongLines(3, morvane::platform::TextOrigin::File);
        }
        QVERIFY2(!frame.isEmpty(), "the dialog did not open");
        QVERIFY2(available.contains(frame), qPrintable(QStringLiteral("%1x%2 at %3,%4 on %5x%6")
                                                           .arg(frame.width())
                                                           .arg(frame.height())
                                                           .arg(frame.x())
                                                           .arg(frame.y())
                                                           .arg(available.width())
                                                           .arg(available.height())));
    }
};

QTEST_MAIN(FileDialogsTest)
#include "tst_filedialogs.moc"
