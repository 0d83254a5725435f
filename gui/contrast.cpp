// Luminance, contrast ratio and the readable text colour of a background.
#include <algorithm>
#include <cmath>

#include "gui/contrast.h"

namespace dp::gui {

namespace {

double Linear(int channel) {
  const double v = channel / 255.0;
  // Undoes the sRGB curve, because the luminance weights hold only for linear light.
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

}  // namespace

double Luminance(const QColor& c) {
  return 0.2126 * Linear(c.red()) + 0.7152 * Linear(c.green()) + 0.0722 * Linear(c.blue());
}

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  // Lighter over darker, so argument order does not matter; white and black give 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor& back) {
  const QColor black(0, 0, 0), white(255, 255, 255);
  // White wins only below a luminance of about 0.179; a tie goes to black.
  return ContrastRatio(white, back) > ContrastRatio(black, back) ? white : black;
}

}  // namespace dp::gui
