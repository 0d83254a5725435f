// Water by valve time: the first water of a two-stage batch (kStage1Water, kStage1WaterRunning)
// and, with WaterStopMargin kWaterByValveTime (999), 95 % of the batch's water before the
// top-up (kTimedWater, kTimedWaterRunning). Each valve opens for its share of the grams
// divided by its calibrated rate.
//
// With the station's valve learning on, the timed water of kTimedWater and kTimedWaterRunning
// is watched on balance 5: water that came cannot be taken back, so when the
// shares' water has arrived before their time (a valve faster than it was
// timed for) every valve is stopped there, short of the target by what may
// still arrive after the stop. Water of one valve alone (hot or cold 100 %)
// runs the same watched way instead of handing the whole of it to the bulk
// job, and a share that ran its time alone is noted as a shot of its valve.
#include <cmath>

#include "app/qxadwb.h"
#include "core/clock.h"
#include "core/format.h"
#include "core/log.h"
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

// Opens the hot and cold valves for their shares of water grams. False
// (nothing opened) when a valve that has grams to pour has no rate; valve
// is then the one missing.
bool OpenValvesFor(const WaterShares& shares, float water, const Tick& t, int& valve) {
  float hotSeconds = 0, coldSeconds = 0;
  if (!ShareSeconds(kHotWater, shares.HotGrams(water), t.hotRate, hotSeconds)) {
    valve = kHotWater;
    return false;
  }
  if (!ShareSeconds(kColdWater, shares.ColdGrams(water), t.coldRate, coldSeconds)) {
    valve = kColdWater;
    return false;
  }
  TimedOutputSlot(kHotWater).request = hotSeconds;
  TimedOutputSlot(kColdWater).request = coldSeconds;
  return true;
}

bool HotOrColdRunning() {
  return plc::OutputStartTime(kHotWater) != 0 || plc::OutputStartTime(kColdWater) != 0;
}

// The timed water of kTimedWater and kTimedWaterRunning as the watch follows it.
struct TimedWatch {
  float startGross = 0;   // balance 5 when the valves opened
  float target = 0;       // grams the shares were timed for
  float seconds[2] = {};  // valve 11, 12 open seconds
  bool stopped = false;   // the watch stopped them before their time
  // The whole water, timed only as a bound: the watch stops it this far
  // short of the target (the valves' learned stop margin); 0: the 95 %.
  float learnedMargin = 0;
  WaterStop stop;  // the watch's stop of the whole water
};
TimedWatch timed;

// Seconds after a stop over which a valve's flow may still arrive, where
// its stop error has not been learned.
constexpr float kUnlearnedStopSeconds = 0.6f;
constexpr float kStopAllowanceGrams = 1;

// What may still arrive after the valves running now are stopped.
float StopAllowance() {
  float grams = kStopAllowanceGrams;
  for (int ch : {kHotWater, kColdWater}) {
    if (!plc::OutputBusy(ch)) continue;
    const plc::ValveModel m = plc::ValveFor(ch);
    if (m.stopLearned)
      grams += std::fmax(m.stopError, 0.0f) + 3 * m.stopScatter;
    else
      grams += ValveFlow(ch) * kUnlearnedStopSeconds;
  }
  return grams;
}

void WatchTimedWater(app::QXADWb& w) {
  if (!Learning() || timed.stopped) return;
  const float added = BalanceSlot(5).latest - timed.startGross;
  const float allowance = timed.learnedMargin > 0 ? timed.learnedMargin : StopAllowance();
  if (added < timed.target - allowance) return;
  Log().info("timed water stopped by the balance at {:.2f} g of {:.2f} g", added, timed.target);
  // A stop of the whole water at its margin teaches the valves' stop errors.
  if (timed.learnedMargin > 0) timed.stop.Take(timed.target - added, added);
  w.StopWaterOutputs();
  timed.stopped = true;
}

// With the flow of every valve of the shares learned, the timed water is
// the whole water, each valve timed for a little more than its share as a
// bound, and the watch stops it short of the target by the valves' learned
// stop margin (until their stops are learned, by what a stop's delay of
// kUnlearnedStopSeconds and a reading's step may let through). The margin
// in grams, or 0 while the 95 % by time stands.
constexpr float kTimedBound = 1.1f;
float WholeWaterMargin(const WaterShares& shares) {
  if (!Learning()) return 0;
  bool valves[14] = {};
  valves[kHotWater] = shares.hot > 0;
  valves[kColdWater] = shares.cold > 0;
  float prior = kStopAllowanceGrams;
  for (int ch : {kHotWater, kColdWater}) {
    if (!valves[ch]) continue;
    if (!plc::ValveFor(ch).learned) return 0;
    prior += ValveFlow(ch) * (kUnlearnedStopSeconds + kReadingStepSeconds);
  }
  const float margin = LearnedStopMargin(valves);
  return margin > 0 ? margin : prior;
}

