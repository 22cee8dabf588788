/*
 * Computes the frame's place from plain rectangles: decorationOf yields the margins fitFrame adds
 * before shrinking and centring, and standsWherePut checks a position against the outcome.
 */
#include "Unit1/FrameFit.h"

#include <algorithm>

namespace morvane {

QRect fitFrame(QSize inner, QMargins decoration, QRect available)
{
    const QSize extra(decoration.left() + decoration.right(), decoration.top() + decoration.bottom());
    // Raised to zero last, so an area of negative size cannot yield a negative frame.
    const QSize outer = (inner + extra).boundedTo(available.size()).expandedTo(QSize(0, 0));
    const int left = available.left() + std::max(0, (available.width() - outer.width()) / 2);
    const int top = available.top() + std::max(0, (available.height() - outer.height()) / 2);
    return {QPoint(left, top), outer};
}

QMargins decorationOf(QRect frame, QRect inner)
{
    if (!frame.contains(inner))
        return {};
    // QRect's right and bottom are inclusive in both rectangles, so the off-by-one cancels.
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

bool standsWherePut(QPoint put, QRect frame, QRect inner)
{
    return frame.topLeft() == put || inner.topLeft() == put;
}

} // namespace morvane
