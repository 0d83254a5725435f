// The main window's station copies: the solution records of the selected
// stations to their PCs (COPYSSS, button 9), and the dye catalogue of the
// current station to its PC (COPY1234, button 13). Each station PC receives
// its files under the station-1 names; success and failure show only as the
// colour of a label (9 copied, 12 failed).
#pragma once

#include <string>

namespace dp::app {
class QXADWb;
}

namespace dp::copy {

// The host name of station PC s (1..4) from the settings.
std::string StationHost(int station);

// The solution record copy for AdSelection (0 = all stations).
void COPYSSS(app::QXADWb& w);
// The dye catalogue copy of StationNumber.
void COPY1234(app::QXADWb& w);

// The main window's handler row for Command1: buttons 9 and 13.
void MainCopyButtons(app::QXADWb& w, int index);

}  // namespace dp::copy
