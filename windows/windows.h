// The secondary windows of the station: bottle table and bottle status,
// the 180-entry editor, balance calibration, the coefficient windows and the
// settings window.
#pragma once

namespace dp::app {
class QXADWb;
}

namespace dp::windows {

// Installs every secondary window on the desktop (made when first opened).
void Install(app::QXADWb& w);

}  // namespace dp::windows
