// The run timer's tick: the batch record's base, the water watch, the
// targets and valve rates read from the window, the progress bar and the
// blinking, then the state checks in their fixed order. A check runs when
// the run is in its state and the state's gate (seconds since the state
// clock restarted) has passed.
#include <cmath>

#include "app/batch_slots.h"
#include "app/qxadwb.h"
#include "core/clock.h"
#include "core/val.h"
#include "plc/table_slots.h"
#include "run/history_feed.h"
#include "run/run.h"
#include "run/run_common.h"
#include "run/run_steps.h"
#include "run/run_vars.h"
#include "run/states.h"
#include "store/settings.h"
#include "store/table_slots.h"

namespace dp::run {

namespace {

struct Check {
  RunStep state;
  float gate;  // seconds; 0 = every tick
  StateStep step;
};

// The order matters: a transition that goes on lets a later check run in
// the same tick.
constexpr Check kChecks[] = {
    {kRunStart, 0, StartRun},
    {kDyeBoxWait, 3, WaitForDyeBox},
    {kVesselBalanceZero, 0, ZeroVesselBalance},
    {kVesselWait, 3, WaitForVessel},
    {kBottomWater, 2.5f, RunBottomWater},
    {kBottomWaterSettling, 2.5f, SettleBottomWater},
    {kManualAddition, 0, TakeManualAddition},
    {kStockPour, 0, GuideStockPour},
    {kDyeBoxPour, 0, GuideDyeBoxPour},
    {kStage1Water, 2.5f, StartStage1Water},
    {kStage1WaterRunning, 2.5f, BookStage1Water},
    {kStage1Done, 2.5f, EndStage1},
    {kOpenEndedFill, 3, FillOpenEnded},
    {kTimedWater, 2.5f, StartTimedWater},
    {kTimedWaterRunning, 2.5f, BookTimedWater},
    {kStage2BalanceZero, 2.5f, ZeroForStage2},
    {kStage2VesselWait, 3, WaitForStage1Vessel},
    {kStage2VesselBack, 0, WorkOutStage2Water},
    {kStage2OpenEndedFill, 3, FillStage2OpenEnded},
    {kBulkTopUpPost, 2.5f, PostBulkTopUp},
    {kBulkTopUp, 2.5f, FollowBulkTopUp},
    {kFineTopUpPost, 2.5f, PostFineTopUp},
    {kFineTopUp, 2.5f, FollowFineTopUp},
    {kResult, 2.5f, StoreResult},
    {kResultStands, 2.5f, WaitForVesselTaken},
};

// Calibration grams over calibration seconds; 0 when either is missing.
float ValveRate(int valve) {
  const ValveFields cal = ValveSlot(valve);
  const float seconds = cal.calSeconds;
  const float grams = cal.calGrams;
  if (!(seconds > 0) || !(grams > 0)) return 0;
  const float rate = grams / seconds;
  return std::isfinite(rate) ? rate : 0;
}

Tick ReadTick(const app::QXADWb& w) {
  Tick t;
  t.now = TimeOfDay();
  t.row = CInt(app::CurrentBatchRow(w));
  // A caption or box that holds no finite number reads as 0, so no step
  // divides by or compares with an infinity.
  t.target300 = ValueOf(w.Label4(46).Caption());
  t.target3k = ValueOf(w.Label4(47).Caption());
  t.hotRate = ValveRate(kHotWater);
  t.coldRate = ValveRate(kColdWater);
  t.autoWaterLimit = ValueOf(w.Text1(8).Text());
  return t;
}

}  // namespace

bool Go(app::QXADWb& w, const Tick& t, RunStep state, Leave how) {
  w.RunState = state;
  if (how == Leave::Restart) Vars().StateTime = t.now;
  return how != Leave::GoOn;
}

float StateElapsed(const Tick& t) { return std::fabs(t.now - Vars().StateTime); }

void Timer2_Timer(app::QXADWb& w) {
  if (w.RunState == kNoRun) return;
  Tick t = ReadTick(w);
  // A row outside the batch list has no record to work on.
  if (!app::IsBatchRow(t.row)) {
    EndRun(w);
    return;
  }
  HistoryTick(w, t);
  if (VesselWatch(w, t)) return;
  if (w.WaterPhase >= kWaterFilling && w.WaterPhase <= kWaterStopped && StateElapsed(t) > 3) {
    if (WaterWatch(w, t)) return;
  }
  if (w.RunState == kStockPour || w.RunState == kDyeBoxPour) DrawPourProgress(w, t);
  if (w.RunState == kBottomWater || w.RunState == kBottomWaterSettling) BlinkBottomWater(w, t);
  for (const Check& c : kChecks) {
    if (w.RunState != c.state) continue;
    if (c.gate > 0 && !(StateElapsed(t) > c.gate)) continue;
    if (c.step(w, t)) return;
    if (!w.IsLoaded() || w.RunState == kNoRun) return;  // the run ended in the step
  }
}

}  // namespace dp::run
