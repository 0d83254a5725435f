// The colours a control is shown in, against the window's background as it
// is now. The run recolours the main window (red near the target, blue with
// the result, black, magenta, yellow); what was laid out on the grey window
// must still read and still be seen on every one of them:
// - a label of the window's laid-out colour is the window itself: it takes
//   the window's background now, and its text stays readable on it;
// - a text colour the program never chose is black or white, whichever reads;
// - a control (or a picture's drawing) whose colour cannot be told from the
//   window's present background gets a line around it in the colour that
//   stands out most on that background.
#pragma once

#include <QColor>

#include "ui/control.h"

namespace dp::gui {

struct ShownColors {
  QColor back;
  QColor fore;
  QColor edge;  // invalid: no line around the control
};

// window: the window's background now; design: the one it was laid out on.
ShownColors ColorsOf(const ui::Control& c, const QColor& window, const QColor& design);

// Whether two colours look alike (near in hue and lightness: red and grey
// have nearly one luminance, yet are plainly told apart).
bool LookAlike(const QColor& a, const QColor& b);

}  // namespace dp::gui
