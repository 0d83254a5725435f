// The water watch: at the start of every run tick while an open-ended fill
// runs (kOpenEndedFill and kStage2OpenEndedFill), it redraws the progress bar and stops every
// water output when the water still missing falls below the stop margin.
// It stops them as well when it can no longer see the water (balance 5 gives
// no reading: the line is down or garbled) and when the valves' own time ran
// out before the margin was reached (a slow valve, a start the PLC never
// got); the water that came is then booked as usual and the top-up brings
// the rest. After the stop (phase 2) it waits for a settled reading of
// balance 5, the balance being filled, before the fill counts as stopped
// (phase 3); each phase change restarts the state clock, so phase 2 lasts at
// least 3 s.
//
// With the station's valve learning on, the margin shrinks below the stop
// margin of the settings (which stays the largest) to what the running
// valves' learned stop errors say is safe: the water that still arrives
// after the stop, plus its spread (a valve not learned yet takes another
// one's stop time at its own flow). Each stop at the margin is kept so that
// the fill's booking can teach the valve what came after it.
#include <cmath>

#include "app/qxadwb.h"
#include "core/log.h"
#include "plc/table_slots.h"
#include "plc/tables.h"
#include "plc/valve_learning.h"
#include "plc/water_outputs.h"
#include "run/current_batch.h"
#include "run/progress_bar.h"
#include "run/run_common.h"
#include "run/run_vars.h"
#include "run/states.h"
#include "run/water.h"
#include "run/water_run.h"
#include "store/settings.h"
#include "store/table_slots.h"

namespace dp::run {

namespace {

// A water output still posted or running.
bool WaterRequested() {
  for (int ch = kHotWater; ch <= kSmallColdWater; ++ch)
    if (TimedOutputSlot(ch).request != 0 || plc::OutputStartTime(ch) != 0) return true;
  return false;
}

// Sigmas of the stop error's spread, and grams, that the learned margin
// keeps clear of the target; the least margin it ever takes. The watch acts
// on the latest reading, which moves on by a poll cycle's water at a time:
// the margin keeps that much of each running valve's flow clear as well.
constexpr float kStopSigmas = 3;
constexpr float kStopSafetyGrams = 0.5f;
constexpr float kLeastStopMargin = 2;

}  // namespace

float LearnedStopMargin(const bool (&valves)[14]) {
  if (!Learning()) return -1;
  // The water after a stop is mostly what flows while the stop goes out:
  // a valve whose own stops are not learned yet takes the time of one
  // that is, at its own flow.
  float latency = -1, latencySpread = 0;
  for (int ch = kHotWater; ch <= kSmallColdWater; ++ch) {
    const plc::ValveModel m = plc::ValveFor(ch);
    if (m.stopLearned && m.flow > 0) {
      latency = std::fmax(m.stopError, 0.0f) / m.flow;
      latencySpread = m.stopScatter / m.flow;
      break;
    }
  }
  float learned = kStopSafetyGrams;
  float variance = 0;
  bool any = false;
  for (int ch = kHotWater; ch <= kSmallColdWater; ++ch) {
    if (!valves[ch]) continue;
    const plc::ValveModel m = plc::ValveFor(ch);
    learned += kReadingStepSeconds * std::fmax(m.flow, 0.0f);
    if (m.stopLearned) {
      learned += std::fmax(m.stopError, 0.0f);
      variance += m.stopScatter * m.stopScatter;
    } else if (latency >= 0 && m.flow > 0) {
      learned += latency * m.flow;
      variance += latencySpread * m.flow * latencySpread * m.flow;
    } else {
      return -1;
    }
    any = true;
  }
  if (!any) return -1;
  learned += kStopSigmas * std::sqrt(variance);
  return std::fmax(learned, kLeastStopMargin);
}

float StopMargin(const app::QXADWb& w) {
  const float settings = static_cast<float>(w.WaterStopMargin + Vars().WaterExtraMargin);
  bool running[14] = {};
  for (int ch = kHotWater; ch <= kSmallColdWater; ++ch) running[ch] = plc::OutputBusy(ch);
  const float learned = LearnedStopMargin(running);
  return learned >= 0 ? std::fmin(settings, learned) : settings;
}

bool WaterWatch(app::QXADWb& w, Tick& t) {
  const float toAdd = Batch(w, t).waterMissing;
  const float added = BalanceSlot(5).latest - Vars().WaterStartGross;
  const float missing = toAdd - added;
  DrawProgressBar(w, added, toAdd);
  const bool nearTarget = missing < StopMargin(w);
  const bool blind = w.WaterPhase == kWaterFilling && plc::BalanceSilent(5);
  const bool ranOut = w.WaterPhase == kWaterFilling && !WaterRequested();
  if (!nearTarget && !blind && !ranOut && w.WaterPhase != kWaterStopped) return false;
  if (w.WaterPhase == kWaterFilling) {
    if (!nearTarget)
      Log().warn("open-ended water stopped with {:.2f} g missing: {}", missing,
                 blind ? "balance 5 gives no reading" : "the valves' time ran out");
    // Only a stop at the margin is a measure of what comes after a stop.
    WaterStop& stop = ThisRunsWater().stop;
    stop = WaterStop{};
    if (nearTarget && !blind) stop.Take(missing, added);
    w.StopWaterOutputs();
    AwaitFreshReading(5);
    w.WaterPhase = kWaterStopped;
    Vars().StateTime = t.now;
    return true;
  }
  if (w.WaterPhase == kWaterStopped && Stable(5)) {
    w.WaterPhase = kWaterSettled;
    Vars().StateTime = t.now;
  }
  return true;
}

}  // namespace dp::run
