// Water filling and top-up (not yet built).
#include "app/qxadwb.h"
#include "run/run_common.h"
#include "run/states.h"

namespace dp::run {

// Each function here leaves the run and the tick untouched and returns false at once, so calling
// one requests no valve, books no water and changes neither the run's state nor its water phase.
bool WaterWatch(app::QXADWb&, Tick&) { return false; }
bool State8(app::QXADWb&, Tick&) { return false; }
bool State9(app::QXADWb&, Tick&) { return false; }
bool State11(app::QXADWb&, Tick&) { return false; }
bool State111(app::QXADWb&, Tick&) { return false; }
bool State12(app::QXADWb&, Tick&) { return false; }
bool State119(app::QXADWb&, Tick&) { return false; }
bool State19(app::QXADWb&, Tick&) { return false; }
bool State20(app::QXADWb&, Tick&) { return false; }
bool State21(app::QXADWb&, Tick&) { return false; }
bool State23(app::QXADWb&, Tick&) { return false; }

}  // namespace dp::run
