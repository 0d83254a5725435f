// The module-level tables of the PLC link: the transfer buffer, the mailboxes
// the other windows post into and the results the poll cycle writes back.
// They live for the whole program and keep the station's names, types and
// index ranges; every one is registered under its name for `var` and `dump`.
// The settings tables the jobs also use (BalanceTable, StirTable, ValveTable,
// PlcSpecialCode ...) belong to store/settings.h.
#pragma once

#include <cstdint>
#include <span>

namespace dp {

// ---- Transfer buffer (frame codec) ----------------------------------------
// [0] number of the serial port in use (0: none); [1..count] the items of the
// current transfer.
extern int32_t PlcData[101];
// The buffer's two parts. The items are put there and taken out only by the
// transaction (plc/transaction.cpp), which hands them to its caller.
inline int32_t PlcPortInUse() { return PlcData[0]; }
inline void SetPlcPortInUse(int32_t port) { PlcData[0] = port; }
inline std::span<const int32_t> LastTransferItems() { return {PlcData + 1, 100}; }
// Width of one transfer item in bits (32), set when the PLC window loads.
extern int16_t PlcItemWidth;

// ---- Link start -------------------------------------------------------------
// Time step of the dose jobs' pulse growth, s (0.003..0.015).
extern float PulseIncrementSeconds;
// Last value read back from register 310; plc::kPlc310NotRead = not read
// yet.
extern int32_t Plc310Status;

// ---- Poll cycle ---------------------------------------------------------------
// 1 once the stop input was seen; only a restart clears it.
extern int16_t MachineHalt;

// ---- Balances -------------------------------------------------------------------
// First and last balance number the reading handles (5, 6 from the main
// window's load).
extern int16_t BalancePollRange[2];
// [b]: readings of balance b that were unusable since its readings were
// last sound for kSoundBalanceSeconds (each run of them is in the log).
extern int32_t BalanceReadErrors[7];
// [b]: time of day since which every reading of balance b was readable, 0
// while the last one was not.
extern float BalanceSoundSince[7];
// [b]: time of day since which every reading of balance b was unreadable,
// 0 while its readings are good.
extern float BalanceSilentSince[7];
// [0] balance whose key requests are pending; [b] > 0 zero-key time, s.
extern float BalanceZeroRequest[7];
// [b] > 0 calibration / "+ 1" key time, s.
extern float BalanceCalRequest[7];

// ---- Timed outputs, signals, stirrer --------------------------------------------
// [c] (1..13) requested on-time, s (> 0 request, -1 stop now, 0 idle);
// [13 + c] time of day output c was switched while it counts as running
// (TimedOutputSlot, table_slots.h).
extern float TimedOutputTable[33];
// Offset of the start times in TimedOutputTable (13), set on every run.
extern int16_t TimedOutputStampBase;
// Three channels of three elements: 1..3 (register 1648), 4..6 (1654),
// 7..9 (1660); first element >= 0 is a request (SignalSlot, table_slots.h).
extern float SignalTable[10];
// [0] fast-stir duration, min; [3] time of day it started (0: not timing).
extern float FastStirTimer[4];

// ---- Dose jobs -------------------------------------------------------------------
// Slot s (1..5) owns (s - 1) * 20 + 1 .. + 20 (DoseJobSlot, table_slots.h).
extern float DoseJobTable[221];

// ---- Axis report -----------------------------------------------------------------
// 20 slots per axis a, s = (a - 1) * 20: s + 5 running, s + 6 state, s + 13
// position (AxisSlot, table_slots.h).
extern float AxisTable[121];

namespace plc {

// The idle value of the mailboxes the link sends once each request of
// (SignalTable, the stirrer's elements of StirTable, the command register's
// StirTable[0], the one-off writes of registers 300 and 302): a value >= 0
// (> 0 for the stirrer's rates) is a request, which the link sets idle when
// it takes it.
inline constexpr int16_t kMailboxIdle = -1;

// Plc310Status until register 310 was read once (set at every load).
inline constexpr int32_t kPlc310NotRead = -9;
// The two special codes of PlcSpecialCode: while it holds one, it mirrors
// register 1000 (the first while that holds 1, the second otherwise).
inline constexpr int16_t kSpecialCodeRegisterOn = -9999;
inline constexpr int16_t kSpecialCodeRegisterOff = -8888;
inline constexpr bool IsSpecialCode(int16_t code) {
  return code == kSpecialCodeRegisterOn || code == kSpecialCodeRegisterOff;
}

// Status a dose job ends with when its post cannot be run: a zero target, a
// calibration that gives no flow, or a channel, balance or bottle that does
// not exist. The job ends at once, delivers nothing, and its poster sees it
// ended like any other status that is not -77.
inline constexpr float kDoseRejected = 999;

// Puts every table above back to its program-start value (scenario start,
// tests).
void ResetPlcTables();

// Readings of a balance unreadable for longer than this count as no reading:
// the balance is not stable until three fresh samples agree again.
inline constexpr float kSilentBalanceSeconds = 1;
// Seconds of readable weights after which a balance's read errors are
// cleared from the count (they stay in the log).
inline constexpr float kSoundBalanceSeconds = 60;
// True while balance b (1..6) has been unreadable for longer than
// kSilentBalanceSeconds: its latest weight is an old one.
bool BalanceSilent(int b);

// The weight of balance b (5, 6) to book while it is stable: the mean of
// its readings since it settled (they agree within its tolerance); its
// latest reading while it is not stable.
float SettledWeight(int b);
// How many readings that mean is taken over (0 while not stable).
int SettledReadings(int b);
// Forgets the means (the tables' reset).
void ForgetSettledWeights();

}  // namespace plc
}  // namespace dp
