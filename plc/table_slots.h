// Named fields over the PLC link's mailboxes that hold one slot per output,
// dose job, signal channel or axis (TimedOutputTable, DoseJobTable,
// SignalTable, AxisTable). The tables keep their station
// names, types and index ranges (the scenario runner and `var` see them as
// they are); every other file reads and writes them through these fields, so
// this header is the one place that knows where a field lives.
#pragma once

#include <cassert>

#include "plc/tables.h"

namespace dp {

// ---- Timed outputs: output c (1..13) owns TimedOutputTable[c] and [13 + c] --

inline constexpr int kTimedOutputCount = 13;
// Where the start times begin (what TimedOutputStampBase is set to).
inline constexpr int kTimedOutputStampOffset = 13;
// Requests (TimedOutputSlot(c).request): > 0 seconds, these two, or idle.
inline constexpr float kOutputIdle = 0;
inline constexpr float kOutputStopNow = -1;
// The water outputs.
inline constexpr int kHotWater = 11;
inline constexpr int kColdWater = 12;
inline constexpr int kSmallColdWater = 13;

struct TimedOutputFields {
  float& request;    // [c]: requested on-time, s; kOutputStopNow; kOutputIdle
  float& startedAt;  // [13 + c]: time of day it was switched while it counts as running; 0 when not
  bool Running() const { return startedAt != 0; }
};

inline constexpr bool IsTimedOutput(int c) { return c >= 1 && c <= kTimedOutputCount; }

// The fields of output c (1..13).
inline TimedOutputFields TimedOutputSlot(int c) {
  assert(IsTimedOutput(c));
  return {TimedOutputTable[c], TimedOutputTable[kTimedOutputStampOffset + c]};
}

// ---- Dose jobs: slot s (1..5) owns DoseJobTable[(s - 1) * 20 + 1 .. + 20] ---

inline constexpr int kDoseSlotCount = 5;
// The slot of the 3 kg balance, which the preparation run posts.
inline constexpr int kRunDoseSlot = 5;
// Requests (DoseJobSlot(s).request).
inline constexpr float kDoseRequested = 1;
// Statuses (DoseJobSlot(s).status): the poster's "running", the job's ends.
inline constexpr float kDoseRunning = -77;
inline constexpr float kDoseDone = 10;
inline constexpr float kDoseUnsettled = 995;  // the balance did not settle after a pulse
inline constexpr float kDoseStalled = 996;    // the pulses stopped delivering
inline constexpr float kDoseTimeLimit = 997;  // the job's time limit passed
inline constexpr float kDoseTooManySteps = 998;
inline constexpr float kDoseAborted = -1111;  // the monitor's cancel

struct DoseJobFields {
  float& request;          // +1: kDoseRequested to run; the job sets 0 when it ends
  float& lastPulseAt;      // +2: time of day of the last pulse
  float& grossAtPulse;     // +3: gross weight when the last pulse was sent
  float& lastDelivered;    // +4: grams of the last pulse that delivered at least 0.1 g
  float& spare5;           // +5: not used
  float& deliveringPulse;  // +6: pulse time that produced lastDelivered, s
  float& channel;          // +7: output channel (1..13) of TimedOutputTable
  float& timeLimit;        // +8: time limit of the whole job, s
  float& spare9;           // +9: not used
  float& status;           // +10: kDoseRunning while it runs, then its end
  float& target;           // +11: target amount, g
  float& tolerance;        // +12: end tolerance, g (0 or less, or 0.02: 0.025)
  float& firstPulseAt;     // +13: time of day of the first pulse
  float& pulses;           // +14: pulses sent so far
  float& bottle;           // +15: bottle number (slots 1..4 take their calibration from it)
  float& balance;          // +16: balance number
  float& pulseAmount;      // +17: grams the last pulse was computed for
  float& lastPulse;        // +18: last pulse time, s
  float& referenceGross;   // +19: reference gross weight, taken at the first decision
  float& delivered;        // +20: grams delivered since the reference

  // Element k (1..20) of the slot, for the views that list them all.
  float& Element(int k) const {
    assert(k >= 1 && k <= 20);
    return (&request)[k - 1];  // the fields are the table's own elements, in order
  }
};

inline constexpr bool IsDoseSlot(int s) { return s >= 1 && s <= kDoseSlotCount; }

// The first element of slot s, less one: element k is DoseJobBase(s) + k.
inline float* DoseJobBase(int s) {
  assert(IsDoseSlot(s));
  return &DoseJobTable[(s - 1) * 20];
}

// The fields of dose job slot s (1..5).
inline DoseJobFields DoseJobSlot(int s) {
  float* j = DoseJobBase(s);
  return {j[1],  j[2],  j[3],  j[4],  j[5],  j[6],  j[7],  j[8],  j[9],  j[10],
          j[11], j[12], j[13], j[14], j[15], j[16], j[17], j[18], j[19], j[20]};
}

// ---- Signal channels: channel ch (1..3) owns SignalTable[(ch - 1) * 3 + 1 .. + 3]

inline constexpr int kSignalChannelCount = 3;
// The channel the main window and the run play their alarm patterns on.
inline constexpr int kAlarmChannel = 3;
// The idle value of a channel's request (SignalSlot(ch).duration), which the
// link sets once it sent the channel: any value >= 0 is a request.
inline constexpr float kSignalIdle = -1;

struct SignalFields {
  float& duration;  // +1: s; >= 0 requests the pattern, kSignalIdle once sent
  float& sound;     // +2: sound time of the pattern, s
  float& pause;     // +3: pause time of the pattern, s
};

inline constexpr bool IsSignalChannel(int ch) { return ch >= 1 && ch <= kSignalChannelCount; }

// The fields of signal channel ch (1..3).
inline SignalFields SignalSlot(int ch) {
  assert(IsSignalChannel(ch));
  float* x = &SignalTable[(ch - 1) * 3];
  return {x[1], x[2], x[3]};
}

// ---- Axes: axis a (1..6) owns AxisTable[(a - 1) * 20 + 1 .. + 20] ----------

inline constexpr int kAxisSlotCount = 6;

struct AxisFields {
  float& running;   // +5: 1 while the axis moves, as the PLC reports it
  float& state;     // +6: its state code (0..5)
  float& position;  // +13: its position
};

inline constexpr bool IsAxis(int a) { return a >= 1 && a <= kAxisSlotCount; }

// The fields of axis a (1..6).
inline AxisFields AxisSlot(int a) {
  assert(IsAxis(a));
  float* x = &AxisTable[(a - 1) * 20];
  return {x[5], x[6], x[13]};
}

}  // namespace dp
