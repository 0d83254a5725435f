// The run timer's tick: the batch record's base, the water watch, the
// targets and valve rates read from the window, the progress bar and the
// blinking, then the state checks in their fixed order. A check runs when
// the run is in its state and the state's gate (seconds since the state
// clock restarted) has passed.
#include <cmath>

#include "app/qxadwb.h"
#include "core/clock.h"
#include "core/val.h"
#include "plc/table_slots.h"
#include "run/history_feed.h"
#include "run/run.h"
#include "run/run_common.h"
#include "run/run_steps.h"
#include "run/states.h"
#include "store/settings.h"
#include "store/table_slots.h"

namespace dp::run {

namespace {

struct Check {
  int16_t state;
  float gate;  // seconds; 0 = every tick
  StateStep step;
};

// The order matters: a transition that goes on lets a later check run in
// the same tick.
constexpr Check kChecks[] = {
    {1, 0, State1},      {2, 3, State2},        {3, 0, State3},      {4, 3, State4},
    {66, 2.5f, State66}, {67, 2.5f, State67},   {68, 0, State68},    {6, 0, State6},
    {7, 0, State7},      {8, 2.5f, State8},     {9, 2.5f, State9},   {10, 2.5f, State10},
    {11, 3, State11},    {111, 2.5f, State111}, {12, 2.5f, State12}, {15, 2.5f, State15},
    {17, 3, State17},    {18, 0, State18},      {119, 3, State119},  {19, 2.5f, State19},
    {20, 2.5f, State20}, {21, 2.5f, State21},   {23, 2.5f, State23}, {30, 2.5f, State30},
    {31, 2.5f, State31},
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
  t.base = CInt((w.BatchTable[0] - 1) * 20);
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

bool Go(app::QXADWb& w, const Tick& t, int16_t state, Leave how) {
  w.RunState = state;
  if (how == Leave::Restart) w.StateTime = t.now;
  return how != Leave::GoOn;
}

float StateElapsed(const app::QXADWb& w, const Tick& t) { return std::fabs(t.now - w.StateTime); }

void Timer2_Timer(app::QXADWb& w) {
  if (w.RunState == 0) return;
  Tick t = ReadTick(w);
  // A row outside the batch list has no record to work on.
  if (t.base < 0 || t.base > 180) {
    EndRun(w);
    return;
  }
  HistoryTick(w, t);
  if (VesselWatch(w, t)) return;
  if (w.WaterPhase >= 1 && w.WaterPhase <= 2 && StateElapsed(w, t) > 3) {
    if (WaterWatch(w, t)) return;
  }
  if (w.RunState == 6 || w.RunState == 7) DrawPourProgress(w, t);
  if (w.RunState == 66 || w.RunState == 67) BlinkBottomWater(w, t);
  for (const Check& c : kChecks) {
    if (w.RunState != c.state) continue;
    if (c.gate > 0 && !(StateElapsed(w, t) > c.gate)) continue;
    if (c.step(w, t)) return;
    if (!w.IsLoaded() || w.RunState == 0) return;  // the run ended in the step
  }
}

}  // namespace dp::run
