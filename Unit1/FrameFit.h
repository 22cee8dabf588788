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

// What the window manager's frame adds around a window (`frame` and `inner`: its outer
// and inner geometry), or none while that is not known: a frame that does not enclose
// the window is one still being built (openbox's stands 1x1 at first), and margins
// read off it, below zero, would centre a frame of no size: its corner at the
// screen's centre.
QMargins decorationOf(QRect frame, QRect inner);

// Whether a frame asked to stand at `put`, before its decoration was known, still
// stands there: window managers take such a place as the frame's top-left or as the
// window's inside (`frame` and `inner`: its outer and inner geometry now). Anywhere
// else, the user (or the window manager) has placed it.
bool standsWherePut(QPoint put, QRect frame, QRect inner);

} // namespace morvane
