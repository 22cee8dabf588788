#include "platform/MdiArrangement.h"

#include <algorithm>

#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>

namespace morvane::platform {

namespace {

QRect transposed(const QRect& r)
{
    return QRect(r.y(), r.x(), r.height(), r.width());
}

// The windows that take part, front one first. Minimised ones keep their place in
// the icon row; a maximised one would cover the others, so it is restored.
QList<QMdiSubWindow*> arrangeable(QMdiArea& area)
{
    QList<QMdiSubWindow*> windows = area.subWindowList(QMdiArea::StackingOrder);
    std::reverse(windows.begin(), windows.end());
    QList<QMdiSubWindow*> chosen;
    for (QMdiSubWindow* window : windows) {
        if (window->isHidden() || window->isMinimized())
            continue;
        if (window->isMaximized())
            window->showNormal();
        chosen.append(window);
    }
    return chosen;
}

// The viewport, less the strip along its bottom where minimised windows lie, as
// long as enough is left to be worth keeping them uncovered.
QRect room(QMdiArea& area)
{
    QRect free = area.viewport()->rect();
    int iconTop = free.bottom() + 1;
    for (QMdiSubWindow* window : area.subWindowList()) {
        if (!window->isHidden() && window->isMinimized())
            iconTop = std::min(iconTop, window->geometry().top());
    }
    if (iconTop - free.top() >= kMinTileSize.height())
        free.setBottom(iconTop - 1);
    return free;
}

} // namespace

std::vector<QRect> tileRects(QRect room, int count, TileDirection direction, QSize minimum)
{
    std::vector<QRect> rects;
    if (count <= 0 || room.isEmpty())
        return rects;
    if (direction == TileDirection::Stacked) {
        rects = tileRects(transposed(room), count, TileDirection::SideBySide, minimum.transposed());
        for (QRect& r : rects)
            r = transposed(r);
        return rects;
    }

    const int width = room.width();
    const int height = room.height();
    const int fitting = std::max(1, width / std::max(1, minimum.width()));
    const int rows = (count + fitting - 1) / fitting;
    const int columns = (count + rows - 1) / rows;
    // Columns further right take one window more when the count does not divide.
    const int base = count / columns;
    const int longer = count % columns;

    rects.reserve(static_cast<std::size_t>(count));
    for (int c = 0; c < columns; ++c) {
        const int left = room.left() + width * c / columns;
        const int right = room.left() + width * (c + 1) / columns;
        const int inColumn = base + (c >= columns - longer ? 1 : 0);
        for (int r = 0; r < inColumn; ++r) {
            const int top = room.top() + height * r / inColumn;
            const int bottom = room.top() + height * (r + 1) / inColumn;
            rects.emplace_back(left, top, right - left, bottom - top);
        }
    }
    return rects;
}

std::vector<QRect> cascadeRects(QRect room, int count, int step)
{
    std::vector<QRect> rects;
    if (count <= 0 || room.isEmpty())
        return rects;
    step = std::max(1, step);
    // Each window as large as the steps allow, but never below two thirds of the room,
    // nor below a usable size where the room has it.
    const auto side = [&](int extent, int minimum) {
        const int stepped = extent - (count - 1) * step;
        const int wanted = std::max(stepped, extent * 2 / 3);
        return std::clamp(wanted, std::min(minimum, extent), extent);
    };
    const int width = side(room.width(), kMinTileSize.width());
    const int height = side(room.height(), kMinTileSize.height());
    // When the steps run out of room, the next window starts again at the top-left.
    const int positions = 1 + std::min((room.width() - width) / step, (room.height() - height) / step);

    rects.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int offset = (i % positions) * step;
        rects.emplace_back(room.left() + offset, room.top() + offset, width, height);
    }
    return rects;
}

void tileVertically(QMdiArea& area)
{
    const QList<QMdiSubWindow*> windows = arrangeable(area);
    const auto rects = tileRects(room(area), int(windows.size()), TileDirection::SideBySide);
    for (std::size_t i = 0; i < rects.size(); ++i)
        windows[qsizetype(i)]->setGeometry(rects[i]);
}

void tileHorizontally(QMdiArea& area)
{
    const QList<QMdiSubWindow*> windows = arrangeable(area);
    const auto rects = tileRects(room(area), int(windows.size()), TileDirection::Stacked);
    for (std::size_t i = 0; i < rects.size(); ++i)
        windows[qsizetype(i)]->setGeometry(rects[i]);
}

void cascade(QMdiArea& area)
{
    const QList<QMdiSubWindow*> windows = arrangeable(area);
    if (windows.isEmpty())
        return;
    // One step is a title bar: each window's title stays readable behind the next.
    const int step = area.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, windows.front())
                     + 2 * area.style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, windows.front());
    const auto rects = cascadeRects(room(area), int(windows.size()), step);
    // The back window takes the top-left place, the front one the last step, so the
    // stacking order is kept.
    for (std::size_t i = 0; i < rects.size(); ++i)
        windows[windows.size() - 1 - qsizetype(i)]->setGeometry(rects[i]);
}

} // namespace morvane::platform
