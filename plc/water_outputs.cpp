// Start times of the timed outputs, as the PLC link keeps them.
#include "core/clock.h"
#include "plc/table_slots.h"
#include "plc/water_outputs.h"

namespace dp::plc {

float OutputStartTime(int ch) { return IsTimedOutput(ch) ? TimedOutputSlot(ch).startedAt : 0.0f; }

void ClearOutputStartTime(int ch) {
  if (IsTimedOutput(ch)) TimedOutputSlot(ch).startedAt = 0;
}

namespace {
// Time of day at which the PLC's timer of each output ends, by the last
// time sent; 0: no time known to be running.
float timerEnds[kTimedOutputCount + 1] = {};
}  // namespace

void NoteOutputTimer(int ch, float seconds) {
  if (!IsTimedOutput(ch)) return;
  timerEnds[ch] = seconds > 0 ? static_cast<float>(TimeOfDay()) + seconds : 0;
}

void ForgetOutputTimers() {
  for (float& e : timerEnds) e = 0;
}

float UnconfirmedStopSeconds(int ch) {
  if (!IsTimedOutput(ch) || !(TimedOutputSlot(ch).request < 0) || timerEnds[ch] == 0) return 0;
  float left = timerEnds[ch] - static_cast<float>(TimeOfDay());
  if (left < -43200) left += 86400;  // the timer ends after midnight
  return left > 0 ? left : 0;
}

bool OutputBusy(int ch) {
  return IsTimedOutput(ch) && (TimedOutputSlot(ch).request > 0 || OutputStartTime(ch) != 0);
}

bool WaterOutputRunning() {
  for (int ch = kHotWater; ch <= kSmallColdWater; ++ch)
    if (OutputStartTime(ch) != 0) return true;
  return false;
}

}  // namespace dp::plc
