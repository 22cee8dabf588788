// The frame's machinery on its own: executing actions, and arranging MDI children.

#include <numeric>
#include <stdexcept>
#include <vector>

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>

#include "platform/ActionList.h"
#include "platform/MdiArrangement.h"
#include "platform/MessageBox.h"

using namespace morvane::platform;

// These tests check the window arrangement functions and the action list apart from any main
// window. The tiling and cascade tests call functions that only compute rectangles, comparing
// exact tables and then sweeping many window counts. The MDI test applies the arrangements to a
// live QMdiArea, where window state matters too. The remaining tests bind handlers to QActions and
// reach them by execute(), by trigger() or by opening a menu, since refreshing and error handling
// differ between these routes. The metatype declaration lets TileDirection serve as a test data
// column.
Q_DECLARE_METATYPE(morvane::platform::TileDirection)

namespace {

// Tiles fill the room exactly: inside it, no two overlapping, areas adding up.
void checkCovers(const std::vector<QRect>& rects, const QRect& room)
{
    // Containment and the pairwise check rule out spills and overlaps, so equal areas then prove
    // there is no gap. The sums are 64-bit so that the products cannot overflow an int.
    long long area = 0;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        QVERIFY(room.contains(rects[i]));
        area += static_cast<long long>(rects[i].width()) * rects[i].height();
        for (std::size_t j = i + 1; j < rects.size(); ++j)
            QVERIFY2(!rects[i].intersects(rects[j]), qPrintable(QStringLiteral("tiles %1 and %2").arg(i).arg(j)));
    }
    QCOMPARE(area, static_cast<long long>(room.width()) * room.height());
}

} // namespace

class FrameTest : public QObject {
    Q_OBJECT

private slots:
    // Qt forgets the pattern when a test function ends, so it is set before each one and not once
    // for the whole run.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void tiles_data()
    {
        QTest::addColumn<QRect>("room");
        QTest::addColumn<TileDirection>("direction");
        QTest::addColumn<QList<QRect>>("expected");

        // 689 divides by neither 2 nor 3, so the rows also pin the rounding. Expected tiles are
        // listed column by column for SideBySide and row by row for Stacked, and that order is
        // part of the check.
        const QRect room(0, 0, 689, 400);
        const auto side = TileDirection::SideBySide;
        QTest::newRow("one fills the room") << room << side << QList<QRect>{room};
        // The inner edge is 689 / 2 rounded down, 344, and the last tile takes the rest, 345. With
        // three, the edges are 229 and 459, giving widths 229, 230 and 230.
        QTest::newRow("two halves") << room << side << QList<QRect>{{0, 0, 344, 400}, {344, 0, 345, 400}};
        QTest::newRow("three in a row")
            << room << side << QList<QRect>{{0, 0, 229, 400}, {229, 0, 230, 400}, {459, 0, 230, 400}};
        // A fourth would be narrower than usable: two rows of two.
        QTest::newRow("four in two rows")
            << room << side
            << QList<QRect>{{0, 0, 344, 200}, {0, 200, 344, 200}, {344, 0, 345, 200}, {344, 200, 345, 200}};
        // The column on the right takes the odd one.
        QTest::newRow("five: one, two, two")
            << room << side
            << QList<QRect>{{0, 0, 229, 400}, {229, 0, 230, 200}, {229, 200, 230, 200}, {459, 0, 230, 200},
                            {459, 200, 230, 200}};
        QTest::newRow("offset room")
            << QRect(10, 20, 400, 100) << side << QList<QRect>{{10, 20, 200, 100}, {210, 20, 200, 100}};
        QTest::newRow("stacked two")
            << room << TileDirection::Stacked << QList<QRect>{{0, 0, 689, 200}, {0, 200, 689, 200}};
        // Room for two rows of usable height: the lower row takes the odd one.
        QTest::newRow("stacked three in two rows")
            << room << TileDirection::Stacked
            << QList<QRect>{{0, 0, 689, 200}, {0, 200, 344, 200}, {344, 200, 345, 200}};
    }

