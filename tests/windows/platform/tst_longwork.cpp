// Long work with the window kept alive: the event loop turns while work runs off the
// UI thread, input is held back from every list while Esc and the 取消 link cancel,
// closing the window waits for the work to stop, and a large paste goes in in slices
// that a cancel takes back whole. Offscreen.

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/ListEditor.h"
#include "platform/LongWork.h"
#include "platform/LongWorkProgress.h"
#include "tests/windows/support/PlatformTestSupport.h"

using morvane::Cancelled;
using morvane::platform::CancelRequested;
using morvane::platform::KeepAlive;
using morvane::platform::ListEditor;
using morvane::platform::LongWork;
using morvane::platform::LongWorkProgress;
using morvane::platform::RunOffUiThread;
using morvane::platform::SetStepObserver;
using morvane::platform::ShowStep;
using testsupport::bytesOf;

namespace {

// An editor and the progress view in a window of their own.
struct Window {
    QWidget frame;
    ListEditor* editor;
    LongWorkProgress* progress;
    Window() : editor(new ListEditor), progress(new LongWorkProgress)
    {
        auto* layout = new QVBoxLayout(&frame);
        layout->addWidget(editor);
        layout->addWidget(progress);
        frame.resize(400, 300);
        frame.show();
        editor->setText(QStringLiteral("1\n2\n"));
        editor->setFocus();
    }
};

// Work on a worker thread that lasts until it is cancelled, running `onUi` on the UI
// thread (from its event loop) once it has begun; whether `onUi` cancelled it.
template <class OnUi>
bool workUntilCancelled(OnUi onUi)
{
    bool cancelled = false;
    QTimer::singleShot(0, qApp, [&] {
        onUi();
        cancelled = CancelRequested();
        morvane::platform::CancelLongWork();   // however `onUi` went, the work ends
    });
    try {
        RunOffUiThread([] {
            while (!CancelRequested())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    } catch (const Cancelled&) {
        return cancelled;
    }
    return false;
}

struct ObserverReset {
    ~ObserverReset() { SetStepObserver({}); }
};

} // namespace

class LongWorkTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testsupport::failOnWarnings(); }

    void workOffTheUiThreadKeepsTheLoopTurning()
    {
        // Outside long work: the work runs, and its failure comes back.
        bool ran = false;
        RunOffUiThread([&] { ran = true; });
        QVERIFY(ran);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, RunOffUiThread([] { throw std::runtime_error("x"); }));

        // In long work, the event loop turns while the work waits for it.
        const LongWork work("test");
        std::atomic<bool> turned{false};
        QTimer::singleShot(0, qApp, [&] { turned = true; });
        RunOffUiThread([&] {
            while (!turned)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        QVERIFY(turned);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, RunOffUiThread([] { throw std::runtime_error("x"); }));
        // Nothing asked to stop: slices go on.
        KeepAlive();
    }

    void inputIsHeldBackAndEscCancels()
    {
        Window window;
        const QByteArray before = bytesOf(*window.editor);
        {
            const LongWork work("test");
            {
                const LongWork inner("inner");   // only the outermost scope counts
            }
            QVERIFY(workUntilCancelled([&] {
                QTest::keyClick(window.editor, Qt::Key_5);
                QTest::keyClick(window.editor, Qt::Key_V, Qt::ControlModifier);
                QTest::mouseClick(window.editor->viewport(), Qt::MiddleButton);
                QTest::keyClick(window.editor, Qt::Key_Escape);
            }));
            QCOMPARE(bytesOf(*window.editor), before);
            // Asked once, the work stays cancelled: every later slice stops.
            QVERIFY_THROWS_EXCEPTION(Cancelled, KeepAlive());
        }
        // The work over, keys reach the list again.
        QTest::keyClick(window.editor, Qt::Key_5);
        QVERIFY(bytesOf(*window.editor) != before);
    }

    void progressShowsTheStepAndItsLinkCancels()
    {
        Window window;
        auto* bar = window.progress->findChild<QProgressBar*>(QStringLiteral("longWorkBar"));
        auto* step = window.progress->findChild<QLabel*>(QStringLiteral("longWorkStep"));
        auto* cancel = window.progress->findChild<QLabel*>(QStringLiteral("longWorkCancel"));
        QVERIFY(bar && step && cancel);
        QVERIFY(!window.progress->isVisible());
        {
            const LongWork work("test");
            ShowStep("排序");
            // Shown once the work has taken longer than a blink; the link is the one
            // thing the mouse reaches meanwhile.
            bool shown = false;
            QVERIFY(workUntilCancelled([&] {
                QTRY_VERIFY(window.progress->isVisible());
                QCOMPARE(step->text(), QStringLiteral("排序"));
                QCOMPARE(bar->maximum(), 0);   // busy: how much is done is unknown
                shown = true;
                QTest::mouseClick(cancel, Qt::LeftButton, {}, cancel->contentsRect().center());
            }));
            QVERIFY(shown);
        }
        QVERIFY(!window.progress->isVisible());
    }

    void closingWaitsForTheWorkToStop()
    {
        Window window;
        {
            const LongWork work("test");
            bool stayed = false;
            QVERIFY(workUntilCancelled([&] { stayed = !window.frame.close() && window.frame.isVisible(); }));
            QVERIFY(stayed);
            QVERIFY(window.frame.isVisible());
        }
        QTRY_VERIFY(!window.frame.isVisible());
    }

    void largePasteGoesInSlicesAndCancelTakesItBack()
    {
        Window window;
        ListEditor& editor = *window.editor;
        // More than two slices of lines.
        QByteArray big;
        for (int i = 0; i < 250'000; ++i)
            big += "8986" + QByteArray::number(i).rightJustified(16, '0') + '\n';
        testsupport::offerOnClipboard(big);
        editor.SendScintilla(QsciScintillaBase::SCI_SETSEL, 0UL, 1L);   // "1" selected: replaced
        const QByteArray before = bytesOf(editor);

        ObserverReset reset;
        int slices = 0;
        SetStepObserver([&](std::string_view named) {
            if (named == "粘贴" && ++slices == 2)
                morvane::platform::CancelLongWork();
        });
        QTest::keyClick(&editor, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(slices, 2);
        QCOMPARE(bytesOf(editor), before);

        // Not cancelled: the whole text, as one undo step.
        SetStepObserver({});
        QTest::keyClick(&editor, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(bytesOf(editor), big + "\n2\n");
        QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(bytesOf(editor), before);
    }
};

QTEST_MAIN(LongWorkTest)
#include "tst_longwork.moc"
