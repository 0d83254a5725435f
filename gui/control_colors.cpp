// Colours of a control against the window's present background.
#include <cmath>

#include "gui/contrast.h"
#include "gui/control_colors.h"
#include "gui/units.h"

namespace dp::gui {

namespace {

// Below this a chosen text colour on the window's background is replaced by
// black or white (the large-text contrast of the usual accessibility rules).
constexpr double kMinTextContrast = 3.0;
// Colour distance (weighted RGB, 0..765) below which two colours look alike.
constexpr double kAlike = 60;

bool DrawingLooksLike(const ui::Control& c, const QColor& window) {
  if (c.Kind() != ui::ControlKind::PictureBox) return false;
  for (const ui::DrawOp& op : c.Drawing())
    if (LookAlike(ToQColor(op.color), window)) return true;
  return false;
}

}  // namespace

bool LookAlike(const QColor& a, const QColor& b) {
  // The "red mean" weighting of RGB differences: cheap, and close to how
  // far apart colours look.
  const double rmean = (a.red() + b.red()) / 2.0;
  const double dr = a.red() - b.red(), dg = a.green() - b.green(), db = a.blue() - b.blue();
  const double d =
      std::sqrt((2 + rmean / 256) * dr * dr + 4 * dg * dg + (2 + (255 - rmean) / 256) * db * db);
  return d < kAlike;
}

ShownColors ColorsOf(const ui::Control& c, const QColor& window, const QColor& design) {
  ShownColors s;
  s.back = ToQColor(c.BackColor());
  const bool onWindow = c.Kind() == ui::ControlKind::Label && s.back == design;
  if (onWindow) s.back = window;
  if (!c.ForeColorSet()) {
    s.fore = ReadableOn(s.back);
  } else {
    s.fore = ToQColor(c.ForeColor());
    if (onWindow && ContrastRatio(s.fore, s.back) < kMinTextContrast) s.fore = ReadableOn(s.back);
  }
  // On the laid-out background every control looks as it was laid out.
  if (window != design && !onWindow && (LookAlike(s.back, window) || DrawingLooksLike(c, window)))
    s.edge = ReadableOn(window);
  return s;
}

}  // namespace dp::gui
