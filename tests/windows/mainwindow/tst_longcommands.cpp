// Commands that may take long, in the real windows: cancelled at any step they name,
// they leave A, B and the results as they were; while one runs no key or click reaches
// a list or a command; closing the frame meanwhile stops the work first. Offscreen.

#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include "statusbar/AuditStatus.h"
#include "platform/ErrorDisplay.h"
#include "platform/LongWork.h"
#include "tests/windows/support/WindowTestSupport.h"

using morvane::platform::CancelLongWork;
using morvane::platform::SetStepObserver;
using testsupport::button;
using testsupport::bytesOf;
using testsupport::putBytes;

namespace {

// `lines` ICCID-like lines, every third one ending in a tab and every fifth cut to 19
// digits, so that every tool has something to change.
QByteArray listText(int lines, int offset)
{
    QByteArray text;
    for (int i = 0; i < lines; ++i) {
        QByteArray id = "8986" + QByteArray::number(i + offset).rightJustified(16, '0');
        if (i % 5 == 0)
            id.chop(1);
        if (i % 3 == 0)
            id += '\t';
        text += id + '\n';
    }
    return text;
}

// Named steps, as the observer heard them.
struct Steps {
    std::vector<std::string> heard;
    int cancelAt = -1;   // the call to cancel at; -1 for none
    std::function<void()> atFirst;
    std::function<void(std::string_view step)> atEach;

    Steps()
    {
        SetStepObserver([this](std::string_view step) {
            const int call = static_cast<int>(heard.size());
            heard.emplace_back(step);
            if (call == 0 && atFirst)
                atFirst();
            if (call == cancelAt)
                CancelLongWork();
            if (atEach)
                atEach(step);
        });
    }
    ~Steps() { SetStepObserver({}); }
};

// Where the child windows stand, front to back, and which is active.
struct Arrangement {
    QList<QMdiSubWindow*> stacking;
    QList<QRect> geometries;
    QMdiSubWindow* active;
    bool operator==(const Arrangement&) const = default;
};

Arrangement arrangementOf(const QMdiArea& area)
{
    // A failed command's clean-up may be queued: it is part of what the command did.
    QCoreApplication::processEvents();
    Arrangement now{area.subWindowList(QMdiArea::StackingOrder), {}, area.activeSubWindow()};
    for (const QMdiSubWindow* window : now.stacking)
        now.geometries << window->geometry();
    return now;
}

} // namespace

class LongCommandsTest : public QObject {
    Q_OBJECT

    testsupport::ProgramPerTest run;
    TmainForm* form = nullptr;
    QByteArray a, b;

    void command(const QString& name)
    {
        if (name == QStringLiteral("19位"))
            QTest::mouseClick(button(*frmId_a, "Button1"), Qt::LeftButton);
        else if (name == QStringLiteral("20位"))
            QTest::mouseClick(button(*frmId_a, "Button3"), Qt::LeftButton);
        else if (name == QStringLiteral("去重"))
            QTest::mouseClick(button(*frmId_a, "Button5"), Qt::LeftButton);
        else if (name == QStringLiteral("去除")) {
            form->mdiArea->setActiveSubWindow(frmId_a);
            morvane::platform::guarded([this] { form->auditStatus().trimActive(); });
        } else if (name == QStringLiteral("粘贴")) {
            testsupport::pasteWithKeys(*frmId_a);
        } else {
            for (QAction* action : run.program->commands()) {
                if (action->text() == name)
                    run.program->click(action);
            }
        }
    }

