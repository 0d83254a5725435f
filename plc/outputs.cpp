// adlc7d: the stop input, the status registers (300, 302, 1000, 310), the
// three signal channels and the stirrer settings with the fast-stir timer.
// adlc7b: the timed outputs 1..13 - a request is sent once the output no
// longer counts as running, and an output counts as running until 0.3 s after
// its time has passed; outputs 1, 2, 5, 6, 13 restart a balance's readings.
// A stop is sent again until the PLC confirms it with a clean reply.
#include "core/clock.h"
#include "plc/post_math.h"
#include "plc/qx09plc.h"
#include "plc/registers.h"
#include "plc/table_slots.h"
#include "plc/tables.h"
#include "plc/water_outputs.h"
#include "store/settings.h"

namespace dp::plc {

namespace {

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

// An output's time goes to the PLC in thousandths of a second (outputs 1, 2,
// 5, 6) or hundredths (the others).
int UnitsPerSecond(int c) { return (c == 1 || c == 2 || c == 5 || c == 6) ? 1000 : 100; }

// The stop input, while it is watched: a 1 halts the machine (only a restart
// clears it).
void WatchStopInput(QX09PLC& w) {
  if (MachineHalt == 0 && w.StopWatchSetting == kWatchStopInput) {
    if (w.Read(kStopInputRegister, 1).Item(1) == 1) MachineHalt = 1;
  }
}

// A request is taken (its element set idle) before its values go out, so
// that a post made while they do (by a click handled in the reply wait)
// stands for the next tick instead of being cleared unsent.
// A post that cannot be served is dropped the same way.
template <class T>
void TakePost(T& request) {
  request = static_cast<T>(kMailboxIdle);
}

// Registers 300 and 302, written once each after the window loaded.
void WriteOnce(QX09PLC& w, int16_t& request, int reg) {
  if (request < 0) return;
  w.Write(reg, {request});
  TakePost(request);
}

// While the special code is in use, it mirrors register 1000.
void MirrorRegister1000(QX09PLC& w) {
  if (IsSpecialCode(PlcSpecialCode)) {
    const int32_t mirrored = w.Read(kSpecialCodeRegister, 1).Item(1);
    PlcSpecialCode = mirrored == 1 ? kSpecialCodeRegisterOn : kSpecialCodeRegisterOff;
  }
}

// Register 310: written 1 until a read succeeded once, then mirrored.
void MirrorRegister310(QX09PLC& w) {
  if (Plc310Status == kPlc310NotRead) w.Write(kLinkStatusRegister, {1});
  Plc310Status = w.Read(kLinkStatusRegister, 1).Item(1);
}

// A posted signal channel: duration, sound and pause in tenths of a second.
// False (the post dropped) when a value does not fit the register.
bool SendSignals(QX09PLC& w) {
  for (int ch = 1; ch <= kSignalChannelCount; ++ch) {
    const SignalFields signal = SignalSlot(ch);
    if (!(signal.duration >= 0)) continue;
    const float times[3] = {signal.duration, signal.sound, signal.pause};
    int32_t tenths[3];
    for (int k = 0; k < 3; ++k) {
      if (!WholeNumber(times[k] * 10.0f, tenths[k])) {
        signal.duration = kSignalIdle;
        return false;
      }
    }
    signal.duration = kSignalIdle;  // taken, as TakePost does
    w.Write(SignalRegister(ch), tenths);
  }
  return true;
}

// The three stirrer settings.
void SendStirrerSettings(QX09PLC& w) {
  for (int i = 1; i <= 3; ++i) {
    if (StirTable[i] >= 0) {
      const int32_t setting = StirTable[i];
      TakePost(StirTable[i]);
      w.Write(StirrerSettingRegister(i), {setting});
    }
  }
}

// Fast stir is switched off once its minutes have passed.
void EndFastStirWhenDue() {
  if (FastStirTimer[3] > 0) {
    const float elapsed = SecondsSince(TimeOfDay(), FastStirTimer[3]);
    if (elapsed / 60 > FastStirTimer[0]) {
      StirTable[21] = 0;
      FastStirTimer[3] = 0;
    }
  }
}

// The fast-stir switch.
void SendFastStirSwitch(QX09PLC& w) {
  if (StirTable[21] >= 0) {
    const int32_t fastStir = StirTable[21];
    TakePost(StirTable[21]);
    w.Write(kFastStirRegister, {fastStir});
  }
}

// Stir time and stop time in tenths. False (the post dropped) when a value
// does not fit.
bool SendStirTimes(QX09PLC& w) {
  if (StirTable[22] < 0) return true;
  int16_t stir, stop;
  if (!Product16(StirTable[22], 10, stir) || !Product16(StirTable[23], 10, stop)) {
    TakePost(StirTable[22]);
    return false;
  }
  TakePost(StirTable[22]);
  w.Write(kStirTimesRegister, {stir, stop});
  return true;
}

// Rate, fast rate and acceleration (x 100). False (the post dropped) when
// the acceleration does not fit.
bool SendStirRates(QX09PLC& w) {
  if (!(StirTable[26] > 0)) return true;
  int16_t accel;
  if (!Product16(StirTable[28], 100, accel)) {
    TakePost(StirTable[26]);
    return false;
  }
  const int32_t rates[] = {StirTable[26], StirTable[27], accel};
  TakePost(StirTable[26]);
  w.Write(kStirRatesRegister, rates);
  return true;
}

}  // namespace

bool QX09PLC::adlc7d() {
  WatchStopInput(*this);
  WriteOnce(*this, Register300Request, kFirstRunRegister1);
  WriteOnce(*this, Register302Request, kFirstRunRegister2);
  MirrorRegister1000(*this);
  MirrorRegister310(*this);
  if (!SendSignals(*this)) return false;
  SendStirrerSettings(*this);
  EndFastStirWhenDue();
  SendFastStirSwitch(*this);
  if (!SendStirTimes(*this)) return false;
  return SendStirRates(*this);
}

bool QX09PLC::adlc7b() {
  TimedOutputStampBase = kTimedOutputStampOffset;
  for (int c = 1; c <= kTimedOutputCount; ++c) {
    const TimedOutputFields out = TimedOutputSlot(c);
    // Finished 0.3 s after its time.
    if (out.startedAt > 0) {
      const float elapsed = SecondsSince(TimeOfDay(), out.startedAt);
      if (out.request < 0) {
        // "Stop now" while the output runs: the running report ends here
        // and the stop goes out below at once. (Taken as finished, the stop
        // would be dropped unsent and the valve would run its full time.)
        out.startedAt = 0;
      } else if (out.request + 0.3 < elapsed) {
        out.startedAt = 0;
        out.request = kOutputIdle;
        ResetCoupled(c);
      }
    }
    // Start (or stop: kOutputStopNow sends 0) an output that is not running.
    if (out.request != kOutputIdle && !out.Running()) {
      const bool stop = out.request < 0;
      if (stop) out.request = kOutputIdle;
      int32_t v;
      if (!WholeNumber(out.request * static_cast<float>(UnitsPerSecond(c)), v)) {
        out.request = kOutputIdle;
        return false;
      }
      const TransactionResult sent = Write(OutputRegister(c), {v});
      if (stop && !sent.ok()) {
        // A stop the PLC did not confirm (no reply, a damaged one) may
        // never have arrived: it stays posted and goes out again on the
        // next tick, so a valve is not left open until its own time ends.
        out.request = kOutputStopNow;
        continue;
      }
      // What the PLC's own timer may still run the output for: until a
      // stop is confirmed, a start's whole time (confirmed or not: a start
      // without a clean reply may have arrived all the same).
      NoteOutputTimer(c, stop ? 0.0f : out.request);
      out.startedAt = static_cast<float>(TimeOfDay() + 0.0001);
      ResetCoupled(c);
    }
  }
  return true;
}

}  // namespace dp::plc
