// Fitting a window on a screen.
#include <algorithm>

#include "gui/window_fit.h"

namespace dp::gui {

// Works out a window's zoom and position from plain sizes and rectangles, keeping no state. The
// tighter direction decides the zoom: 400 x 200 in 1280 x 800 gives min(3.2, 4) = 3.2.
double FitZoom(QSize content, QSize room) {
  if (content.width() <= 0 || content.height() <= 0) return 1.0;
  const double kx = static_cast<double>(std::max(1, room.width())) / content.width();
  const double ky = static_cast<double>(std::max(1, room.height())) / content.height();
  return std::min(kx, ky);
}

QRect CentredOn(QSize size, const QRect& area) {
  return QRect(area.left() + (area.width() - size.width()) / 2,
               area.top() + (area.height() - size.height()) / 2, size.width(), size.height());
}

QRect KeptOn(QRect window, const QRect& area) {
  // Left and top are corrected last, so a window larger than the area overhangs at the right and
  // bottom, never at its top-left corner.
  if (window.right() > area.right()) window.moveRight(area.right());
  if (window.bottom() > area.bottom()) window.moveBottom(area.bottom());
  if (window.left() < area.left()) window.moveLeft(area.left());
  if (window.top() < area.top()) window.moveTop(area.top());
  return window;
}

QSize RoomFor(const QRect& area, const QMargins& frame) {
  return QSize(std::max(1, area.width() - frame.left() - frame.right()),
               std::max(1, area.height() - frame.top() - frame.bottom()));
}

}  // namespace dp::gui
