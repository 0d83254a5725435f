// The in-memory settings the machine logic runs on, and LoadSettings, which
// fills them from parameter files 22, 33, 44 and W190.DAT, every value limited
// on the way in. The tables are module-level and live until the program ends.
#pragma once

#include <cstdint>
#include <string>

#include "store/file44.h"
#include "store/w190.h"

namespace dp {

// ---- Settings tables (indexes as the station's code uses them) -------------
extern std::string AxisConfigCode;    // fixed text of 10 characters
extern int16_t AxisCount;             // 5 or 6
extern float BalanceTable[61];        // 0..60; balance b owns (b - 1) * 10 + 1..10
extern int16_t BalanceSign[7];        // 0..6 by balance number
extern std::string BalanceFormat[7];  // 0..6 by balance number
extern int16_t BalanceMaxWeight[7];   // 0..6 by balance number
extern float ValveTable[97];          // 0..96; valve v owns (v - 1) * 6 + 1..6
extern int16_t DispenseOptions[11];   // 0..10
extern int16_t FullStrengthMode;
extern int16_t PlcSpecialCode;
extern int16_t StirTable[31];          // 0..30, shared with the PLC jobs
extern int16_t BottleCalSeconds[191];  // 0..190 by bottle number
extern float BottleCalAmount[191];     // 0..190 by bottle number

inline constexpr int kBalanceCount = 6;
inline constexpr int kValveCount = 13;
inline constexpr int kBottleCalCount = 190;
// Parameter files of the coefficients.
inline constexpr int16_t kBalanceFile = 22;
inline constexpr int16_t kValveFile = 33;

// Fills the tables above (their filled elements only) from the files, then
// keeps parameter file 93 tidy when the maintenance switch is on.
void LoadSettings();

// Marks balance b's readings as not yet stable: three impossible values and
// state 12.
void ResetBalanceReadings(int b);
// True once balance b's reading status is no longer state 12, that is once
// three fresh readings agreed.
bool HasStableReading(int b);

// A value read from a record as a single: a value that is not a finite
// single (NaN, or beyond the single range) reads as 0, which every setting
// then replaces by its default.
float SettingSingle(double x);

}  // namespace dp
