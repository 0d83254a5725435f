// Gaps between controls at zooms below the base scale: a gap in twips stays
// at least a pixel wide, touching controls still touch, and nothing else of
// a control's rectangle changes.
#include <gtest/gtest.h>

#include <vector>

#include "gui/pixel_gaps.h"

namespace dp::gui {
namespace {

TEST(PixelGaps, AGapInTwipsStaysAPixelWideAtEveryZoom) {
  // A column of rows 255 high every 270 (one base pixel apart), and a row of
  // cells touching side by side.
  std::vector<TwipBox> rows, cells;
  for (int i = 0; i < 10; ++i) rows.push_back({7410, 6960 + 270 * i, 510, 255});
  for (int i = 0; i < 10; ++i) cells.push_back({600 * i, 0, 600, 300});
  for (double zoom : {0.90, 0.92, 0.935, 0.9444, 0.95, 1.0, 1.5}) {
    SCOPED_TRACE(zoom);
    const Scale scale = Scale(96).Zoomed(zoom);
    const QPoint origin(3, 7);
    auto rect = [&](const TwipBox& b, const std::vector<TwipBox>& all) {
      return KeepGaps(scale.Rect(b.left, b.top, b.width, b.height).translated(origin), b, all,
                      scale, origin);
    };
    for (int i = 0; i + 1 < 10; ++i) {
      const QRect a = rect(rows[i], rows), b = rect(rows[i + 1], rows);
      EXPECT_GE(b.top() - a.bottom() - 1, 1) << "rows " << i << " and " << i + 1;
      EXPECT_EQ(a.top(), scale.Px(rows[i].top) + origin.y()) << "the top edge is not moved";
      EXPECT_EQ(a.left(), scale.Px(rows[i].left) + origin.x());
      EXPECT_EQ(a.right(), scale.Px(rows[i].Right()) + origin.x() - 1)
          << "no neighbour to the right";
      EXPECT_GE(a.height(), scale.Px(255) - 1) << "at most a pixel short";
      const QRect c = rect(cells[i], cells), d = rect(cells[i + 1], cells);
      EXPECT_EQ(d.left(), c.right() + 1) << "cells " << i << " and " << i + 1 << " still touch";
    }
  }
}

}  // namespace
}  // namespace dp::gui
