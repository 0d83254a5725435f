// The station data copy: the solution records and the dye catalogue of a
// station pushed to the station PCs, and the copy window.
#pragma once

namespace dp::app {
class QXADWb;
}

namespace dp::copy {

// Installs the copy window and the main window's copy buttons.
void Install(app::QXADWb& w);

}  // namespace dp::copy
