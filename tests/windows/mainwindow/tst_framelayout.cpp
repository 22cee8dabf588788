// The frame as it opens: its tool bar's size and captions' font, and its place on a
// screen that may be smaller than the frame (run also with QT_SCALE_FACTOR=2).

#include <memory>

#include <QFontInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "Unit1/FrameFit.h"
#include "platform/Fonts.h"
#include "frmId_a_U/TfrmId_a.h"
#include "frmId_b_U/TfrmId_b.h"
#include "Unit1/TmainForm.h"

class FrameLayoutTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TmainForm> form;

private slots:
    void initTestCase() { morvane::platform::installFontSubstitutions(); }

    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("^(?!This plugin does not support ).*"))); }

    void cleanup() { form.reset(); }

    void fitFrame_data()
    {
        QTest::addColumn<QSize>("inner");
        QTest::addColumn<QMargins>("decoration");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("expected");

        const QSize designed(689, 529);
        const QMargins none;
        const QMargins titled(4, 30, 4, 4);
        QTest::newRow("room to spare: centred")
            << designed << none << QRect(0, 0, 1280, 800) << QRect(295, 135, 689, 529);
        QTest::newRow("decoration counts")
            << designed << titled << QRect(0, 0, 1280, 800) << QRect(291, 118, 697, 563);
        QTest::newRow("free area off the origin (a panel on the left and on top)")
            << designed << none << QRect(60, 30, 1220, 770) << QRect(325, 150, 689, 529);
        // A 1366x768 screen at scale 2, less a 24 px panel.
        QTest::newRow("too tall and too wide: the free area, no more")
            << designed << titled << QRect(0, 12, 683, 372) << QRect(0, 12, 683, 372);
        QTest::newRow("too tall only: shrunk in height, centred across")
            << designed << none << QRect(0, 0, 1000, 400) << QRect(155, 0, 689, 400);
        QTest::newRow("exactly the free area") << designed << none << QRect(0, 0, 689, 529) << QRect(0, 0, 689, 529);
    }

    void fitFrame()
    {
        QFETCH(QSize, inner);
        QFETCH(QMargins, decoration);
        QFETCH(QRect, available);
        QFETCH(QRect, expected);
        QCOMPARE(morvane::fitFrame(inner, decoration, available), expected);
    }

    // A frame asked to stand somewhere before its decoration was known: window managers
    // honour that as the frame's top-left (its title bar) or as its inside's.
    void standsWherePut_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("inner");
        QTest::addColumn<bool>("expected");
        const QSize inner(689, 529);
        QTest::newRow("the frame at the place") << QRect(295, 135, 691, 554) << QRect({296, 155}, inner) << true;
        QTest::newRow("the inside at the place") << QRect(294, 115, 691, 554) << QRect({295, 135}, inner) << true;
        QTest::newRow("no decoration yet") << QRect({295, 135}, inner) << QRect({295, 135}, inner) << true;
        QTest::newRow("dragged by its title bar")
            << QRect(194, 40, 691, 554) << QRect({195, 60}, inner) << false;
        QTest::newRow("dragged one pixel") << QRect(294, 116, 691, 554) << QRect({295, 136}, inner) << false;
    }

    void standsWherePut()
    {
        QFETCH(QRect, frame);
        QFETCH(QRect, inner);
        QFETCH(bool, expected);
        QCOMPARE(morvane::standsWherePut(QPoint(295, 135), frame, inner), expected);
    }

    // The window manager's frame is known only once it encloses the window: openbox's
    // stands 1x1 at first, and margins read off it centred a frame of no size, with its
    // corner at the screen's centre.
    void decorationOf_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QMargins>("expected");
        QTest::newRow("title bar and borders") << QRect(294, 165, 691, 554) << QMargins(1, 20, 1, 5);
        QTest::newRow("none yet") << QRect(295, 185, 689, 529) << QMargins();
        QTest::newRow("a frame still being built") << QRect(295, 185, 1, 1) << QMargins();
        QTest::newRow("a frame elsewhere") << QRect(0, 0, 691, 554) << QMargins();
    }

    void decorationOf()
    {
        QFETCH(QRect, frame);
        QFETCH(QMargins, expected);
        const QRect inner(295, 185, 689, 529);
        const QMargins decoration = morvane::decorationOf(frame, inner);
        QCOMPARE(decoration, expected);
        const QRect screen(0, 0, 1280, 900);
        const QRect fitted = morvane::fitFrame(inner.size(), decoration, screen);
        QVERIFY(screen.contains(fitted));
        QVERIFY(fitted.width() >= inner.width() && fitted.height() >= inner.height());
    }

    // A frame the user has moved stays where it was put, its size and children as they were.
    void keepsItsPlaceAfterAMove()
    {
        form = std::make_unique<TmainForm>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        const QRect available = form->screen()->availableGeometry();
        const QSize size = form->size();
        const QRect tiledA = frmId_a->geometry();
        const QPoint placed = available.topLeft() + QPoint(3, 5);
        form->move(placed);
        QTRY_COMPARE(form->pos(), placed);
        QTest::qWait(50);
        form->update();
        QTest::qWait(50);
        QCOMPARE(form->pos(), placed);
        QCOMPARE(form->size(), size);
        QCOMPARE(frmId_a->geometry(), tiledA);
    }

    void opensWithinTheScreenThenTiles()
    {
        form = std::make_unique<TmainForm>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));

        const QRect available = form->screen()->availableGeometry();
        QVERIFY2(available.contains(form->frameGeometry()), qPrintable(QStringLiteral("%1x%2 on %3x%4")
                                                                          .arg(form->frameGeometry().width())
                                                                          .arg(form->frameGeometry().height())
                                                                          .arg(available.width())
                                                                          .arg(available.height())));
        if (available.width() >= 689 && available.height() >= 529)
            QCOMPARE(form->size(), QSize(689, 529));
        else
            QVERIFY(form->width() < 689 || form->height() < 529);

        // A and B were tiled in the room the frame has, not the room it was designed with.
        const QSize room = form->mdiArea->viewport()->size();
        const int half = room.width() / 2;
        QCOMPARE(frmId_a->geometry(), QRect(0, 0, half, room.height()));
        QCOMPARE(frmId_b->geometry(), QRect(half, 0, room.width() - half, room.height()));
    }

    void toolBarAsDesigned()
    {
        form = std::make_unique<TmainForm>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCOMPARE(form->ToolBar->height(), 70);
        const QFontInfo frameFont(form->font());
        for (QAction* action : {form->atJiaoji, form->atBingji, form->atBuji_A_B, form->atBuji_B_A,
                                form->atJiaoji_Buji}) {
            auto* button = qobject_cast<QToolButton*>(form->ToolBar->widgetForAction(action));
            QVERIFY(button);
            QCOMPARE(button->height(), 67);
            QVERIFY(form->ToolBar->rect().contains(button->geometry()));
            // The caption's Latin letters in the frame's face, not a fallback.
            const QFontInfo captionFont(button->font());
            QCOMPARE(captionFont.family(), frameFont.family());
            QCOMPARE(captionFont.pixelSize(), frameFont.pixelSize());
        }
    }
};

QTEST_MAIN(FrameLayoutTest)
#include "tst_framelayout.moc"
