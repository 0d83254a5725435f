// Conversions between our window layer's terms and Qt's: twips to pixels by
// the screen's logical DPI, palette colours to QColor, and positions in the
// layer's UTF-8 texts to positions in Qt's UTF-16 strings.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <string>

#include "core/palette.h"

namespace dp::gui {

// Twips (1/1440 inch) to device-independent pixels at a given DPI.
class Scale {
 public:
  explicit Scale(double dpi = 96.0) : pxPerTwip_(dpi / 1440.0) {}
  // The primary screen's logical DPI (96 when no screen is known).
  static Scale OfScreen();
  int Px(int twips) const;
  // A rectangle whose edges are rounded separately, so controls that touch
  // in twips touch on the screen.
  QRect Rect(int left, int top, int width, int height) const;
  double PxPerTwip() const { return pxPerTwip_; }
  // The same scale enlarged (or reduced) by a factor: a window drawn bigger.
  Scale Zoomed(double factor) const { return Scale(pxPerTwip_ * factor * 1440.0); }

 private:
  double pxPerTwip_;
};

QColor ToQColor(Color c);
QString ToQString(const std::string& utf8);

// Position (in UTF-16 units) of byte offset `bytes` of the UTF-8 text.
int QtPosOf(const std::string& utf8, int bytes);
// Byte offset in the UTF-8 form of `text` of its UTF-16 position `pos`.
int Utf8PosOf(const QString& text, int pos);

}  // namespace dp::gui
