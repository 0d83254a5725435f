// Gaps between controls kept open at every zoom.
#include <algorithm>

#include "gui/pixel_gaps.h"

namespace dp::gui {

namespace {

bool Overlap(int a0, int a1, int b0, int b1) { return a0 < b1 && b0 < a1; }

}  // namespace

QRect KeepGaps(QRect px, const TwipBox& own, const std::vector<TwipBox>& others, const Scale& scale,
               QPoint origin) {
  int right = px.right(), bottom = px.bottom();
  for (const TwipBox& o : others) {
    // Beside it to the right, parted by a gap, side by side in height.
    if (o.left > own.Right() && Overlap(own.top, own.Bottom(), o.top, o.Bottom()))
      right = std::min(right, origin.x() + scale.Px(o.left) - 2);
    // Below it, parted by a gap, one over the other in width.
    if (o.top > own.Bottom() && Overlap(own.left, own.Right(), o.left, o.Right()))
      bottom = std::min(bottom, origin.y() + scale.Px(o.top) - 2);
  }
  // A control is never drawn away to nothing.
  px.setRight(std::max(px.left(), right));
  px.setBottom(std::max(px.top(), bottom));
  return px;
}

}  // namespace dp::gui
