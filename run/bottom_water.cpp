// Bottom water and manual addition of an undiluted stock: cold water run
// into the vessel by valve time before the pour (kBottomWater, kBottomWaterSettling), then an
// optional addition by hand that the operator confirms (kManualAddition).
#include "app/qxadwb.h"
#include "core/clock.h"
#include "core/format.h"
#include "core/text.h"
#include "plc/table_slots.h"
#include "plc/tables.h"
#include "plc/water_outputs.h"
#include "run/run_common.h"
#include "run/run_steps.h"
#include "run/run_vars.h"
#include "run/states.h"

namespace dp::run {

namespace {

// Seconds the vessel settles after the set valve time.
constexpr float kSettleSeconds = 2.5f;

bool ReadsOne(const ui::Control& c) { return Trimmed(c.Caption()) == "1"; }

// 11 for the first second of each 2-second period, 12 afterwards.
int BlinkOnClock(const Tick& t) {
  const int c = BlinkColour(t, Vars().BlinkClock, 1, 11, 12);
  if (SecondsFrom(t, Vars().BlinkClock) > 2) Vars().BlinkClock = t.now;
  return c;
}

}  // namespace

void BlinkBottomWater(app::QXADWb& w, const Tick& t) {
  const int c = BlinkOnClock(t);
  w.Text1(7).SetBackColor(c);
  w.Label4(66).SetBackColor(c);
}

// The vessel's tare captured: the cold water runs for the seconds of Text1(7).
bool RunBottomWater(app::QXADWb& w, Tick& t) {
  w.Command1(1).SetEnabled(false);
  w.Command1(3).SetEnabled(true);
  if (w.ZeroPending3k != 0) return true;
  Vars().StableCount = 0;
  const float seconds = ValueOf(w.Text1(7).Text());
  if (seconds > 0) TimedOutputSlot(kColdWater).request = seconds;
  return Go(w, t, kBottomWaterSettling);
}

// Waits for the valve to close and the set time plus 2.5 s to pass (across
// midnight), then for two stable ticks.
bool SettleBottomWater(app::QXADWb& w, Tick& t) {
  w.Command1(1).SetEnabled(false);
  w.Command1(3).SetEnabled(true);
  const float net5 = Net5(w);
  Vars().BottomWaterWeight = net5;
  w.Label4(72).SetCaption(Format(net5, "###0.00"));
  if (plc::OutputStartTime(kColdWater) > 0) return true;
  const float bottom = ValueOf(w.Text1(7).Text());
  if (SecondsSince(t.now, Vars().StateTime) < bottom + kSettleSeconds) return true;
  if (!Stable(5)) return true;
  if (++Vars().StableCount <= 1) return true;
  Vars().StableCount = 0;
  w.Label4(66).SetBackColor(8);
  w.Text1(7).SetBackColor(1);
  w.Command1(1).SetEnabled(true);
  w.ConfirmRequest = 0;
  w.ZeroWeight[kRunMarker] = kNoMarker;
  AlarmPulse(0.2f);
  if (!ReadsOne(w.Label4(71))) return ToPouring(w, t, PourFrom::BottomWater);
  w.Command1(11).SetEnabled(true);
  w.ExtraConfirm = 0;
  Vars().BlinkClock = t.now;
  w.SetBackColor(Color::Palette(14));
  return Go(w, t, kManualAddition, Leave::Keep);
}

// Manual addition: the added grams shown until the operator confirms.
bool TakeManualAddition(app::QXADWb& w, Tick& t) {
  w.Command1(1).SetEnabled(false);
  w.Command1(11).SetFocus();
  const int c = BlinkOnClock(t);
  for (int i : {71, 70, 66}) w.Label4(i).SetBackColor(c);
  const float net5 = Net5(w);
  w.Label4(73).SetCaption(Format(net5 - Vars().BottomWaterWeight, "###0.00"));
  if (!Stable(5) || w.ExtraConfirm == 0) return true;
  w.ExtraConfirm = 0;
  Vars().BottomWaterWeight = net5;  // bottom water and the addition
  AlarmPulse(0.2f);
  for (int i : {71, 70, 66}) w.Label4(i).SetBackColor(8);
  w.Command1(11).SetEnabled(false);
  w.SetBackColor(Color::Palette(8));
  return ToPouring(w, t, PourFrom::ManualAddition);
}

}  // namespace dp::run
