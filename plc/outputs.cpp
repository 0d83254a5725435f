// adlc7d: the stop input, the status registers (300, 302, 1000, 310), the
// three signal channels and the stirrer settings with the fast-stir timer.
// adlc7b: the timed outputs 1..13 - a request is sent once the output no
// longer counts as running, and an output counts as running until 0.3 s after
// its time has passed; outputs 1, 2, 5, 6, 13 restart a balance's readings.
#include "core/clock.h"
#include "plc/post_math.h"
#include "plc/qx09plc.h"
#include "plc/tables.h"
#include "store/settings.h"

namespace dp::plc {

namespace {

constexpr int kSignalRegister[3] = {1648, 1654, 1660};

// The balance whose readings an output disturbs (0: none).
int CoupledBalance(int c) {
  switch (c) {
    case 1: return 1;
    case 2: return 2;
    case 5: return 3;
    case 6: return 4;
    case 13: return 5;
    default: return 0;
  }
}

void ResetCoupled(int c) {
  if (int b = CoupledBalance(c)) ResetBalanceReadings(b);
}

}  // namespace

bool QX09PLC::adlc7d() {
  // 1. Stop input.
  if (MachineHalt == 0 && StopWatchSetting == 999) {
    opokaaa(51, 1, 1646);
    if (PlcData[1] == 1) MachineHalt = 1;
  }
  // 2. Registers 300 and 302, once.
  if (Register300Request >= 0) {
    PlcData[1] = Register300Request;
    opokaaa(61, 1, 300);
    Register300Request = -1;
  }
  if (Register302Request >= 0) {
    PlcData[1] = Register302Request;
    opokaaa(61, 1, 302);
    Register302Request = -1;
  }
  // 3. Mirror of register 1000.
  if (PlcSpecialCode == -9999 || PlcSpecialCode == -8888) {
    opokaaa(51, 1, 1000);
    PlcSpecialCode = PlcData[1] == 1 ? -9999 : -8888;
  }
  // 4, 5. Register 310: written 1 until read once, then mirrored.
  if (Plc310Status == -9) {
    PlcData[1] = 1;
    opokaaa(61, 1, 310);
  }
  opokaaa(51, 1, 310);
  Plc310Status = PlcData[1];
  // 6. Signal channels, in tenths of a second.
  for (int ch = 0; ch < 3; ++ch) {
    const int first = 1 + 3 * ch;
    if (!(SignalTable[first] >= 0)) continue;
    int32_t tenths[3];
    for (int k = 0; k < 3; ++k) {
      if (!WholeNumber(SignalTable[first + k] * 10.0f, tenths[k])) {
        SignalTable[first] = -1;
        return false;
      }
    }
    for (int k = 0; k < 3; ++k) PlcData[1 + k] = tenths[k];
    opokaaa(61, 3, kSignalRegister[ch]);
    SignalTable[first] = -1;
  }
  // 7. Stirrer registers 1604, 1606, 1608.
  for (int i = 1; i <= 3; ++i) {
    if (StirTable[i] >= 0) {
      PlcData[1] = StirTable[i];
      opokaaa(61, 1, 1604 + 2 * (i - 1));
      StirTable[i] = -1;
    }
  }
  // 8. Fast stir ends when its minutes have passed.
  if (FastStirTimer[3] > 0) {
    const float elapsed = SecondsSince(TimeOfDay(), FastStirTimer[3]);
    if (elapsed / 60 > FastStirTimer[0]) {
      StirTable[21] = 0;
      FastStirTimer[3] = 0;
    }
  }
  // 9. Fast-stir switch.
  if (StirTable[21] >= 0) {
    PlcData[1] = StirTable[21];
    opokaaa(61, 1, 1602);
    StirTable[21] = -1;
  }
  // 10. Stir time and stop time, in tenths.
  if (StirTable[22] >= 0) {
    int16_t stir, stop;
    if (!Product16(StirTable[22], 10, stir) || !Product16(StirTable[23], 10, stop)) {
      StirTable[22] = -1;
      return false;
    }
    PlcData[1] = stir;
    PlcData[2] = stop;
    opokaaa(61, 2, 7000);
    StirTable[22] = -1;
  }
  // 11. Rate, fast rate and acceleration (x 100).
  if (StirTable[26] > 0) {
    int16_t accel;
    if (!Product16(StirTable[28], 100, accel)) {
      StirTable[26] = -1;
      return false;
    }
    PlcData[1] = StirTable[26];
    PlcData[2] = StirTable[27];
    PlcData[3] = accel;
    opokaaa(61, 3, 7004);
    StirTable[26] = -1;
  }
  return true;
}

bool QX09PLC::adlc7b() {
  TimedOutputStampBase = 13;
  for (int c = 1; c <= 13; ++c) {
    const int t = TimedOutputStampBase + c;
    // 2. Finished 0.3 s after its time.
    if (TimedOutputTable[t] > 0) {
      const float elapsed = SecondsSince(TimeOfDay(), TimedOutputTable[t]);
      if (TimedOutputTable[c] < 0) {
        // "Stop now" while the output runs: the running report ends here
        // and the stop goes out below at once. (Taken as finished, the stop
        // would be dropped unsent and the valve would run its full time.)
        TimedOutputTable[t] = 0;
      } else if (TimedOutputTable[c] + 0.3 < elapsed) {
        TimedOutputTable[t] = 0;
        TimedOutputTable[c] = 0;
        ResetCoupled(c);
      }
    }
    // 3. Start (or stop: -1 sends 0) an output that is not running.
    if (TimedOutputTable[c] != 0 && TimedOutputTable[t] == 0) {
      if (TimedOutputTable[c] < 0) TimedOutputTable[c] = 0;
      const int scale = (c == 1 || c == 2 || c == 5 || c == 6) ? 1000 : 100;
      int32_t v;
      if (!WholeNumber(TimedOutputTable[c] * static_cast<float>(scale), v)) {
        TimedOutputTable[c] = 0;
        return false;
      }
      PlcData[1] = v;
      opokaaa(61, 1, 500 + 2 * (c - 1));
      TimedOutputTable[t] = static_cast<float>(TimeOfDay() + 0.0001);
      ResetCoupled(c);
    }
  }
  return true;
}

}  // namespace dp::plc
