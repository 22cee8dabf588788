#pragma once
// Where the frame opens: its designed size, centred, but never beyond the screen's
// free area (a scaled desktop can be smaller than the frame).

#include <QMargins>
#include <QRect>
#include <QSize>

namespace morvane {

// The frame's outer geometry for a window of inner size `inner`, whose decoration
// (title bar, borders) adds `decoration`, on a screen whose free area is `available`:
// shrunk to fit that area where it is larger, then centred in it, never above or left
// of it.
QRect fitFrame(QSize inner, QMargins decoration, QRect available);

} // namespace morvane
