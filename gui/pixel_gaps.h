// Rows and columns of controls are told apart by the window's background in
// the gaps between them (the batch list's row lines, the bottle grid's
// lines). Edges are rounded to pixels separately, so below the base scale a
// gap of one twip-pixel can round away; a gap in twips is kept at least one
// pixel wide at every zoom by drawing the control before it one pixel short.
#pragma once

#include <QPoint>
#include <QRect>
#include <vector>

#include "gui/units.h"

namespace dp::gui {

// A control's place in twips.
struct TwipBox {
  int left = 0, top = 0, width = 0, height = 0;
  int Right() const { return left + width; }
  int Bottom() const { return top + height; }
};

// px: the control's rectangle as the scale rounds it (moved by origin);
// others: the places of the form's other controls. Returns px with its right
// or bottom edge drawn in where a control that a gap parts from this one in
// twips would otherwise touch it on the screen.
QRect KeepGaps(QRect px, const TwipBox& own, const std::vector<TwipBox>& others, const Scale& scale,
               QPoint origin);

}  // namespace dp::gui
