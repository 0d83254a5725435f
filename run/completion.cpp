// Completion and batch records (not yet built).
#include "app/qxadwb.h"
#include "run/run_common.h"
#include "run/states.h"

namespace dp::run {

bool State10(app::QXADWb&, Tick&) { return false; }
bool State30(app::QXADWb&, Tick&) { return false; }
bool State31(app::QXADWb&, Tick&) { return false; }

}  // namespace dp::run
