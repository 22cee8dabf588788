#include "platform/ChildSystemMenu.h"

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

namespace morvane::platform {

void useChildSystemMenu(QMdiSubWindow& window)
{
    QMenu* menu = window.systemMenu();
    if (!menu)
        return;
    const QList<QAction*> entries = menu->actions();
    if (entries.isEmpty())
        return;
    for (QAction* entry : entries) {
        // "Stay on top", the one entry that can be checked, has no place in a child of
        // the frame. Qt keeps it by a guarded pointer: deleted, it drops out of the menu
        // and of the window's keys, and Qt stops showing it.
        if (entry->isCheckable())
            delete entry;
    }
    // Qt puts Close last, with the platform's close keys (Ctrl+W among them).
    menu->actions().constLast()->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));

    menu->addSeparator();
    QAction* next = menu->addAction(QStringLiteral("下一个(&T)"));
    next->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F6));
    QMdiSubWindow* target = &window;
    QObject::connect(next, &QAction::triggered, &window, [target] {
        if (QMdiArea* area = target->mdiArea())
            activateNextChild(*area);
    });
    // Qt answers a child's keys only while the focus is inside that child, so each
    // window carries the key for itself, as it does Close.
    window.addAction(next);
}

void activateNextChild(QMdiArea& area)
{
    // Back to front.
    QList<QMdiSubWindow*> windows = area.subWindowList(QMdiArea::StackingOrder);
    windows.removeIf([](const QMdiSubWindow* window) { return window->isHidden(); });
    if (windows.size() < 2)
        return;
    QMdiSubWindow* active = area.activeSubWindow();
    const qsizetype at = windows.indexOf(active);
    // With none active, the front one is next.
    QMdiSubWindow* next = at < 0 ? windows.constLast() : windows[(at + windows.size() - 1) % windows.size()];
    area.setActiveSubWindow(next);
    next->raise();
    if (active)
        active->lower();
}

} // namespace morvane::platform
