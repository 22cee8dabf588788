// Files in and out of the list editor: its context menu, files dropped on it, the
// encodings a file may come in, saves that fail without costing the old file, and
// the question before a line longer than any identifier goes in.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <random>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include "engine/Exception.h"
#include "platform/FileDialogs.h"
#include "platform/ListEditor.h"
#include "platform/ListFiles.h"
#include "engine/LongLines.h"
#include "platform/LongWork.h"
#include "platform/LongWorkView.h"
#include "tests/windows/support/PlatformTestSupport.h"
#include "platform/StartUp.h"
#include "tests/windows/support/TestFileSystem.h"
#include "engine/TextDecoding.h"

using morvane::platform::BoxIcon;
using morvane::platform::FileDialogMode;
using morvane::platform::FileDialogRequest;
using morvane::platform::ListEditor;
using testsupport::bytesOf;
using testsupport::CaughtBoxes;
using testsupport::pointAt;

namespace {

struct ShownEditor {
    QWidget window;
    ListEditor* editor;
    ShownEditor() : editor(new ListEditor)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(editor);
        window.resize(400, 300);
        window.show();
        editor->setFocus();
    }
};

// The file dialog, answered with `path` (empty: cancelled); what it was asked.
class AnsweredDialog {
public:
    explicit AnsweredDialog(QString path)
    {
        morvane::platform::setFileDialogHook([this, path](const FileDialogRequest& request) {
            asked.push_back(request.mode);
            return path;
        });
    }
    ~AnsweredDialog() { morvane::platform::setFileDialogHook({}); }
    AnsweredDialog(const AnsweredDialog&) = delete;
    AnsweredDialog& operator=(const AnsweredDialog&) = delete;
    std::vector<FileDialogMode> asked;
};

void putText(ListEditor& editor, const QByteArray& bytes)
{
    editor.SendScintilla(QsciScintillaBase::SCI_SETTEXT, std::uintptr_t{0}, "");
    editor.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<std::uintptr_t>(bytes.size()),
                         bytes.constData());
    editor.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    QCoreApplication::processEvents();   // the editor announces the change from the event loop
}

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

QAction* menuEntry(QMenu& menu, const char* name)
{
    return menu.findChild<QAction*>(QString::fromLatin1(name));
}

// The context menu's entry, chosen; its queued work done.
void choose(ListEditor& editor, const char* name)
{
    const std::unique_ptr<QMenu> menu(editor.createContextMenu());
    QAction* entry = menuEntry(*menu, name);
    QVERIFY(entry && entry->isEnabled());
    entry->trigger();
    QCoreApplication::processEvents();
}

// Drops `data` at `at` as a file manager would (copy or move offered); true if taken.
bool drop(ListEditor& editor, QMimeData& data, QPoint at)
{
    QWidget* view = editor.viewport();
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &enter);
    QDragMoveEvent move(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &move);
    if (!move.isAccepted())
        return false;
    QDropEvent dropped(QPointF(at), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &dropped);
    QCoreApplication::processEvents();   // files are read once the drop has ended
    return dropped.isAccepted() && dropped.dropAction() == Qt::CopyAction;
}

QString fileName(const QString& path)
{
    return QStringLiteral("\"%1\"").arg(path);
}

// A line of `n` ICCID-like numbers between commas: over the long-line limit for n >= 5,000.
QByteArray commaLine(int n)
{
    QByteArray line;
    for (int i = 0; i < n; ++i)
        line += (i ? "," : "") + ("8986" + QByteArray::number(i).rightJustified(16, '0'));
    return line;
}

// A list of `lines` ICCID-like lines.
QByteArray iccids(int lines)
{
    QByteArray text;
    for (int i = 0; i < lines; ++i)
        text += "8986" + QByteArray::number(i).rightJustified(16, '0') + '\n';
    return text;
}

bool onUiThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Runs `then` the first time the reading of a file names its step, on the thread that
// reads, as long as it lives.
class WhileRead {
public:
    explicit WhileRead(std::function<void()> then)
    {
        morvane::platform::SetStepObserver([this, then = std::move(then)](std::string_view) {
            if (!onUiThread() && !done_.exchange(true))
                then();
        });
    }
    ~WhileRead() { morvane::platform::SetStepObserver({}); }
    WhileRead(const WhileRead&) = delete;
    WhileRead& operator=(const WhileRead&) = delete;

private:
    std::atomic<bool> done_{false};
};

