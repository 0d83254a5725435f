// The per-bottle valve calibration file "C:\KORTEXE\QXDAT\W190.DAT": one
// 10-byte record per bottle 1..190 (seconds, grams, tag), read by
// LoadSettings into BottleCalSeconds and BottleCalAmount.
#pragma once

#include <cstdint>
#include <string>

namespace dp {

inline constexpr int kW190RecordLength = 10;
inline constexpr int kW190DefaultCount = 190;
inline constexpr const char* kW190FileName = "C:\\KORTEXE\\QXDAT\\W190.DAT";

// The record buffer.
extern int16_t W190Seconds;
extern float W190Amount;
extern std::string W190Tag;  // 4 characters

// Mode 0: record := count (length / 10, rounded). 1 get, 2 put, for record > 0.
// An empty file first receives 190 records of (10, 58.0, four spaces). A get
// past the end, or one that fails, leaves a blank record (0, 0, four spaces)
// in the buffer.
void AccessW190Record(int16_t mode, int16_t& record);
inline void AccessW190Record(int16_t mode, int record) {
  auto r = static_cast<int16_t>(record);
  AccessW190Record(mode, r);
}

}  // namespace dp
