#include "platform/ScreenFit.h"

#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace morvane::platform {

namespace {

// The decoration the window manager gives the parent window: the new window will
// likely get the same.
QMargins parentDecoration(const QWidget& window)
{
    const QWidget* parent = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    if (!parent || !parent->isVisible())
        return {};
    const QRect outer = parent->frameGeometry();
    const QRect inner = parent->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

} // namespace

void fitOnScreen(QWidget& window)
{
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    const QSize room = screen->availableGeometry().size().shrunkBy(parentDecoration(window));
    const QSize size = window.size();
    if (!room.isEmpty() && size != size.boundedTo(room))
        window.resize(size.boundedTo(room));
}

} // namespace morvane::platform