// A share that one valve ran for its whole time, weighed settled.
void NoteTimedShare(float grams) {
  if (timed.stopped) return;
  const bool hot = timed.seconds[0] > 0, cold = timed.seconds[1] > 0;
  if (hot == cold) return;
  plc::ValveShotNote shot;
  shot.valve = hot ? kHotWater : kColdWater;
  shot.seconds = hot ? timed.seconds[0] : timed.seconds[1];
  shot.grams = grams;
  shot.settled = true;
  shot.kind = plc::ShotKind::Share;
  plc::NoteValveShot(shot);
}

}  // namespace

void TimedWaterInterrupted() { timed.stopped = true; }

bool StartStage1Water(app::QXADWb& w, Tick& t) {
  if (w.ZeroPending3k > 0) return true;
  ShowWaterRunning(w);
  const WaterShares shares = ReadShares(w);
  const float water =
      (Batch(w, t).solutionTotal - Batch(w, t).stockPoured - Vars().BottomWaterWeight) *
      shares.Sum() / 100;
  int valve = 0;
  if (!OpenValvesFor(shares, water, t, valve)) return EndForMissingCalibration(w, valve);
  w.Command1(1).SetEnabled(false);
  w.Command1(3).SetEnabled(true);
  w.ConfirmRequest = 0;
  Vars().ValveIdleTime = t.now;
  return Go(w, t, kStage1WaterRunning);
}

bool BookStage1Water(app::QXADWb& w, Tick& t) {
  ShowWaterRunning(w);
  w.Label2(3).SetCaption(Format(Net5(w), BalanceFormat[5]));
  const float gross = BalanceSlot(5).latest - Vars().PlacementWeights[0];
  w.Label2(2).SetCaption(Format(gross, BalanceFormat[5]));
  Batch(w, t).stage1Gross = gross;
  const int row = static_cast<int>(app::CurrentBatchRow(w)) - 1;
  if (row >= 0 && row < w.Label11.Count() && row < w.Label17.Count()) {
    w.Label11(row).SetCaption(Format(Batch(w, t).stage1Gross, BalanceFormat[5]));
    w.Label17(row).SetCaption(Format(Batch(w, t).stage1FinalGross - gross, "##0.00"));
  }
  if (HotOrColdRunning()) {
    Vars().ValveIdleTime = t.now;
    AwaitFreshReading(5);  // the weight to book is the one after the valves closed
    return true;
  }
  if (!(SecondsSince(t.now, Vars().ValveIdleTime) >= 6) || !Stable(5)) return true;
  ShowWaterDone(w);
  w.SetBackColor(Color::Palette(1));
  Batch(w, t).solutionTotal =
      Batch(w, t).solutionTotal - (BalanceSlot(5).latest - Vars().PlacementWeights[1]);
  return Go(w, t, kStage1Done);
}

bool StartTimedWater(app::QXADWb& w, Tick& t) {
  if (w.ZeroPending3k > 0 || !Stable(5)) return true;
  ShowWaterRunning(w);
  const WaterShares shares = ReadShares(w);
  if (shares.hot == 100 || shares.cold == 100) {
    if (shares.hot == 100) Vars().HotOnlyFlag = kHotWater;
    if (!Learning()) return Go(w, t, kBulkTopUpPost, Leave::Keep);
  }
  const float margin = WholeWaterMargin(shares);
  const float whole = Batch(w, t).solutionTotal - Batch(w, t).stockPoured;
  const float water = margin > 0 ? whole : whole * 0.95f;
  int valve = 0;
  if (!OpenValvesFor(shares, margin > 0 ? water * kTimedBound : water, t, valve))
    return EndForMissingCalibration(w, valve);
  timed = TimedWatch{};
  timed.startGross = BalanceSlot(5).latest;
  timed.target = water;
  timed.learnedMargin = margin;
  timed.seconds[0] = TimedOutputSlot(kHotWater).request;
  timed.seconds[1] = TimedOutputSlot(kColdWater).request;
  w.Command1(1).SetEnabled(false);
  w.Command1(3).SetEnabled(true);
  w.ConfirmRequest = 0;
  return Go(w, t, kTimedWaterRunning);
}

bool BookTimedWater(app::QXADWb& w, Tick& t) {
  ShowWaterRunning(w);
  w.Label2(3).SetCaption(Format(Batch(w, t).solutionTotal - Net5(w), BalanceFormat[5]));
  if (HotOrColdRunning()) {
    WatchTimedWater(w);
    AwaitFreshReading(5);
    return true;
  }
  if (!Stable(5)) return true;
  ShowWaterDone(w);
  if (Learning()) {
    NoteTimedShare(BalanceSlot(5).latest - timed.startGross);
    timed.stop.Teach(BalanceSlot(5).latest - timed.startGross);
  }
  Batch(w, t).waterMissing = Batch(w, t).waterMissing - Net5(w);
  return Go(w, t, kBulkTopUpPost);
}

}  // namespace dp::run
