// Start times of the timed outputs, as the PLC link keeps them.
#include "plc/water_outputs.h"

#include "plc/tables.h"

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

bool WaterOutputRunning() {
  for (int ch = 11; ch <= 13; ++ch)
    if (OutputStartTime(ch) != 0) return true;
  return false;
}

}  // namespace dp::plc
