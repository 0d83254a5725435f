// The vessel watch: at the start of every run tick while the water is made
// (a water state of the run, from the first valve to the last booking, or a
// valve open anywhere else), it looks for the vessel taken off the 3 kg
// balance. Water poured onto the bare pan is water lost
// and a wet machine, so when balance 5 falls below the weight the water
// started from, or by more than the vessel limit below the most it showed
// since, every water output stops at once, a running top-up job ends, the
// alarm sounds and the operator is told. The run then holds: its steps do
// not run (a weight without the vessel is no measure of the water) until the
// vessel is back and balance 5 has settled; the operator then chooses to go
// on with the water or to cancel the batch. Going on, every step books what
// came as it does after a stop of its own: the open-ended fill as stopped
// by its watch, the timed water once its valves are idle, a top-up job from
// a settled reading, and the top-up follows for the rest. Water that fell on
// the bare pan before the valves closed is weighed while the vessel is off
// and not counted as water in the vessel.
#include <cmath>

#include "app/qxadwb.h"
#include "core/log.h"
#include "plc/table_slots.h"
#include "plc/water_outputs.h"
#include "run/run_common.h"
#include "run/run_steps.h"
#include "run/run_vars.h"
#include "run/states.h"
#include "run/water.h"
#include "run/water_run.h"
#include "store/settings.h"
#include "store/table_slots.h"
#include "ui/msgbox.h"

namespace dp::run {

namespace {

// Grams below the water's starting weight that mean the vessel is gone
// (well above a reading's noise, well below any vessel).
constexpr float kBelowStart = 10;
// Seconds between the alarm pulses while the run is held.
constexpr float kHeldAlarmSeconds = 6;

// The states that fill, follow and book the water.
bool InWaterState(int16_t state) {
  for (int16_t s :
       {kStage1Water, kStage1WaterRunning, kOpenEndedFill, kTimedWater, kTimedWaterRunning,
        kStage2OpenEndedFill, kBulkTopUpPost, kBulkTopUp, kFineTopUpPost, kFineTopUp})
    if (state == s) return true;
  return false;
}

// The states in which the vessel is meant to be lifted or handled: the
// pour, the ends of stage 1 and of the batch.
bool LiftExpected(int16_t state) {
  return state == kStockPour || state == kDyeBoxPour || state == kStage1Done || state == kResult ||
         state == kResultStands;
}

bool WaterUnderWay(const app::QXADWb& w) {
  if (InWaterState(w.RunState)) return true;
  if (LiftExpected(w.RunState)) return false;
  return plc::WaterOutputRunning() || DoseJobSlot(kRunDoseSlot).request > 0;
}

void Hold(app::QXADWb& w, const Tick& t, WaterRun& water) {
  Log().warn(
      "vessel lifted during the water (state {}): balance 5 at {:.2f} g, the water started at "
      "{:.2f} g; "
      "every water output stopped",
      w.RunState, BalanceSlot(5).latest, water.vesselStartGross);
  EndDoseJobForLift();
  w.StopWaterOutputs();
  TimedWaterInterrupted();
  // The open-ended fill counts as stopped by its watch: it books what came
  // once the vessel is back and settled.
  if (w.WaterPhase == kWaterFilling) w.WaterPhase = kWaterStopped;
  AwaitFreshReading(5);
  water.held = true;
  water.heldAlarmAt = t.now;
  AlarmNow(3, 3, 0);
  ui::MsgBox(Tr(Text::VesselLiftedDuringWater), ui::MsgButtons::Ok);
}

// The vessel stands again with at least what it held when the water began,
// weighed by a reading that settled after it came back.
bool VesselBack(WaterRun& water) {
  if (!(BalanceSlot(5).latest >= water.vesselStartGross - kBelowStart)) {
    water.vesselReturning = false;
    return false;
  }
  if (!water.vesselReturning) {
    water.vesselReturning = true;
    AwaitFreshReading(5);
    return false;
  }
  return Stable(5);
}

// While the vessel is off: what lies on the bare pan beyond the empty
// balance's zero, from a settled reading.
void WeighSpill(WaterRun& water) {
  if (!Stable(5) || !(BalanceSlot(5).latest < water.vesselStartGross - VesselLimit())) return;
  water.spill = std::fmax(0.0f, BalanceSlot(5).latest - Vars().PlacementWeights[0]);
  water.spillWeighed = true;
}

// The spilled water lies under the vessel again: every reference the step
// books the water against moves up by it, so that it is not counted. When
// the vessel came back before the bare pan settled, the spill is what the
// settled reading shows beyond the most the vessel weighed before the lift.
void DiscountSpill(app::QXADWb& w, const WaterRun& water) {
  const float g = water.spillWeighed
                      ? water.spill
                      : std::fmax(0.0f, BalanceSlot(5).latest - water.vesselMostGross);
  if (!(g > 0)) return;
  Log().info("{:.2f} g of water fell on the pan while the vessel was off: not counted", g);
  Vars().WaterStartGross += g;                                             // the open-ended fill
  if (w.RunState == kTimedWaterRunning) w.ZeroWeight[5] += g;              // the timed water
  if (w.RunState == kStage1WaterRunning) Vars().PlacementWeights[0] += g;  // stage 1 by time
  if (w.RunState == kStage1WaterRunning) Vars().PlacementWeights[1] += g;
  if (w.RunState == kBulkTopUp || w.RunState == kFineTopUp)
    DoseJobSlot(kRunDoseSlot).referenceGross += g;  // a top-up job
}

}  // namespace

bool VesselWatch(app::QXADWb& w, Tick& t) {
  WaterRun& water = ThisRunsWater();
  const float w5 = BalanceSlot(5).latest;
  if (!water.held) {
    if (!WaterUnderWay(w)) {
      water.vesselWatching = false;
      return false;
    }
    if (!water.vesselWatching) {
      water.vesselWatching = true;
      water.vesselStartGross = w5;
      water.vesselMostGross = w5;
    }
    if (w5 > water.vesselMostGross) water.vesselMostGross = w5;
    const bool lifted =
        w5 < water.vesselStartGross - kBelowStart || w5 < water.vesselMostGross - VesselLimit();
    if (!lifted) return false;
    Hold(w, t, water);
    return true;
  }
  if (!VesselBack(water)) {
    WeighSpill(water);
    if (SecondsFrom(t, water.heldAlarmAt) > kHeldAlarmSeconds) {
      water.heldAlarmAt = t.now;
      AlarmWhenFree(3, 3, 0);
    }
    return true;
  }
  const ui::MsgResult answer = ui::MsgBox(Tr(Text::VesselBackQuestion), ui::MsgButtons::YesNo);
  if (!w.IsLoaded() || w.RunState == kNoRun) return true;  // ended meanwhile
  if (answer != ui::MsgResult::Yes) {
    Log().info("batch cancelled after the vessel was lifted during the water (state {})",
               w.RunState);
    EndRun(w);
    return true;
  }
  Log().info("water goes on after the vessel was put back (state {})", w.RunState);
  DiscountSpill(w, water);
  water.spill = 0;
  water.spillWeighed = false;
  water.held = false;
  water.vesselReturning = false;
  water.vesselWatching = false;
  Vars().StateTime = t.now;
  return true;
}

}  // namespace dp::run