    void tiles()
    {
        QFETCH(QRect, room);
        QFETCH(TileDirection, direction);
        QFETCH(QList<QRect>, expected);
        // The window count is the length of the expected list, so a new row needs no count of its
        // own.
        const std::vector<QRect> rects = tileRects(room, int(expected.size()), direction);
        QCOMPARE(QList<QRect>(rects.begin(), rects.end()), expected);
    }

    void tilesAlwaysCoverTheRoom()
    {
        // The last room is small and off the origin, so up to 40 windows get tiny tiles there and
        // an ignored offset shows up.
        for (const QRect room : {QRect(0, 0, 689, 400), QRect(0, 0, 1280, 700), QRect(5, 5, 120, 90)}) {
            for (int count = 1; count <= 40; ++count) {
                for (auto direction : {TileDirection::SideBySide, TileDirection::Stacked}) {
                    const auto rects = tileRects(room, count, direction);
                    QCOMPARE(int(rects.size()), count);
                    checkCovers(rects, room);
                    // A failed check inside checkCovers() returns only from that helper, so the
                    // loop has to ask for the failure itself. qFatal ends the run and names the
                    // room and the count.
                    if (QTest::currentTestFailed())
                        qFatal("room %dx%d, %d windows", room.width(), room.height(), count);
                }
            }
        }
        // No windows, or a room without area, must give an empty list.
        QVERIFY(tileRects(QRect(0, 0, 689, 400), 0, TileDirection::SideBySide).empty());
        QVERIFY(tileRects(QRect(), 3, TileDirection::SideBySide).empty());
    }

    void cascadeSteps()
    {
        const QRect room(0, 0, 689, 400);
        // Three windows need two steps of 20, so each is 689 - 40 = 649 wide and 400 - 40 = 360
        // high.
        const auto rects = cascadeRects(room, 3, 20);
        QCOMPARE(QList<QRect>(rects.begin(), rects.end()),
                 (QList<QRect>{{0, 0, 649, 360}, {20, 20, 649, 360}, {40, 40, 649, 360}}));

        // Many windows: never below two thirds of the room; the steps start over at the top-left.
        const auto many = cascadeRects(room, 30, 20);
        QCOMPARE(many[0].size(), QSize(459, 266));
        for (const QRect& r : many)
            QVERIFY(room.contains(r));
        // The height is what runs out first: 134 spare pixels hold 6 steps of 20, so there are 7
        // positions. Window 6 sits at (120, 120) and window 7 is back at the corner.
        const int positions = 1 + (400 - 266) / 20;
        QCOMPARE(many[positions].topLeft(), room.topLeft());
        QCOMPARE(many[positions - 1].topLeft(), QPoint(20 * (positions - 1), 20 * (positions - 1)));
    }

    void arrangingKeepsMinimisedAndHiddenWindows()
    {
        QMdiArea area;
        area.resize(700, 500);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QList<QMdiSubWindow*> windows;
        for (int i = 0; i < 4; ++i) {
            windows << area.addSubWindow(new QWidget);
            windows.back()->show();
        }
        QMdiSubWindow* minimised = windows[0];
        QMdiSubWindow* hidden = windows[1];
        QMdiSubWindow* back = windows[2];
        QMdiSubWindow* front = windows[3];
        minimised->showMinimized();
        // An odd geometry, set before hiding, shows later whether an arrangement touched the
        // hidden window.
        hidden->setGeometry(5, 5, 50, 50);
        hidden->hide();
        area.setActiveSubWindow(front);
        // Starting maximised proves that tiling restores the window first.
        front->showMaximized();
        const QRect iconPlace = minimised->geometry();
        const QRect viewport = area.viewport()->rect();
        QVERIFY(iconPlace.bottom() == viewport.bottom());

        tileVertically(area);

        QVERIFY(minimised->isMinimized());
        QCOMPARE(minimised->geometry(), iconPlace);
        QVERIFY(hidden->isHidden());
        QCOMPARE(hidden->geometry(), QRect(5, 5, 50, 50));
        QVERIFY(!front->isMaximized());
        // The front window comes first; the tiles leave the minimised one uncovered.
        QCOMPARE(front->geometry().topLeft(), QPoint(0, 0));
        // QRect's right() and bottom() are the last pixel inside, so a touching neighbour starts
        // one further on.
        QCOMPARE(back->geometry().left(), front->geometry().right() + 1);
        QCOMPARE(back->geometry().right(), viewport.right());
        QCOMPARE(back->geometry().bottom(), front->geometry().bottom());
        QCOMPARE(front->geometry().bottom(), iconPlace.top() - 1);

        tileHorizontally(area);
        // The height is compared with itself, so this checks position and width only; the next
        // line ties the height to the back window.
        QCOMPARE(front->geometry(), QRect(0, 0, viewport.width(), front->geometry().height()));
        QCOMPARE(back->geometry().top(), front->geometry().bottom() + 1);
        QVERIFY(minimised->isMinimized());

        cascade(area);
        QVERIFY(minimised->isMinimized());
        QVERIFY(front->geometry().top() > back->geometry().top());   // the front one stepped last
        QCOMPARE(area.currentSubWindow(), front);
    }

