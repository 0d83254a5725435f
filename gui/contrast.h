// Readable text: where the program never chose a control's text colour, its
// text is drawn in black or white, whichever stands out more against the
// background the program did choose (relative luminance and contrast ratio
// as the usual accessibility rules define them).
#pragma once

#include <QColor>

namespace dp::gui {

// Relative luminance of an sRGB colour, 0 (black) .. 1 (white).
double Luminance(const QColor& c);
// Contrast ratio of two colours, 1 .. 21.
double ContrastRatio(const QColor& a, const QColor& b);
// Black or white, whichever contrasts more with the background (at least
// 4.58:1 for any background).
QColor ReadableOn(const QColor& back);

}  // namespace dp::gui
