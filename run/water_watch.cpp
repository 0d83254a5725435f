// The water watch: at the start of every run tick while an open-ended fill
// runs (states 11 and 119), it redraws the progress bar and stops every
// water output when the water still missing falls below the stop margin.
// It stops them as well when it can no longer see the water (balance 5 gives
// no reading: the line is down or garbled) and when the valves' own time ran
// out before the margin was reached (a slow valve, a start the PLC never
// got); the water that came is then booked as usual and the top-up brings
// the rest. After the stop (phase 2) it waits for a settled reading of
// balance 5, the balance being filled, before the fill counts as stopped
// (phase 3); each phase change restarts the state clock, so phase 2 lasts at
// least 3 s.
#include "app/qxadwb.h"
#include "core/log.h"
#include "plc/tables.h"
#include "plc/water_outputs.h"
#include "run/progress_bar.h"
#include "run/run_common.h"
#include "run/states.h"
#include "run/water.h"
#include "store/settings.h"

namespace dp::run {

namespace {

// A water output still posted or running.
bool WaterRequested() {
  for (int ch = 11; ch <= 13; ++ch)
    if (TimedOutputTable[ch] != 0 || plc::OutputStartTime(ch) != 0) return true;
  return false;
}

}  // namespace

bool WaterWatch(app::QXADWb& w, Tick& t) {
  const float toAdd = Record(w, t, 14);
  const float added = BalanceTable[50] - w.WaterStartGross;
  const float missing = toAdd - added;
  DrawProgressBar(w, added, toAdd);
  const bool nearTarget = missing < static_cast<float>(w.WaterStopMargin + w.WaterExtraMargin);
  const bool blind = w.WaterPhase == 1 && plc::BalanceSilent(5);
  const bool ranOut = w.WaterPhase == 1 && !WaterRequested();
  if (!nearTarget && !blind && !ranOut && w.WaterPhase != 2) return false;
  if (w.WaterPhase == 1) {
    if (!nearTarget)
      Log().warn("open-ended water stopped with {:.2f} g missing: {}", missing,
                 blind ? "balance 5 gives no reading" : "the valves' time ran out");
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
