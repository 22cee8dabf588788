// The error display on its own: the text of each kind of error, the period rule, the
// guard, and the real modal box.

#include <new>
#include <stdexcept>
#include <string>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/ErrorDisplay.h"
#include "engine/Exception.h"
#include "platform/ListEditor.h"
#include "tests/windows/support/PlatformTestSupport.h"

using morvane::platform::BoxIcon;
using morvane::platform::guarded;
using testsupport::CaughtBoxes;

// QTest runs the private slots in order of declaration. All but the last test that raise errors
// keep a CaughtBoxes alive to record what guarded would show; the last opens a real box and needs
// a timer to close it.
class ErrorDisplayTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once, ahead of the tests; the title checks below expect this same string.
    void initTestCase() { QApplication::setApplicationDisplayName(QStringLiteral("Morvane")); }

    // Runs before each test function and again before each data row.
    void init() { testsupport::failOnWarnings(); }

    // The rows pin down one rule: a period is added when the last byte, taken as unsigned, is
    // above 0x2E, the period itself. So "/" (0x2F) gets one, while "-" (0x2D), a blank (0x20) and
    // a quote (0x27) do not.
    void errorBoxText_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("shown");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        QTest::newRow("letter") << QByteArray("abc") << QByteArray("abc.");
        QTest::newRow("period") << QByteArray("abc.") << QByteArray("abc.");
        QTest::newRow("hyphen 0x2D") << QByteArray("abc-") << QByteArray("abc-");
        QTest::newRow("slash 0x2F") << QByteArray("abc/") << QByteArray("abc/.");
        QTest::newRow("blank") << QByteArray("abc ") << QByteArray("abc ");
        QTest::newRow("quote") << QByteArray("'x'") << QByteArray("'x'");
        // The last UTF-8 byte is 0x82, above 0x2E only as an unsigned value; compared as signed
        // char it would be negative and get no period.
        QTest::newRow("CJK full stop") << QByteArray("错误。") << QByteArray("错误。.");
        // The explicit length 10 keeps the bytes after the NUL, which a plain literal would lose.
        // The NUL is shown as U+FFFD.
        QTest::newRow("NUL inside") << QByteArray("'\0' is bad", 10) << QByteArray("'\xEF\xBF\xBD' is bad.");
        // The period is decided on the original last byte, 0; the replacement ends in 0xBD, which
        // would have drawn one.
        QTest::newRow("NUL last, below the period") << QByteArray("ab\0", 3) << QByteArray("ab\xEF\xBF\xBD");
    }

    void errorBoxText()
    {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, shown);
        QCOMPARE(QByteArray::fromStdString(morvane::platform::errorBoxText(message.toStdString())), shown);
    }

    // What the box says for each kind of error that reaches the guard.
    void guardShowsEachKindOfError()
    {
        CaughtBoxes caught;
        guarded([] { throw morvane::EConvertError(std::string("'\0' is not a valid integer value", 32)); });
        guarded([] { throw std::bad_alloc(); });
        guarded([] { throw std::runtime_error("Out of paper"); });
        // An int has no what(), so the guard can only give its fixed text.
        guarded([] { throw 42; });
        // QCOMPARE leaves the function on failure, so the indexing below stays within the four
        // boxes.
        QCOMPARE(caught.boxes.size(), std::size_t{4});
        QCOMPARE(caught.boxes[0].text, QStringLiteral("'\uFFFD' is not a valid integer value."));
        QCOMPARE(caught.boxes[1].text, QStringLiteral("Out of memory."));
        QCOMPARE(caught.boxes[2].text, QStringLiteral("Out of paper."));
        QCOMPARE(caught.boxes[3].text, QStringLiteral("Unknown error."));
        for (const auto& box : caught.boxes) {
            QCOMPARE(box.title, QStringLiteral("Morvane"));
            QCOMPARE(box.icon, BoxIcon::Stop);
        }
    }

    void guardReleasesTheMouse()
    {
        // Offscreen the grab itself is only pretended; Qt says so on each call.
        for (int call = 0; call < 2; ++call)
            QTest::ignoreMessage(QtWarningMsg, "This plugin does not support grabbing the mouse");
        CaughtBoxes caught;
        QWidget grabber;
        // Only a visible widget can grab the mouse, so it is shown first.
        grabber.show();
        grabber.grabMouse();
        QCOMPARE(QWidget::mouseGrabber(), &grabber);
        guarded([] { throw std::runtime_error("Out of paper"); });
        QCOMPARE(QWidget::mouseGrabber(), nullptr);
        QCOMPARE(caught.boxes.size(), std::size_t{1});
    }

    // The real box, not the hook: titled, stop icon, one OK button that Enter and
    // Escape both press, application-modal; the focus comes back afterwards.
    void errorBoxIsModalAndGivesTheFocusBack()
    {
        QWidget window;
        // Adding it to the layout makes the window its parent, which deletes it.
        auto* editor = new morvane::platform::ListEditor;
        (new QVBoxLayout(&window))->addWidget(editor);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        editor->setFocus();
        QCOMPARE(QApplication::focusWidget(), editor);

        QTest::ignoreMessage(QtWarningMsg, "This plugin does not support propagateSizeHints()");
        // Each starting value differs from the one expected, so the checks fail if the timer finds
        // no box.
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        Qt::WindowModality modality = Qt::NonModal;
        int buttons = 0;
        bool defaultAndEscape = false;
        // Queued beforehand because guarded blocks until the box closes; the timer fires inside
        // the box's own event loop, while the captured locals still exist.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            modality = box->windowModality();
            buttons = int(box->buttons().size());
            // The first test rules out two null pointers comparing equal.
            defaultAndEscape = box->defaultButton() && box->escapeButton() == static_cast<QAbstractButton*>(box->defaultButton());
            // Comes last, since it closes the box the values are read from.
            QTest::keyClick(box, Qt::Key_Escape);
        });
        guarded([] { throw std::runtime_error("Paper jam"); });

        QCOMPARE(title, QStringLiteral("Morvane"));
        QCOMPARE(text, QStringLiteral("Paper jam."));
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(modality, Qt::ApplicationModal);
        QCOMPARE(buttons, 1);
        QVERIFY(defaultAndEscape);
        // Retries while events run, as focus may return only after guarded does.
        QTRY_COMPARE(QApplication::focusWidget(), editor);
    }
};

QTEST_MAIN(ErrorDisplayTest)
#include "tst_errordisplay.moc"
