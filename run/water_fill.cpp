// Open-ended water under balance feedback (kOpenEndedFill and kStage2OpenEndedFill): the larger
// share of the water runs until the water watch (water_watch.cpp) stops
// every output near the target; the step then books the water that came once
// the balance has settled. The open-ended valve's request is only a bound:
// the time its share needs at the calibrated rate, with a margin that a slow
// valve still meets before the watch's stop. Should the line die while it
// pours, the PLC's own timer ends the valve after that time instead of 250 s.
// With the valve learning on, the valves are timed by their learned flow,
// the stop teaches the open valve its stop error, and what the fill leaves
// goes to the bulk valve's job when the fine valve would need more than a
// few seconds for it.
#include <cmath>

#include "app/qxadwb.h"
#include "core/format.h"
#include "plc/table_slots.h"
#include "plc/tables.h"
#include "plc/valve_learning.h"
#include "plc/water_outputs.h"
#include "run/current_batch.h"
#include "run/run_common.h"
#include "run/run_vars.h"
#include "run/states.h"
#include "run/water.h"
#include "run/water_run.h"
#include "store/settings.h"
#include "store/table_slots.h"

namespace dp::run {

namespace {

// The longest output request: what the PLC's timer allows for a valve that
// the watch stops (and what a valve without a calibrated rate gets).
constexpr float kOpenEndedLimit = 250;
constexpr float kOpenEndedFactor = 1.3f;
constexpr float kOpenEndedExtraSeconds = 5;
// Grams beyond the stop margin that mark a fill stopped short of it.
constexpr float kShortFillSlack = 5;

}  // namespace

float OpenEndedSeconds(float grams, float rate) {
  if (!(rate > 0)) return kOpenEndedLimit;
  const float seconds = kOpenEndedFactor * (std::fmax(grams, 0.0f) / rate) + kOpenEndedExtraSeconds;
  return std::isfinite(seconds) ? std::fmin(seconds, kOpenEndedLimit) : kOpenEndedLimit;
}

namespace {

bool AnyWaterRequestPending() {
  return TimedOutputSlot(kHotWater).request != 0 || TimedOutputSlot(kColdWater).request != 0 ||
         TimedOutputSlot(kSmallColdWater).request != 0;
}

void StartOpenEnded(app::QXADWb& w) {
  for (int ch = kHotWater; ch <= kSmallColdWater; ++ch) plc::ClearOutputStartTime(ch);
  Vars().WaterStartGross = BalanceSlot(5).latest;
  w.WaterPhase = kWaterFilling;
}

// Phases 1..3 of a started fill; at phase 3 the water is booked once the
// outputs are idle and balance 5 is stable, and the run goes on to the fine
// top-up.
bool FollowFill(app::QXADWb& w, Tick& t) {
  const float missing = Batch(w, t).waterMissing - (BalanceSlot(5).latest - Vars().WaterStartGross);
  w.Label2(3).SetCaption(Format(missing, "##0.00"));
  if (w.WaterPhase != kWaterSettled) return true;
  if (AnyWaterRequestPending() || !Stable(5)) return true;
  const float added = BalanceSlot(5).latest - Vars().WaterStartGross;
  ThisRunsWater().stop.Teach(added);
  Batch(w, t).waterMissing = Batch(w, t).waterMissing - added;
  w.WaterPhase = kWaterIdle;
  if (Learning())
    return Go(w, t, Batch(w, t).waterMissing >= BulkWorthGrams() ? kBulkTopUpPost : kFineTopUpPost,
              Leave::GoOn);
  // A fill the watch stopped short of its margin (no reading, the valves'
  // time ran out) leaves more than the fine top-up is for: the bulk top-up
  // goes first (it hands over at once below the auto-water limit).
  // (A fill stopped at its margin books less than the margin: the drip
  // comes after the stop; the slack covers a reading's noise.)
  const float margin =
      static_cast<float>(w.WaterStopMargin + Vars().WaterExtraMargin) + kShortFillSlack;
  if (Batch(w, t).waterMissing >= margin) return Go(w, t, kBulkTopUpPost, Leave::GoOn);
  return Go(w, t, kFineTopUpPost, Leave::GoOn);
}

}  // namespace

bool FillOpenEnded(app::QXADWb& w, Tick& t) {
  if (w.WaterPhase != kWaterIdle) return FollowFill(w, t);
  if (w.ZeroPending3k > 0 || !Stable(5)) return true;
  ShowWaterRunning(w);
  const WaterShares shares = ReadShares(w);
  const float water = Batch(w, t).waterMissing;
  const float hotGrams = shares.HotGrams(water);
  const float coldGrams = shares.ColdGrams(water);
  // The smaller share runs for its computed time: it needs its valve's rate.
  float smallerSeconds = 0;
  const bool coldOpen = shares.cold >= shares.hot;
  if (!ShareSeconds(coldOpen ? kHotWater : kColdWater, coldOpen ? hotGrams : coldGrams,
                    coldOpen ? t.hotRate : t.coldRate, smallerSeconds))
    return EndForMissingCalibration(w, coldOpen ? kHotWater : kColdWater);
  if (shares.cold > 0)
    TimedOutputSlot(kColdWater).request = OpenEndedSeconds(coldGrams, ValveFlow(kColdWater));
  if (shares.hot > 0)
    TimedOutputSlot(kHotWater).request = OpenEndedSeconds(hotGrams, ValveFlow(kHotWater));
  if (coldOpen)
    TimedOutputSlot(kHotWater).request = smallerSeconds;
  else
    TimedOutputSlot(kColdWater).request = smallerSeconds;
  Vars().WaterExtraMargin = std::fabs(hotGrams - coldGrams) < 3 ? 30 : 0;
  StartOpenEnded(w);
  return true;
}

bool FillStage2OpenEnded(app::QXADWb& w, Tick& t) {
  if (w.WaterPhase != kWaterIdle) return FollowFill(w, t);
  if (w.ZeroPending3k > 0 || !Stable(5)) return true;
  TimedOutputSlot(kColdWater).request =
      OpenEndedSeconds(Batch(w, t).waterMissing, ValveFlow(kColdWater));
  plc::ClearOutputStartTime(kColdWater);
  plc::ClearOutputStartTime(kSmallColdWater);
  Vars().WaterExtraMargin = 0;
  Vars().WaterStartGross = BalanceSlot(5).latest;
  w.WaterPhase = kWaterFilling;
  return true;
}

}  // namespace dp::run
