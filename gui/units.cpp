// Unit, colour and text-position conversions of the front-end.
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "gui/units.h"

namespace dp::gui {

// Carries sizes, colours and text positions over to Qt; text positions are found by converting the
// part before them and measuring the result.
Scale Scale::OfScreen() {
  QScreen* s = QGuiApplication::primaryScreen();
  return Scale(s ? s->logicalDotsPerInch() : 96.0);
}

int Scale::Px(int twips) const { return static_cast<int>(std::lround(twips * pxPerTwip_)); }

// At 96 dpi, left 8 and width 8 give edges 1 and 1, so width 0, although Px(8) is 1.
QRect Scale::Rect(int left, int top, int width, int height) const {
  const int l = Px(left), t = Px(top);
  const int r = Px(left + width), b = Px(top + height);
  return QRect(l, t, std::max(0, r - l), std::max(0, b - t));
}

QColor ToQColor(Color c) {
  const uint32_t rgb = c.ToRgb();
  return QColor((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255);
}

QString ToQString(const std::string& utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// In "底水", byte 3 is position 1; offsets outside the text are clamped to its ends.
int QtPosOf(const std::string& utf8, int bytes) {
  bytes = std::clamp(bytes, 0, static_cast<int>(utf8.size()));
  return static_cast<int>(QString::fromUtf8(utf8.data(), bytes).size());
}

int Utf8PosOf(const QString& text, int pos) {
  pos = std::clamp(pos, 0, static_cast<int>(text.size()));
  return static_cast<int>(text.left(pos).toUtf8().size());
}

}  // namespace dp::gui
