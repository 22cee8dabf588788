// The main window as a person meets it: start-up, the window commands, the five
// set-operation commands with their result windows, About and Exit. Offscreen.

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QWidgetAction>

#include "platform/EditorLines.h"
#include "platform/Fonts.h"
#include "engine/IdList.h"
#include "platform/LongWork.h"
#include "tests/windows/support/MemoryBudget.h"
#include "platform/MessageBox.h"
#include "frmId_a_U/TfrmId_a.h"
#include "frmId_b_U/TfrmId_b.h"
#include "Unit1/TmainForm.h"
#include "tests/windows/support/WindowTestSupport.h"

using morvane::IdList;
using morvane::platform::BoxIcon;
using morvane::platform::BoxRequest;
using morvane::platform::EditorLines;
using testsupport::CaughtBoxes;

namespace {

QStringList linesOf(TfrmId& window)
{
    IdList list;
    list.appendText(EditorLines(*window.Memo1).text());
    QStringList lines;
    for (std::size_t i = 0; i < list.count(); ++i)
        lines << QString::fromUtf8(list.line(i).data(), qsizetype(list.line(i).size()));
    return lines;
}

void setLines(TfrmId& window, const QStringList& lines)
{
    window.Memo1->setText(lines.isEmpty() ? QString() : lines.join(u'\n') + u'\n');
}

} // namespace

class TmainFormTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TmainForm> form;
    std::unique_ptr<CaughtBoxes> caught;

    // A started program: the main window shown, A and B open.
    void start()
    {
        form = std::make_unique<TmainForm>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    QList<TfrmId*> children() const { return testsupport::listWindows(*form->mdiArea); }

    void click(QAction* action) { QTest::mouseClick(form->ToolBar->widgetForAction(action), Qt::LeftButton); }

    // The newest list window, which a command has just opened.
    TfrmId* newest() const { return children().isEmpty() ? nullptr : children().back(); }

    QAction* actionNamed(const char* name) const { return form->findChild<QAction*>(QLatin1String(name)); }

private slots:
    void initTestCase()
    {
        QApplication::setApplicationDisplayName(QStringLiteral("Morvane"));
        morvane::platform::installFontSubstitutions();
    }

    void init()
    {
        testsupport::failOnWarnings();
        caught = std::make_unique<CaughtBoxes>();
    }

    void cleanup()
    {
        form.reset();
        QVERIFY2(caught->boxes.empty(), "an unexpected message box was shown");
        caught.reset();
    }

    void startUpOpensBAndASideBySide()
    {
        start();
        QCOMPARE(form->windowTitle(), QStringLiteral("Morvane"));
        QCOMPARE(form->size(), QSize(689, 529));

        const QList<TfrmId*> windows = children();
        QCOMPARE(windows.size(), 2);
        QVERIFY(frmId_a && frmId_b);
        QCOMPARE(windows[0], frmId_b);   // B is opened first
        QCOMPARE(windows[1], frmId_a);
        QCOMPARE(frmId_a->windowTitle(), QString());
        QCOMPARE(frmId_b->windowTitle(), QString());
        QCOMPARE(form->mdiArea->currentSubWindow(), frmId_a);

        const QSize room = form->mdiArea->viewport()->size();
        const int half = room.width() / 2;
        QCOMPARE(frmId_a->geometry(), QRect(0, 0, half, room.height()));
        QCOMPARE(frmId_b->geometry(), QRect(half, 0, room.width() - half, room.height()));
        QVERIFY(frmId_a->labNum->text().isEmpty());
    }

    void toolBarShowsTheFiveCommandsWithoutToolTips()
    {
        start();
        const QList<QAction*> expected{form->atJiaoji, form->atBingji, form->atBuji_A_B, form->atBuji_B_A,
                                       form->atJiaoji_Buji};
        QList<QAction*> buttons;
        for (QAction* a : form->ToolBar->actions()) {
            if (!qobject_cast<QWidgetAction*>(a))   // the indent before the first button
                buttons << a;
        }
        QCOMPARE(buttons, expected);
        const QStringList captions{QStringLiteral("A与B的交集"), QStringLiteral("A与B的并集"),
                                   QStringLiteral("A-B补集"), QStringLiteral("B-A补集"),
                                   QStringLiteral("A与B交集的补集")};
        for (int i = 0; i < expected.size(); ++i) {
            auto* button = qobject_cast<QToolButton*>(form->ToolBar->widgetForAction(expected[i]));
            QVERIFY(button);
            QCOMPARE(button->text(), captions[i]);
            QVERIFY(button->isEnabled());
            QVERIFY(!button->icon().isNull());
            QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
            // Edge to edge, from 9 px in.
            QCOMPARE(button->x(), 9 + 91 * i);
            if (i < 4)
                QCOMPARE(button->size(), QSize(91, 67));

            // Hovering asks for a tool tip; none may come.
            const QPoint centre = button->rect().center();
            QHelpEvent hover(QEvent::ToolTip, centre, button->mapToGlobal(centre));
            QApplication::sendEvent(button, &hover);
            QVERIFY2(!QToolTip::isVisible(), qPrintable(captions[i]));
        }
    }

    void actionsAsDeclared()
    {
        start();
        struct Declared {
            const char* name;
            const char* category;
            QString text;
        };
        const Declared declared[] = {
            {"WindowTileVertical1", "Window", QStringLiteral("垂直排布&T")},
            {"WindowTileHorizontal1", "Window", QStringLiteral("水平排布&H")},
            {"atJiaoji", "Jihe", QStringLiteral("A与B的交集")},
            {"WindowCascade1", "Window", QStringLiteral("平铺&C")},
            {"atAbout", "Help", QStringLiteral("关于我")},
            {"atBingji", "Jihe", QStringLiteral("A与B的并集")},
            {"atBuji_A_B", "Jihe", QStringLiteral("A-B补集")},
            {"atBuji_B_A", "Jihe", QStringLiteral("B-A补集")},
            {"atJiaoji_Buji", "Jihe", QStringLiteral("A与B交集的补集")},
            {"atClose", "File", QStringLiteral("退出")},
        };
        for (const Declared& d : declared) {
            QAction* action = actionNamed(d.name);
            QVERIFY2(action, d.name);
            QCOMPARE(action->property("category").toString(), QLatin1String(d.category));
            QCOMPARE(action->text(), d.text);
            QVERIFY(action->shortcut().isEmpty());
        }
    }

    void menusAsDeclared()
    {
        start();
        const auto entries = [](QMenu* menu) {
            QStringList texts;
            for (QAction* a : menu->actions())
                texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
            return texts;
        };
        QCOMPARE(form->MainMenu1->actions(),
                 (QList<QAction*>{form->File1->menuAction(), form->Window1->menuAction(), form->Help1->menuAction()}));
        QCOMPARE(form->File1->title(), QStringLiteral("文件&F"));
        QCOMPARE(form->Window1->title(), QStringLiteral("窗口&W"));
        QCOMPARE(form->Help1->title(), QStringLiteral("帮助&H"));
        QCOMPARE(entries(form->File1), (QStringList{QStringLiteral("-"), QStringLiteral("退出")}));
        QCOMPARE(form->Window1->actions(),
                 (QList<QAction*>{form->WindowCascade1, form->WindowTileVertical1, form->WindowTileHorizontal1}));
        QCOMPARE(form->Help1->actions(), QList<QAction*>{form->atAbout});

        // The leading separator takes no room: the File menu shows 退出 alone, at its top.
        form->File1->popup(form->mapToGlobal(QPoint(0, 0)));
        QVERIFY(QTest::qWaitForWindowExposed(form->File1));
        QAction* separator = form->File1->actions().front();
        QVERIFY(form->File1->actionGeometry(separator).isEmpty());
        QCOMPARE(form->File1->actionAt(form->File1->actionGeometry(form->atClose).center()), form->atClose);
        QVERIFY(form->File1->actionGeometry(form->atClose).top()
                <= form->File1->style()->pixelMetric(QStyle::PM_MenuVMargin) + 2);
        form->File1->hide();
    }

    void windowCommandsFollowTheChildrenFromCode()
    {
        // A frame never shown has no child: the stored state stays, and nothing runs.
        form = std::make_unique<TmainForm>();
        QAction* tile = form->WindowTileVertical1;
        for (QAction* command : {form->WindowTileVertical1, form->WindowTileHorizontal1, form->WindowCascade1})
            QVERIFY(!command->isEnabled());
        QVERIFY(!form->ActionList1.execute(*tile));
        QVERIFY(!tile->isEnabled());

        // One child is enough, although the command is stored disabled.
        form->resize(689, 529);
        auto* child = form->mdiArea->addSubWindow(new QWidget);
        child->setGeometry(10, 10, 50, 50);
        child->show();
        QVERIFY(form->ActionList1.execute(*tile));
        QVERIFY(tile->isEnabled());
        QCOMPARE(child->geometry(), form->mdiArea->viewport()->rect());

        // Minimised and hidden children count.
        child->showMinimized();
        QVERIFY(form->ActionList1.execute(*tile));
        QVERIFY(child->isMinimized());
        child->hide();
        form->ActionList1.refresh(*form->WindowCascade1);
        QVERIFY(form->WindowCascade1->isEnabled());

        // With the last child gone, the next refresh disables the command again.
        delete child;
        QVERIFY(!form->ActionList1.execute(*tile));
        QVERIFY(!tile->isEnabled());
    }

    void windowMenuEnablesItsEntriesWhenOpened()
    {
        start();
        // Tiling at start-up refreshed only the command it ran.
        QVERIFY(form->WindowTileVertical1->isEnabled());
        QVERIFY(!form->WindowTileHorizontal1->isEnabled());
        QVERIFY(!form->WindowCascade1->isEnabled());

        form->Window1->popup(form->mapToGlobal(QPoint(0, 0)));
        QVERIFY(QTest::qWaitForWindowExposed(form->Window1));
        for (QAction* command : form->Window1->actions())
            QVERIFY2(command->isEnabled(), qPrintable(command->text()));
        form->Window1->hide();
    }

    void windowMenuEntriesArrange()
    {
        start();
        click(form->atJiaoji);   // a third window
        const QRect room = form->mdiArea->viewport()->rect();
        const auto geometries = [&] {
            QList<QRect> rects;
            for (TfrmId* w : children())
                rects << w->geometry();
            return rects;
        };

        form->Window1->popup(form->mapToGlobal(QPoint(0, 0)));   // enables the entries
        form->Window1->hide();

        // One above the other: the front window heads the first row, across the room,
        // and every other window lies wholly below it.
        form->WindowTileHorizontal1->trigger();
        const QRect front = form->mdiArea->currentSubWindow()->geometry();
        QCOMPARE(front.topLeft(), room.topLeft());
        QCOMPARE(front.width(), room.width());
        for (TfrmId* w : children()) {
            if (w != form->mdiArea->currentSubWindow())
                QVERIFY(w->geometry().top() > front.bottom());
        }

        form->WindowCascade1->trigger();
        QList<QRect> cascaded = geometries();
        // Back to front: B, A, the result, each a step further down and right.
        std::sort(cascaded.begin(), cascaded.end(), [](const QRect& x, const QRect& y) { return x.top() < y.top(); });
        QCOMPARE(cascaded.front().topLeft(), room.topLeft());
        for (int i = 1; i < cascaded.size(); ++i) {
            QVERIFY(cascaded[i].top() > cascaded[i - 1].top());
            QCOMPARE(cascaded[i].left() - cascaded[i - 1].left(), cascaded[i].top() - cascaded[i - 1].top());
        }
        QCOMPARE(cascaded.back(), form->mdiArea->currentSubWindow()->geometry());

        form->WindowTileVertical1->trigger();
        for (const QRect& r : geometries()) {
            QCOMPARE(r.top(), room.top());
            QCOMPARE(r.height(), room.height());
        }
    }

    void commands_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("a");
        QTest::addColumn<QStringList>("b");
        QTest::addColumn<QStringList>("expected");

        const QStringList a{"3", "1", "2", "2", "5"};
        const QStringList b{"2", "4", "5", "5"};
        QTest::newRow("intersection") << "atJiaoji" << a << b << QStringList{"2", "5"};
        QTest::newRow("union") << "atBingji" << a << b << QStringList{"1", "2", "3", "4", "5"};
        QTest::newRow("A minus B") << "atBuji_A_B" << a << b << QStringList{"1", "2", "3"};
        QTest::newRow("B minus A") << "atBuji_B_A" << a << b << QStringList{"4", "5"};
        QTest::newRow("complement") << "atJiaoji_Buji" << a << b << QStringList{"1", "2", "3", "4", "5"};
        QTest::newRow("intersection keeps repeats")
            << "atJiaoji" << QStringList{"2", "1", "2"} << QStringList{"2", "2", "3"} << QStringList{"2", "2"};
        QTest::newRow("union reads B after A")
            << "atBingji" << QStringList{"9"} << QStringList{"10", "9", "1"} << QStringList{"1", "10", "9"};
        for (const char* action : {"atJiaoji", "atBingji", "atBuji_A_B", "atBuji_B_A", "atJiaoji_Buji"})
            QTest::addRow("%s, both empty", action) << action << QStringList{} << QStringList{} << QStringList{};
        QTest::newRow("B minus empty A")
            << "atBuji_B_A" << QStringList{} << QStringList{"5", "4", "5"} << QStringList{"4", "5", "5"};
    }

    void commands()
    {
        QFETCH(QString, action);
        QFETCH(QStringList, a);
        QFETCH(QStringList, b);
        QFETCH(QStringList, expected);
        start();
        setLines(*frmId_a, a);
        setLines(*frmId_b, b);
        const QString textA = frmId_a->Memo1->text();
        const QString textB = frmId_b->Memo1->text();
        const QString labelA = frmId_a->labNum->text();
        const QString labelB = frmId_b->labNum->text();

        QAction* command = actionNamed(qPrintable(action));
        QVERIFY(command);
        click(command);

        QCOMPARE(children().size(), 3);
        TfrmId* result = newest();
        QVERIFY(result != frmId_a && result != frmId_b);
        QVERIFY(!qobject_cast<TfrmId_a*>(result) && !qobject_cast<TfrmId_b*>(result));
        QCOMPARE(result->windowTitle(), command->text());
        QCOMPARE(result->OnClose, &TfrmId::FormClose);
        QCOMPARE(form->mdiArea->currentSubWindow(), result);
        QCOMPARE(linesOf(*result), expected);
        // A window that got no line shows no count, not 0个.
        QCOMPARE(result->labNum->text(),
                 expected.isEmpty() ? QString() : QString::number(expected.size()) + QStringLiteral("个"));
        // The result is the text the window opens with: there is nothing to undo.
        QVERIFY(!result->Memo1->canUndo());

        // All three side by side at full height.
        const QRect room = form->mdiArea->viewport()->rect();
        for (TfrmId* w : children()) {
            QCOMPARE(w->geometry().top(), room.top());
            QCOMPARE(w->geometry().height(), room.height());
        }
        QCOMPARE(result->geometry().left(), room.left());

        // The inputs are only read.
        QCOMPARE(frmId_a->Memo1->text(), textA);
        QCOMPARE(frmId_b->Memo1->text(), textB);
        QCOMPARE(frmId_a->labNum->text(), labelA);
        QCOMPARE(frmId_b->labNum->text(), labelB);
    }

    void resultWindowsStayIndependent()
    {
        start();
        setLines(*frmId_a, {"1", "2"});
        setLines(*frmId_b, {"2", "3"});
        click(form->atJiaoji);
        TfrmId* first = newest();
        setLines(*frmId_a, {"2", "3"});
        click(form->atJiaoji);
        TfrmId* second = newest();

        QVERIFY(first != second);
        QCOMPARE(first->windowTitle(), second->windowTitle());
        QCOMPARE(linesOf(*first), QStringList{"2"});
        QCOMPARE(linesOf(*second), (QStringList{"2", "3"}));
        QCOMPARE(children().size(), 4);

        // Closing a result window destroys it; the others stay as they were.
        QPointer<TfrmId> closed(first);
        QVERIFY(first->close());
        QTRY_VERIFY(closed.isNull());
        QCOMPARE(children(), (QList<TfrmId*>{frmId_b, frmId_a, second}));
        QCOMPARE(linesOf(*second), (QStringList{"2", "3"}));
        QCOMPARE(linesOf(*frmId_a), (QStringList{"2", "3"}));
        QCOMPARE(linesOf(*frmId_b), (QStringList{"2", "3"}));
        QVERIFY(!frmId_a->isMinimized() && !frmId_b->isMinimized());
    }

    void closedAStillFeedsTheCommands()
    {
        start();
        setLines(*frmId_a, {"7", "8"});
        setLines(*frmId_b, {"8"});
        QVERIFY(!frmId_a->close());   // only minimised
        QVERIFY(frmId_a->isMinimized());
        click(form->atBuji_A_B);
        QCOMPARE(linesOf(*newest()), QStringList{"7"});
        QVERIFY(frmId_a->isMinimized());   // tiling leaves it where it is
    }

    // A result that runs out of memory while it is filled says so and leaves no result
    // window behind: an empty window titled as the union would read as an empty union.
    // A and B stay. (The budget starts once the result window is open and active: Qt
    // itself cannot survive running out inside a widget's constructor.)
    void resultOutOfMemoryLeavesNoWindow()
    {
        start();
        QStringList a, b;
        for (int i = 0; i < 20'000; ++i) {
            const QString id = QStringLiteral("8986%1").arg(i * 7919 % 100'000, 16, 10, QLatin1Char('0'));
            (i % 2 ? a : b) << id;
            if (i % 3 == 0)
                (i % 2 ? b : a) << id;
        }
        setLines(*frmId_a, a);
        setLines(*frmId_b, b);
        const QString textA = frmId_a->Memo1->text();
        const QString textB = frmId_b->Memo1->text();

        std::optional<testsupport::MemoryBudget> budget;
        std::size_t limit = testsupport::unlimited;
        // From the moment the result is written: its text is built before its window opens.
        morvane::platform::SetStepObserver([&](std::string_view step) {
            if (step == "写入结果" && !budget)
                budget.emplace(limit);
        });
        struct Unobserve {
            ~Unobserve() { morvane::platform::SetStepObserver({}); }
        } unobserve;
        const auto unionUnder = [&](std::size_t bytes) {
            limit = bytes;
            click(form->atBingji);
            const std::size_t peak = budget ? budget->peak() : 0;
            budget.reset();
            return peak;
        };
        const auto closeResult = [&] {
            QPointer<TfrmId> result(newest());
            QVERIFY(result->close());
            QTRY_VERIFY(result.isNull());
        };

        const std::size_t needed = unionUnder(testsupport::unlimited);
        QVERIFY(needed > 0);
        const QStringList expected = linesOf(*newest());
        closeResult();

        int refusals = 0;
        for (std::size_t parts = 1; parts < 64; ++parts) {
            const QString budgetName = QStringLiteral("budget %1/64").arg(parts);
            const QRect wasA = frmId_a->geometry(), wasB = frmId_b->geometry();
            unionUnder(needed * parts / 64);
            const bool refused = !caught->boxes.empty();
            if (refused) {
                QCOMPARE(caught->boxes.front().text, QStringLiteral("Out of memory."));
                caught->boxes.clear();
                QTRY_VERIFY2(children().size() == 2, qPrintable(budgetName));
                // Failed before its window opened, A and B stand as they stood; after,
                // they close up over where the failed window stood.
                const auto tiled = [&] {
                    const QRect tileA = frmId_a->geometry(), tileB = frmId_b->geometry();
                    return !tileA.intersects(tileB) && tileA.united(tileB) == form->mdiArea->viewport()->rect();
                };
                const auto asTheyStood = [&] { return frmId_a->geometry() == wasA && frmId_b->geometry() == wasB; };
                QTRY_VERIFY2(asTheyStood() || tiled(), qPrintable(budgetName));
            } else {
                QVERIFY2(children().size() == 3, qPrintable(budgetName));
                QVERIFY2(linesOf(*newest()) == expected, qPrintable(budgetName));
                closeResult();
            }
            QVERIFY2(frmId_a->Memo1->text() == textA && frmId_b->Memo1->text() == textB, qPrintable(budgetName));
            refusals += refused;
        }
        QVERIFY(refusals > 0);
    }

    // The child windows' keys: Ctrl+F4 closes the active one as its close box does (A
    // and B only minimise), Ctrl+F6 brings the one behind it forward and sends it to
    // the back, and Ctrl+W, which Qt would give to Close, does nothing.
    void childWindowKeys()
    {
        start();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        setLines(*frmId_a, {"1", "2"});
        setLines(*frmId_b, {"2"});
        click(form->atJiaoji);
        const QPointer<TfrmId> result(newest());
        QVERIFY(result);
        const auto press = [&](int key) {
            QMdiSubWindow* active = form->mdiArea->activeSubWindow();
            QVERIFY(active && active->isAncestorOf(QApplication::focusWidget()));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::ControlModifier);
        };

        for (TfrmId* window : {result.data(), static_cast<TfrmId*>(frmId_a)}) {
            form->mdiArea->setActiveSubWindow(window);
            press(Qt::Key_W);
            QVERIFY(window->isVisible() && !window->isMinimized());
        }
        QCOMPARE(children().size(), 3);

        // Stacked B, A, result (front): each press visits the next, round to the start.
        form->mdiArea->setActiveSubWindow(result);
        QList<QMdiSubWindow*> visited;
        for (int i = 0; i < 3; ++i) {
            press(Qt::Key_F6);
            visited << form->mdiArea->activeSubWindow();
            QCOMPARE(form->mdiArea->subWindowList(QMdiArea::StackingOrder).back(), visited.back());
        }
        QCOMPARE(visited, (QList<QMdiSubWindow*>{frmId_a, frmId_b, result}));

        press(Qt::Key_F4);
        QTRY_VERIFY(result.isNull());
        QCOMPARE(children().size(), 2);
        form->mdiArea->setActiveSubWindow(frmId_a);
        press(Qt::Key_F4);
        QVERIFY(frmId_a->isMinimized());
        QCOMPARE(linesOf(*frmId_a), (QStringList{"1", "2"}));
    }

    void commandsWithoutAAndBReportAnError()
    {
        // Had opening A and B failed, a command must say so rather than crash.
        form = std::make_unique<TmainForm>();
        QVERIFY(!frmId_a && !frmId_b);
        click(form->atJiaoji);
        QCOMPARE(caught->boxes.size(), std::size_t(1));
        QCOMPARE(caught->boxes.front().icon, BoxIcon::Stop);
        QCOMPARE(caught->boxes.front().text, QStringLiteral("List windows A and B are not open."));
        caught->boxes.clear();
        QVERIFY(form->mdiArea->subWindowList().isEmpty());
    }

    void aboutBox()
    {
        start();
        form->atAbout->trigger();
        QCOMPARE(caught->boxes.size(), std::size_t(1));
        const BoxRequest box = caught->boxes.front();
        caught->boxes.clear();
        QCOMPARE(box.title, QStringLiteral("Morvane"));
        QCOMPARE(box.icon, BoxIcon::None);
        QCOMPARE(box.text,
                 QStringLiteral("欢迎使用本软件。它能方便的对ID集合进行并集、交集、补集等处理。交集算法采用了"
                                "QuickSort排序算法，及一次循环对比算法，时间复杂度是O(nlogn)。ICCID的位数转换"
                                "支持联通、电信ICCID的19位转20位，采用Luhn算法。由于移动的ICCID编码规则暂无校验"
                                "位算法，所以不能支持移动的位数转换。感谢Tesvani设计的图标，有什么改进的建议，"
                                "请联系Oblant。谢谢！"));
    }

    void exitClosesEverythingWithoutAsking()
    {
        start();
        setLines(*frmId_a, {"1", "2"});
        setLines(*frmId_b, {"2"});
        click(form->atJiaoji);

        // The program's own loop, as the entry runs it: exit must end it. Should the
        // loop go on, the watchdog ends it with another code.
        QTimer::singleShot(0, form->atClose, &QAction::trigger);
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, qApp, [] { QCoreApplication::exit(2); });
        watchdog.start(10000);
        QCOMPARE(QApplication::exec(), 0);

        QVERIFY(!form->isVisible());
        // No child was asked to close: A and B would have minimised themselves.
        QVERIFY(!frmId_a->isMinimized() && !frmId_b->isMinimized());
        QCOMPARE(children().size(), 3);
        // cleanup checks that no box was shown
    }
};

QTEST_MAIN(TmainFormTest)
#include "tst_mainwindow.moc"
