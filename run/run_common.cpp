// Net weights, stable readings, alarm patterns and the end of a run.
#include "app/qxadwb.h"
#include "plc/table_slots.h"
#include "plc/tables.h"
#include "run/run_common.h"
#include "store/settings.h"
#include "store/table_slots.h"

namespace dp::run {

// Derives net grams from the latest balance readings and the window's zeros, and passes alarm
// patterns to the shared signal slot.
float Net5(const app::QXADWb& w) { return BalanceSlot(5).latest - w.ZeroWeight[5]; }

float Net6(const app::QXADWb& w) { return BalanceSlot(6).latest - w.ZeroWeight[6]; }

float TakenFromDyeBox(const app::QXADWb& w) {
  // Sign 1 turns the loss positive: zeroed at 500 and now reading 470, the box has given 30 g.
  return BalanceSign[6] == 1 ? w.ZeroWeight[6] - BalanceSlot(6).latest : Net6(w);
}

bool Stable(int b) { return HasStableReading(b); }

void AwaitFreshReading(int b) { ResetBalanceReadings(b); }

void AlarmWhenFree(float duration, float sound, float pause) {
  // A negative duration means the slot is free; otherwise the pending pattern stays and this one
  // is dropped.
  if (SignalSlot(kAlarmChannel).duration < 0) AlarmNow(duration, sound, pause);
}

void AlarmNow(float duration, float sound, float pause) {
  // Parameters first, the request element last.
  SignalSlot(kAlarmChannel).sound = sound;
  SignalSlot(kAlarmChannel).pause = pause;
  SignalSlot(kAlarmChannel).duration = duration;
}

void EndRun(app::QXADWb& w) { w.Command1_Click(3); }

}  // namespace dp::run
