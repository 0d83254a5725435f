// Guided pouring of the stock and the dye box (not yet built).
#include "app/qxadwb.h"
#include "run/run_common.h"
#include "run/states.h"

namespace dp::run {

bool State6(app::QXADWb&, Tick&) { return false; }
bool State7(app::QXADWb&, Tick&) { return false; }
void DrawPourProgress(app::QXADWb&, const Tick&) {}
bool ChooseWaterAfterPour(app::QXADWb&, Tick&, bool) { return false; }

}  // namespace dp::run
