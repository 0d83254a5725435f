// The water watch: at the start of every run tick while an open-ended fill
// runs (states 11 and 119), it redraws the progress bar and stops every
// water output when the water still missing falls below the stop margin.
// After the stop (phase 2) it waits for a settled reading of balance 5, the
// balance being filled, before the fill counts as stopped (phase 3); each
// phase change restarts the state clock, so phase 2 lasts at least 3 s.
#include "app/qxadwb.h"
#include "plc/tables.h"
#include "run/progress_bar.h"
#include "run/run_common.h"
#include "run/states.h"
#include "run/water.h"
#include "store/settings.h"

namespace dp::run {

bool WaterWatch(app::QXADWb& w, Tick& t) {
  const float toAdd = Record(w, t, 14);
  const float added = BalanceTable[50] - w.WaterStartGross;
  const float missing = toAdd - added;
  DrawProgressBar(w, added, toAdd);
  const bool nearTarget = missing < static_cast<float>(w.WaterStopMargin + w.WaterExtraMargin);
  if (!nearTarget && w.WaterPhase != 2) return false;
  if (w.WaterPhase == 1) {
    w.StopWaterOutputs();
    AwaitFreshReading(5);
    w.WaterPhase = 2;
    w.StateTime = t.now;
    return true;
  }
  if (w.WaterPhase == 2 && Stable(5)) {
    w.WaterPhase = 3;
    w.StateTime = t.now;
  }
  return true;
}

}  // namespace dp::run