// What the progress showed, in order: each step's name as it changed, "-" when it was
// hidden.
class RecordedProgress final : public morvane::platform::LongWorkView {
public:
    RecordedProgress() { morvane::platform::SetLongWorkView(this); }
    ~RecordedProgress() { morvane::platform::SetLongWorkView(nullptr); }
    RecordedProgress(const RecordedProgress&) = delete;
    RecordedProgress& operator=(const RecordedProgress&) = delete;

    void showWork(const QString& step, double) override
    {
        if (shown.isEmpty() || shown.back() != step)
            shown << step;
        visible = true;
    }
    void hideWork() override
    {
        shown << QStringLiteral("-");
        visible = false;
    }

    QStringList shown;
    std::atomic<bool> visible{false};
};

} // namespace

class ListFilesTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;

    QString path(const QString& name) const { return folder_.filePath(name); }

private slots:
    void initTestCase()
    {
        // As the program runs: its start-up settings decide what a failed write does.
        morvane::platform::applyStartUpSettings();
        QVERIFY(folder_.isValid());
    }

    void init() { testsupport::failOnWarnings(); }

    void contextMenuOffersTheFiles()
    {
        ListEditor editor;
        const std::unique_ptr<QMenu> menu(editor.createContextMenu());
        QAction* open = menuEntry(*menu, "openFile");
        QAction* save = menuEntry(*menu, "saveToFile");
        QVERIFY(open && save);
        QCOMPARE(open->text(), QStringLiteral("打开文件(&O)…"));
        QCOMPARE(save->text(), QStringLiteral("保存到文件(&S)…"));
        // After the edit control's own entries.
        QCOMPARE(menu->actions().mid(menu->actions().size() - 2), (QList<QAction*>{open, save}));
        editor.setReadOnly(true);
        const std::unique_ptr<QMenu> readOnly(editor.createContextMenu());
        QVERIFY(!menuEntry(*readOnly, "openFile")->isEnabled());
        QVERIFY(menuEntry(*readOnly, "saveToFile")->isEnabled());
    }

    // Whatever a file holds comes in as the program's text, in place of the whole list
    // (as every desktop Open does: nothing added to the old list, nothing glued to the
    // line the caret stood in), its breaks made LF, as one change that one undo takes back.
    // What of the file was not text is said once the list is in: one box, after the
    // change, naming how many places were replaced and how many NULs went in.
    void openReadsEveryEncoding_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("notice");
        const QByteArray fffd("\xEF\xBF\xBD");
        const QString replaced = QStringLiteral("文件中有%1处不是文字，已换成“\uFFFD”，保存时不会变回原样。");
        const QString nuls = QStringLiteral("文件中有%1个空字符（NUL），已原样读入。");
        QTest::newRow("UTF-8") << QByteArray("8986\n\xE4\xB8\xAD\xE6\x96\x87\n") << QByteArray("8986\n中文\n")
                               << QString();
        QTest::newRow("UTF-8 with a byte-order mark, CR LF")
            << QByteArray("\xEF\xBB\xBF" "8986\r\n\xE4\xB8\xAD\r\n") << QByteArray("8986\n中\n") << QString();
        QTest::newRow("GB18030 from Chinese Windows")
            << QByteArray("ICCID\r\n\xD6\xD0\xCE\xC4\r\n\x81\x30\x84\x32" "8986\r\n")
            << QByteArray("ICCID\n中文\n\xC2\xA0" "8986\n") << QString();
        QTest::newRow("UTF-16 from a spreadsheet's Unicode text")
            << QByteArray("\xFF\xFE" "8\x00" "9\x00\r\x00\n\x00", 10) << QByteArray("89\n") << QString();
        QTest::newRow("neither, as a paste takes it")
            << QByteArray("\xFF" "8986\xC0\r\n", 8) << fffd + "8986" + fffd + "\n" << replaced.arg(2);
        QTest::newRow("Latin-1, many bytes")
            << QByteArray("caf\xE9\n").repeated(1500) << (QByteArray("caf") + fffd + '\n').repeated(1500)
            << replaced.arg(QStringLiteral("1,500"));
        QTest::newRow("UTF-8 with NULs") << QByteArray("89\x00" "86\x00\n", 7) << QByteArray("89\x00" "86\x00\n", 7)
                                         << nuls.arg(2);
        QTest::newRow("both") << QByteArray("\xFF" "89\x00\n", 5) << fffd + QByteArray("89\x00\n", 4)
                              << replaced.arg(1) + u'\n' + nuls.arg(1);
        QTest::newRow("empty file") << QByteArray() << QByteArray() << QString();
    }

    void openReadsEveryEncoding()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, text);
        QFETCH(QString, notice);
        const QString name = path(QStringLiteral("encoded.txt"));
        QVERIFY(writeFile(name, file));
        ListEditor editor;
        putText(editor, "1\nXX\n2\n");
        editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 3UL);   // mid-line, in XX
        QSignalSpy changes(&editor, &QsciScintilla::textChanged);
        CaughtBoxes caught;
        AnsweredDialog dialog(name);
        QByteArray shownWithNotice;
        morvane::platform::setMessageBoxHook([&](const morvane::platform::BoxRequest& box) {
            caught.boxes.push_back(box);
            shownWithNotice = bytesOf(editor);
        });
        choose(editor, "openFile");
        QCOMPARE(dialog.asked, std::vector<FileDialogMode>{FileDialogMode::Open});
        QVERIFY(caught.questions.empty());
        QCOMPARE(caught.boxes.size(), notice.isEmpty() ? std::size_t{0} : std::size_t{1});
        if (!notice.isEmpty()) {
            QCOMPARE(caught.boxes[0].text, notice);
            QCOMPARE(caught.boxes[0].icon, BoxIcon::Information);
            QCOMPARE(shownWithNotice, text);
        }
        QCOMPARE(bytesOf(editor), text);
        QCOMPARE(editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), 0L);   // read from the top
        QCOMPARE(changes.count(), 1);
        editor.undo();
        QCOMPARE(bytesOf(editor), QByteArray("1\nXX\n2\n"));
        QCOMPARE(editor.canUndo(), false);
    }

    // The neither-case is exactly what a paste of the same bytes makes of them.
    void neitherIsWhatAPasteTakes()
    {
        std::mt19937 random(11);
        std::uniform_int_distribution<int> byte(0, 255);
        for (int round = 0; round < 3000; ++round) {
            QByteArray bytes(round % 24, '\0');
            for (char& c : bytes)
                c = static_cast<char>(byte(random) & 1 ? 0x80 | byte(random) : byte(random));
            const std::string replaced = morvane::ReplaceMalformedUtf8({bytes.constData(), std::size_t(bytes.size())});
            QCOMPARE(QByteArray::fromStdString(replaced), QString::fromUtf8(bytes).toUtf8());
        }
    }

    // A file that cannot be read: the error box, and the list as it was.
    void unreadableFilesLeaveTheList_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("why");
        QTest::newRow("missing") << QStringLiteral("missing.txt") << QStringLiteral("No such file or directory");
        QTest::newRow("folder") << QStringLiteral("a-folder") << QStringLiteral("Is a directory");
        QTest::newRow("named pipe") << QStringLiteral("a-pipe") << QStringLiteral("Not a regular file");
        QTest::newRow("over 4 GB") << QStringLiteral("huge.txt")
                                   << QStringLiteral("More than 4 GB of text; a list can hold at most 4 GB");
    }

    void unreadableFilesLeaveTheList()
    {
        QFETCH(QString, name);
        QFETCH(QString, why);
        if (name == u"a-pipe" && !testsupport::kPosixFiles)
            QSKIP(testsupport::kNoPosixFiles);
        QVERIFY(QDir(folder_.path()).mkpath(QStringLiteral("a-folder")));
        testsupport::makeNamedPipe(path(QStringLiteral("a-pipe")));
        {
            // Sparse: no disk taken.
            QFile huge(path(QStringLiteral("huge.txt")));
            QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(qint64{1} << 32));
        }
        ListEditor editor;
        putText(editor, "8986\n");
        CaughtBoxes caught;
        AnsweredDialog dialog(path(name));
        editor.openFile();
        QCOMPARE(caught.boxes.size(), std::size_t{1});
        QCOMPARE(caught.boxes[0].text, QStringLiteral("Cannot open file %1. %2.").arg(fileName(path(name)), why));
        QCOMPARE(caught.boxes[0].icon, BoxIcon::Stop);
        QCOMPARE(bytesOf(editor), QByteArray("8986\n"));
        QVERIFY(!editor.canUndo());
    }

    // A file that grows or shrinks while it is read comes in, in place of the list, as
    // far as it was read; a cancel while it is read leaves the list as it was, and says
    // nothing.
    void fileChangedOrCancelledWhileRead_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray file = iccids(5000);
        QTest::newRow("grows") << QStringLiteral("grow") << file + "tail\n";
        QTest::newRow("shrinks") << QStringLiteral("shrink") << file.left(21 * 100);
        QTest::newRow("cancelled") << QStringLiteral("cancel") << QByteArray("1\n");
    }

    void fileChangedOrCancelledWhileRead()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QByteArray, expected);
        const QString name = path(QStringLiteral("changing.txt"));
        QVERIFY(writeFile(name, iccids(5000)));
        ShownEditor shown;
        ListEditor& editor = *shown.editor;
        putText(editor, "1\n");
        CaughtBoxes caught;
        AnsweredDialog dialog(name);
        const WhileRead change([&] {
            if (meanwhile == u"grow") {
                QFile file(name);
                if (file.open(QIODevice::Append))
                    file.write("tail\n");
            } else if (meanwhile == u"shrink") {
                QFile(name).resize(21 * 100);
            } else {
                morvane::platform::CancelLongWork();
            }
        });
        editor.openFile();
        QVERIFY(caught.boxes.empty() && caught.questions.empty());
        QCOMPARE(bytesOf(editor), expected);
        QCOMPARE(editor.canUndo(), meanwhile != u"cancel");
    }

    // Opening a file shows as the one action it is, from reading to the last slice
    // inserted, with no moment between the two where the progress is gone.
    void openingShowsOneActionWithoutAGap()
    {
        const QString name = path(QStringLiteral("large.txt"));
        const QByteArray file = iccids(20'000);   // long work: over 64 KB
        QVERIFY(writeFile(name, file));
        ShownEditor shown;
        ListEditor& editor = *shown.editor;
        putText(editor, "1\n");
        CaughtBoxes caught;
        AnsweredDialog dialog(name);
        RecordedProgress progress;
        // The reading waits until the progress has shown (after a blink), so that a
        // gap between reading and inserting would show as the progress hidden.
        const WhileRead waitForProgress([&] {
            for (int i = 0; i < 1000 && !progress.visible; ++i)
                QThread::msleep(10);
        });
        editor.openFile();
        QVERIFY(caught.boxes.empty());
        QCOMPARE(bytesOf(editor), file);
        QCOMPARE(progress.shown, (QStringList{QStringLiteral("打开文件"), QStringLiteral("-")}));
    }

    // Saving over another user's file that the user may only read (root's 0644, in a
    // folder anyone may write) is refused: the file keeps its text and its owner. Run
    // as the administrator, the save is made by a child process that became `nobody`.
    void anotherUsersFileIsRefused()
    {
        if (!testsupport::kPosixFiles)
            QSKIP(testsupport::kNoPosixFiles);
        if (!testsupport::isAdministrator())
            QSKIP("only the administrator can make a file of another user's to try this on");
        QTemporaryDir place;
        QVERIFY(testsupport::setMode(place.path(), 0777));
        const QString target = place.filePath(QStringLiteral("roots.txt"));
        QVERIFY(writeFile(target, "old\n"));
        QVERIFY(testsupport::setMode(target, 0644));
        const int outcome = testsupport::runAsNobody([&] {
            try {
                morvane::platform::writeListFile(target, "new\n");
                return 2;   // written
            } catch (const morvane::Exception& error) {
                return std::string_view(error.what()).ends_with("Permission denied") ? 0 : 3;
            }
        });
        QCOMPARE(outcome, 0);
        QCOMPARE(readFile(target), QByteArray("old\n"));
        QCOMPARE(testsupport::ownerOf(target), 0u);
        QCOMPARE(testsupport::modeOf(target), 0644u);
        QCOMPARE(QDir(place.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("roots.txt")});
    }

    // The whole list goes out, whatever is selected, every line followed by a break.
    void saveWritesEveryLine_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("final break") << QByteArray("1\n2\n") << QByteArray("1\n2\n");
        QTest::newRow("no final break") << QByteArray("1\n2") << QByteArray("1\n2\n");
        QTest::newRow("empty lines") << QByteArray("1\n\n\n") << QByteArray("1\n\n\n");
        QTest::newRow("empty list") << QByteArray() << QByteArray();
        QTest::newRow("Chinese and NUL") << QByteArray("中\0文", 7) << QByteArray("中\0文\n", 8);
    }

    void saveWritesEveryLine()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, file);
        const QString name = path(QStringLiteral("saved.txt"));
        QFile::remove(name);
        ListEditor editor;
        putText(editor, text);
        editor.SendScintilla(QsciScintillaBase::SCI_SETSEL, 0UL, 1L);
        CaughtBoxes caught;
        AnsweredDialog dialog(name);
        choose(editor, "saveToFile");
        QCOMPARE(dialog.asked, std::vector<FileDialogMode>{FileDialogMode::Save});
        QVERIFY(caught.boxes.empty());
        QCOMPARE(readFile(name), file);
        QCOMPARE(bytesOf(editor), text);
        QVERIFY(!editor.canUndo());
        // A new file gets the permissions every new file of the process gets.
        QCOMPARE(testsupport::modeOf(name), testsupport::newFileMode());
        QCOMPARE(QDir(folder_.path()).entryList(QDir::Hidden | QDir::Files).filter(QStringLiteral(".saved")),
                 QStringList());
    }

    // A name in Chinese saves and opens (on Windows: a wide name, not the code page's).
    void chineseNamesSaveAndOpen()
    {
        const QString name = path(QString::fromUtf8("清单 甲.txt"));
        ListEditor saved;
        putText(saved, "8986\n中文");
        CaughtBoxes caught;
        {
            AnsweredDialog dialog(name);
            saved.saveToFile();
        }
        QVERIFY2(caught.boxes.empty(), caught.boxes.empty() ? "" : qPrintable(caught.boxes.front().text));
        QCOMPARE(readFile(name), QByteArray("8986\n中文\n"));
        ListEditor opened;
        AnsweredDialog dialog(name);
        opened.openFile();
        QVERIFY(caught.boxes.empty());
        QCOMPARE(bytesOf(opened), QByteArray("8986\n中文\n"));
    }

    // Saving over a file keeps its permissions; through a link, the file linked to is
    // replaced and the link stays.
    void saveOverAFileKeepsItsPermissionsAndLinks()
    {
        if (!testsupport::kPosixFiles)
            QSKIP(testsupport::kNoPosixFiles);
        const QString target = path(QStringLiteral("old.txt"));
        const QString link = path(QStringLiteral("link.txt"));
        QVERIFY(writeFile(target, "old\n"));
        QVERIFY(testsupport::setMode(target, 0640));
        QFile::remove(link);
        QVERIFY(QFile::link(target, link));
        ListEditor editor;
        putText(editor, "new");
        CaughtBoxes caught;
        AnsweredDialog dialog(link);
        editor.saveToFile();
        QVERIFY(caught.boxes.empty());
        QCOMPARE(readFile(target), QByteArray("new\n"));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(testsupport::modeOf(target), 0640u);
    }

    // A save that fails says so, leaves the old file as it was and nothing beside it.
    void failedSaveLeavesTheOldFile_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("target is a folder") << QStringLiteral("folder");
        QTest::newRow("folder missing") << QStringLiteral("missing");
        QTest::newRow("disk full while writing") << QStringLiteral("full");
        QTest::newRow("folder refuses writing") << QStringLiteral("read-only");
        // The folder would let a new file take its place; the file itself says no.
        QTest::newRow("a read-only file of one's own") << QStringLiteral("own 0444");
    }

    void failedSaveLeavesTheOldFile()
    {
        QFETCH(QString, how);
        QTemporaryDir place;
        const QString old = place.filePath(QStringLiteral("list.txt"));
        QVERIFY(writeFile(old, "old\n"));
        const unsigned mode = how == u"own 0444" ? 0444 : 0604;
        if (testsupport::kPosixFiles)
            QVERIFY(testsupport::setMode(old, mode));
        else if (how == u"own 0444")   // the read-only attribute
            QVERIFY(QFile::setPermissions(old, QFileDevice::ReadOwner | QFileDevice::ReadUser));
        else if (how == u"full" || how == u"read-only")
            QSKIP(testsupport::kNoPosixFiles);
        QString target = old;
        QString why;
        std::function<void()> restore = [] {};
        if (how == u"folder") {
            target = place.filePath(QStringLiteral("sub"));
            QVERIFY(QDir(place.path()).mkdir(QStringLiteral("sub")));
            why = QStringLiteral("Is a directory");
        } else if (how == u"missing") {
            target = place.filePath(QStringLiteral("gone/list.txt"));
            why = QStringLiteral("No such file or directory");
        } else if (how == u"full") {
            restore = testsupport::limitFileSize(1000);
            QVERIFY(restore);
            why = QStringLiteral("File too large");
        } else if (how == u"own 0444") {
            why = QStringLiteral("Permission denied");
        } else {
            if (testsupport::isAdministrator())
                QSKIP("the administrator may write into any folder");
            QVERIFY(testsupport::setMode(place.path(), 0500));
            restore = [&] { testsupport::setMode(place.path(), 0700); };
            why = QStringLiteral("Permission denied");
        }
        ListEditor editor;
        putText(editor, QByteArray(5000, '7'));
        CaughtBoxes caught;
        AnsweredDialog dialog(target);
        editor.saveToFile();
        restore();
        QCOMPARE(caught.boxes.size(), std::size_t{1});
        QCOMPARE(caught.boxes[0].text, QStringLiteral("Cannot create file %1. %2.").arg(fileName(target), why));
        QCOMPARE(readFile(old), QByteArray("old\n"));
        if (testsupport::kPosixFiles)
            QCOMPARE(testsupport::modeOf(old), mode);
        QCOMPARE(QDir(place.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("list.txt")});
        QCOMPARE(bytesOf(editor), QByteArray(5000, '7'));
    }

    // Files dropped from a file manager go in at the drop point, before its line (never
    // into it), in order, a break between a file without a final one and the next; one
    // change, one undo step.
    void droppedFilesGoInAtTheDropPoint()
    {
        const QString first = path(QStringLiteral("first.txt"));
        const QString second = path(QStringLiteral("second.txt"));
        QVERIFY(writeFile(first, "1\r\n2"));
        QVERIFY(writeFile(second, "\xD6\xD0\n"));   // GB18030
        ShownEditor shown;
        ListEditor& editor = *shown.editor;
        putText(editor, "ab\ncd\n");
        QSignalSpy changes(&editor, &QsciScintilla::textChanged);
        CaughtBoxes caught;
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});
        files.setText(first + QLatin1Char('\n') + second);   // what file managers add
        QVERIFY(drop(editor, files, pointAt(editor, 3)));
        QVERIFY(caught.boxes.empty());
        QCOMPARE(bytesOf(editor), QByteArray("ab\n1\n2\n中\ncd\n"));
        QCOMPARE(changes.count(), 1);
        editor.undo();
        QCOMPARE(bytesOf(editor), QByteArray("ab\ncd\n"));
        QVERIFY(!editor.canUndo());
        // Dropped mid-line, before that line: "cd" stays whole.
        QVERIFY(drop(editor, files, pointAt(editor, 4)));
        QCOMPARE(bytesOf(editor), QByteArray("ab\n1\n2\n中\ncd\n"));
        editor.undo();

        // One that cannot be read: the error box, and none of them goes in.
        QMimeData withFolder;
        withFolder.setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(folder_.path())});
        QVERIFY(drop(editor, withFolder, pointAt(editor, 0)));
        QCOMPARE(caught.boxes.size(), std::size_t{1});
        QVERIFY(caught.boxes[0].text.startsWith(QStringLiteral("Cannot open file %1.").arg(fileName(folder_.path()))));
        QCOMPARE(bytesOf(editor), QByteArray("ab\ncd\n"));

        // A link from a web page is text, as ever.
        QMimeData link;
        link.setUrls({QUrl(QStringLiteral("https://example.org/list.txt"))});
        link.setText(QStringLiteral("https://example.org/list.txt"));
        QVERIFY(drop(editor, link, pointAt(editor, 0)));
        QCOMPARE(bytesOf(editor), QByteArray("https://example.org/list.txtab\ncd\n"));
    }

    // A line longer than any identifier is asked about before anything changes,
    // whichever way it comes: split it (the default), take it as it is, or cancel.
    void longLineQuestion_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("answer");
        for (const char* how : {"paste", "drop", "file"}) {
            QTest::newRow(QByteArray(how).append(", split").constData()) << QString::fromLatin1(how) << 0;
            QTest::newRow(QByteArray(how).append(", as it is").constData()) << QString::fromLatin1(how) << 1;
            QTest::newRow(QByteArray(how).append(", cancel").constData()) << QString::fromLatin1(how) << 2;
        }
    }

    void longLineQuestion()
    {
        QFETCH(QString, how);
        QFETCH(int, answer);
        const QByteArray line = commaLine(6000);   // 125,999 bytes
        QVERIFY(line.size() > qsizetype(morvane::kLongLineBytes));
        const QByteArray offered = "x\r\n" + line + "\r\n";
        const QString name = path(QStringLiteral("long.txt"));
        QVERIFY(writeFile(name, offered));
        ShownEditor shown;
        ListEditor& editor = *shown.editor;
        putText(editor, "1\n");
        CaughtBoxes caught;
        caught.answer = answer;
        AnsweredDialog dialog(name);
        if (how == u"paste") {
            QApplication::clipboard()->setText(QString::fromLatin1(offered));
            editor.paste();
        } else if (how == u"drop") {
            QMimeData text;
            text.setText(QString::fromLatin1(offered));
            QVERIFY(drop(editor, text, pointAt(editor, 0)));
        } else {
            editor.openFile();
        }
        QCOMPARE(caught.questions.size(), std::size_t{1});
        const morvane::platform::QuestionRequest& question = caught.questions[0];
        QCOMPARE(question.answers.size(), 3);
        QCOMPARE(question.defaultAnswer, 0);
        QCOMPARE(question.escapeAnswer, 2);
        QCOMPARE(question.answers[0], QStringLiteral("拆分成行(&S)"));
        QCOMPARE(question.answers[1], how == u"file" ? QStringLiteral("原样读入(&K)") : QStringLiteral("原样粘贴(&K)"));
        // In a clerk's words: numbers (号码) and characters, never bytes.
        QVERIFY(question.text.contains(QStringLiteral("1行长达上万个字符")));
        QVERIFY(question.text.contains(QStringLiteral("一个号码一行")));
        QVERIFY(!question.text.contains(QStringLiteral("字节")) && !question.text.contains(QStringLiteral("标识号")));
        QVERIFY(caught.boxes.empty());

        // A file opened replaces the list; a paste or a drop goes in before its "1".
        const QByteArray asItIs = "x\n" + line + "\n" + (how == u"file" ? "" : "1\n");
        if (answer == 0)
            QCOMPARE(bytesOf(editor), QByteArray(asItIs).replace(',', '\n'));
        else if (answer == 1)
            QVERIFY(bytesOf(editor) == asItIs);
        else
            QCOMPARE(bytesOf(editor), QByteArray("1\n"));
        QCOMPARE(editor.canUndo(), answer != 2);
        if (answer != 2) {
            editor.undo();
            QCOMPARE(bytesOf(editor), QByteArray("1\n"));
        }
    }

    // Short lines, whatever separators they hold, go in unasked and as they are.
    void shortLinesAreNotAsked()
    {
        ListEditor editor;
        CaughtBoxes caught;
        const QByteArray line = commaLine(4000);   // 83,999 bytes
        QApplication::clipboard()->setText(QString::fromLatin1(line));
        editor.paste();
        QVERIFY(caught.questions.empty());
        QVERIFY(bytesOf(editor) == line);
    }
};

QTEST_MAIN(ListFilesTest)
#include "tst_listfiles.moc"
