// Start times of the timed outputs, as the PLC link keeps them.
#include "core/clock.h"
#include "plc/tables.h"
#include "plc/water_outputs.h"

namespace dp::plc {

namespace {

constexpr int kStampOffset = 13;
constexpr int kLastElement = 32;

// Element of output ch's start time, or -1 when there is none.
int StampElement(int ch) {
  int base = TimedOutputStampBase > 0 ? TimedOutputStampBase : kStampOffset;
  int e = base + ch;
  return ch >= 1 && ch <= 13 && e <= kLastElement ? e : -1;
}

}  // namespace

float OutputStartTime(int ch) {
  int e = StampElement(ch);
  return e < 0 ? 0.0f : TimedOutputTable[e];
}

void ClearOutputStartTime(int ch) {
  int e = StampElement(ch);
  if (e >= 0) TimedOutputTable[e] = 0;
}

namespace {
// Time of day at which the PLC's timer of each output ends, by the last
// time sent; 0: no time known to be running.
float timerEnds[14] = {};
}  // namespace

void NoteOutputTimer(int ch, float seconds) {
  if (ch < 1 || ch > 13) return;
  timerEnds[ch] = seconds > 0 ? static_cast<float>(TimeOfDay()) + seconds : 0;
}

void ForgetOutputTimers() {
  for (float& e : timerEnds) e = 0;
}

float UnconfirmedStopSeconds(int ch) {
  if (ch < 1 || ch > 13 || !(TimedOutputTable[ch] < 0) || timerEnds[ch] == 0) return 0;
  float left = timerEnds[ch] - static_cast<float>(TimeOfDay());
  if (left < -43200) left += 86400;  // the timer ends after midnight
  return left > 0 ? left : 0;
}

bool OutputBusy(int ch) {
  return ch >= 1 && ch <= 13 && (TimedOutputTable[ch] > 0 || OutputStartTime(ch) != 0);
}

bool WaterOutputRunning() {
  for (int ch = 11; ch <= 13; ++ch)
    if (OutputStartTime(ch) != 0) return true;
  return false;
}

}  // namespace dp::plc