    void putLists()
    {
        putBytes(*frmId_a, a);
        putBytes(*frmId_b, b);
        // Over two slices of a paste.
        testsupport::offerOnClipboard(listText(200'000, 7));
    }

private slots:
    void initTestCase()
    {
        a = listText(120'000, 0);
        b = listText(120'000, 60'000);
    }

    void init()
    {
        QVERIFY(run.start());
        form = run.program->form.get();
        putLists();
    }

    void cleanup()
    {
        form = nullptr;
        QVERIFY(run.stop());
    }

    void cancelAtEveryStepLeavesTheLists_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : {"A与B的交集", "A与B的并集", "A-B补集", "B-A补集", "A与B交集的补集", "19位", "20位",
                                 "去重", "去除", "粘贴"})
            QTest::newRow(name) << QString::fromUtf8(name);
    }

    void cancelAtEveryStepLeavesTheLists()
    {
        QFETCH(QString, name);
        // Not cancelled: the command changes something, and names its steps.
        const int windows = int(run.program->children().size());
        std::vector<std::string> named;
        {
            Steps steps;
            command(name);
            named = steps.heard;
        }
        QVERIFY(run.program->children().size() > windows || bytesOf(*frmId_a) != a);
        if (run.program->children().size() > windows) {
            run.program->newest()->close();
            QTRY_COMPARE(int(run.program->children().size()), windows);
        }

        // Cancelled at each step it named: every list as it was, no result, no box, and
        // every window where it stood.
        for (int at = 0; at < int(named.size()); ++at) {
            putLists();
            const Arrangement before = arrangementOf(*form->mdiArea);
            Steps steps;
            steps.cancelAt = at;
            command(name);
            const QByteArray step = QByteArray::fromStdString(named[std::size_t(at)]);
            QVERIFY2(bytesOf(*frmId_a) == a, step);
            QVERIFY2(bytesOf(*frmId_b) == b, step);
            QVERIFY2(int(run.program->children().size()) == windows, step);
            QVERIFY2(run.caught->boxes.empty(), step);
            QVERIFY2(arrangementOf(*form->mdiArea) == before, step);
        }
    }

    // The same with Esc pressed as the result is written, at a size where writing it
    // takes a while: the windows are not tiled for a result that never comes.
    void escWhileAResultIsWrittenLeavesTheWindows()
    {
        const QByteArray bigA = listText(3'000'000, 0), bigB = listText(3'000'000, 1'500'000);
        putBytes(*frmId_a, bigA);
        putBytes(*frmId_b, bigB);
        const Arrangement before = arrangementOf(*form->mdiArea);
        const int windows = int(run.program->children().size());
        Steps steps;
        // The step is named off the UI thread: the key reaches the frame through its
        // event loop, as a person's would.
        steps.atEach = [this](std::string_view step) {
            if (step == "写入结果")
                QMetaObject::invokeMethod(
                    form, [this] { QTest::keyClick(form, Qt::Key_Escape); }, Qt::QueuedConnection);
        };
        run.program->click(form->atJiaoji);
        QCOMPARE(int(run.program->children().size()), windows);
        QVERIFY(arrangementOf(*form->mdiArea) == before);
        QVERIFY(bytesOf(*frmId_a) == bigA);
        QVERIFY(bytesOf(*frmId_b) == bigB);
    }

    void inputIsRefusedWhileWorkRuns()
    {
        Steps steps;
        steps.atFirst = [this] {
            QTest::keyClicks(frmId_b->Memo1, QStringLiteral("12"));
            QTest::keyClick(frmId_b->Memo1, Qt::Key_X, Qt::ControlModifier);
            run.program->click(form->atBingji);
            QTest::mouseClick(button(*frmId_b, "Button4"), Qt::LeftButton);   // 清空
            QTest::keyClick(form, Qt::Key_F4, Qt::ControlModifier);
        };
        const int windows = int(run.program->children().size());
        command(QStringLiteral("粘贴"));
        QVERIFY(!steps.heard.empty());
        QCOMPARE(bytesOf(*frmId_b), b);
        QCOMPARE(int(run.program->children().size()), windows);
        // The paste itself went through whole.
        QCOMPARE(bytesOf(*frmId_a), listText(200'000, 7) + a);
    }

    void closingTheFrameStopsTheWorkFirst()
    {
        Steps steps;
        steps.atFirst = [this] { form->close(); };
        command(QStringLiteral("粘贴"));
        QVERIFY(!steps.heard.empty());
        QCOMPARE(bytesOf(*frmId_a), a);
        QTRY_VERIFY(!form->isVisible());
    }
};

QTEST_MAIN(LongCommandsTest)
#include "tst_longcommands.moc"