    void executeRefreshesThenRuns()
    {
        ActionList actions;
        QAction plain;
        int runs = 0;
        actions.bind(plain, [&] { ++runs; });

        // A plain action has a handler, so refreshing enables it.
        plain.setEnabled(false);
        // execute() refreshes before it looks at the enabled state, so the action disabled above
        // still runs.
        QVERIFY(actions.execute(plain));
        QVERIFY(plain.isEnabled());
        QCOMPARE(runs, 1);

        // trigger() does nothing on a disabled action, so this relies on the refresh above having
        // enabled it.
        plain.trigger();
        QCOMPARE(runs, 2);

        QMdiArea area;
        QAction command;
        command.setEnabled(false);
        int arranged = 0;
        // The command's lambda captures nothing, so it can pass as a plain function like
        // tileVertically; it reaches the local count through this static pointer.
        static int* counter = nullptr;
        counter = &arranged;
        actions.bindWindowCommand(command, area, [](QMdiArea&) { ++*counter; });
        // With no window in the area the refresh leaves the command disabled, so execute() returns
        // false and the handler stays unrun.
        QVERIFY(!actions.execute(command));
        QCOMPARE(arranged, 0);
        area.addSubWindow(new QWidget);
        QVERIFY(actions.execute(command));
        QCOMPARE(arranged, 1);
    }

    void menuOpeningRefreshesItsEntries()
    {
        ActionList actions;
        QMdiArea area;
        QMenu menu;
        QAction* command = menu.addAction(QStringLiteral("tile"));
        command->setEnabled(false);
        actions.bindWindowCommand(*command, area, &tileVertically);
        area.addSubWindow(new QWidget);
        QVERIFY(!command->isEnabled());
        // Adding a window alone does not enable the command; the menu's signal does, and emitting
        // it directly spares showing the menu.
        emit menu.aboutToShow();
        QVERIFY(command->isEnabled());
    }

    void handlerErrorsGoToTheErrorDisplay()
    {
        ActionList actions;
        QAction action;
        actions.bind(action, [] { throw std::runtime_error("Out of memory"); });

        std::vector<BoxRequest> boxes;
        setMessageBoxHook([&](const BoxRequest& box) { boxes.push_back(box); });
        action.trigger();   // as a click would
        // The hook refers to the local vector, so it is removed before any check can return early.
        setMessageBoxHook({});
        QCOMPARE(boxes.size(), std::size_t(1));
        // The display adds the full stop that the exception's text lacks.
        QCOMPARE(boxes[0].text, QStringLiteral("Out of memory."));
        QCOMPARE(boxes[0].icon, BoxIcon::Stop);

        // From code the error goes on to the caller, as a command's own failure would.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, actions.execute(action));
    }
};

// The class with Q_OBJECT lives in a .cpp, so its moc output has to be included here.
QTEST_MAIN(FrameTest)
#include "tst_frame.moc"
