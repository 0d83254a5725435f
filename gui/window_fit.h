// How large a form's window is drawn, and where, on the screen it is on. The
// layout stays in twips; the front-end chooses a zoom: the largest at which
// the window (with its frame) fits the screen's free area, keeping its
// proportions, and never more than the station's zoom, the one at which the
// program's main window fills the screen, so a small dialog keeps its size
// beside the main window instead of covering the station.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

namespace dp::gui {

// The largest factor by which `content` can grow (or must shrink) to lie
// within `room`, keeping its proportions (1 for an empty size).
double FitZoom(QSize content, QSize room);
// `size` centred on `area`.
QRect CentredOn(QSize size, const QRect& area);
// `window` moved, not resized, so that as much of it as possible lies on
// `area` (its top-left corner first).
QRect KeptOn(QRect window, const QRect& area);
// The room a window's client area has on `area` with a frame of `frame`.
QSize RoomFor(const QRect& area, const QMargins& frame);

}  // namespace dp::gui
