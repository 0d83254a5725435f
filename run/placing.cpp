// Placing and zeroing: the dye box and the vessel, bottom water and manual addition, stage 2 (not yet built).
#include "app/qxadwb.h"
#include "run/run_common.h"
#include "run/states.h"

namespace dp::run {

bool State1(app::QXADWb&, Tick&) { return false; }
bool State2(app::QXADWb&, Tick&) { return false; }
bool State3(app::QXADWb&, Tick&) { return false; }
bool State4(app::QXADWb&, Tick&) { return false; }
bool State66(app::QXADWb&, Tick&) { return false; }
bool State67(app::QXADWb&, Tick&) { return false; }
bool State68(app::QXADWb&, Tick&) { return false; }
bool State15(app::QXADWb&, Tick&) { return false; }
bool State17(app::QXADWb&, Tick&) { return false; }
bool State18(app::QXADWb&, Tick&) { return false; }
void BlinkBottomWater(app::QXADWb&, const Tick&) {}

}  // namespace dp::run
