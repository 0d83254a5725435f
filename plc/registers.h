// The PLC's word registers as the link uses them, by name: one place that
// says which register a job reads or writes. Every item is 32 bits, so a
// block of n items spans registers r, r + 2, ..., r + 2(n - 1).
#pragma once

#include <cassert>

namespace dp::plc {

// Registers of consecutive items: item k (1..) of a block at `first`.
inline constexpr int ItemRegister(int first, int k) { return first + 2 * (k - 1); }

// ---- Balances (get888) -------------------------------------------------------
// The weight block: magnitude and sign (43 "+", 45 "-") of balance 6 in
// items 1, 2 (thousandths of a gram), of balance 5 in items 3, 4 (hundredths).
inline constexpr int kWeightBlockRegister = 176;
inline constexpr int kWeightBlockItems = 12;
// The keys of balance b (1..6), pressed for a time in tenths of a second.
inline constexpr int CalKeyRegister(int b) { return ItemRegister(580, b); }
inline constexpr int ZeroKeyRegister(int b) { return ItemRegister(592, b); }

// ---- Status registers (adlc7d) -----------------------------------------------
// Written 0 once each after the window loaded.
inline constexpr int kFirstRunRegister1 = 300;
inline constexpr int kFirstRunRegister2 = 302;
// Written 1 until a read of it succeeded once, then mirrored in Plc310Status.
inline constexpr int kLinkStatusRegister = 310;
// Mirrored in PlcSpecialCode while that holds one of its special codes.
inline constexpr int kSpecialCodeRegister = 1000;
// The machine's stop input: 1 halts the machine (MachineHalt).
inline constexpr int kStopInputRegister = 1646;

// ---- Signals and stirrer (adlc7d) --------------------------------------------
// Signal channel ch (1..3): duration, sound and pause in tenths, three items
// (1648, 1654, 1660).
inline constexpr int SignalRegister(int ch) {
  assert(ch >= 1 && ch <= 3);
  return 1648 + 6 * (ch - 1);
}
// The fast-stir switch.
inline constexpr int kFastStirRegister = 1602;
// Stirrer setting i (1..3): 1604, 1606, 1608.
inline constexpr int StirrerSettingRegister(int i) { return ItemRegister(1604, i); }
// Stir time and stop time in tenths, two items.
inline constexpr int kStirTimesRegister = 7000;
// Rate, fast rate and acceleration (x 100), three items.
inline constexpr int kStirRatesRegister = 7004;

// ---- Timed outputs (adlc7b) --------------------------------------------------
// Output c (1..13): its on-time (500, 502, ... 524).
inline constexpr int OutputRegister(int c) { return ItemRegister(500, c); }

// ---- Axes (adlc7a, to5555as) and the command register --------------------------
// The axis report: running flag, state code and position of each axis, three
// items an axis from axis 1 on.
inline constexpr int kAxisReportRegister = 208;
inline constexpr int kAxisReportItemsPerAxis = 3;
// The PLC's command register: 0 while the moving parts are at rest, and the
// tick's own mailbox (StirTable[0]).
inline constexpr int kCommandRegister = 1600;

}  // namespace dp::plc
