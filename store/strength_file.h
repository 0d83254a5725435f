// The strength file "c:\KORT09\data\D140.DAT": 1000 records of 10 characters,
// record (station - 1) * 200 + bottle holding the strength factor of an
// undiluted stock in characters 1..8 ("000.0000").
#pragma once

#include <cstdint>
#include <string>

namespace dp {

inline constexpr int kD140RecordLength = 10;
inline constexpr int kD140DefaultCount = 1000;
inline constexpr const char* kD140FileName = "c:\\KORT09\\data\\D140.DAT";

// The record buffer (10 characters).
extern std::string D140Record;

enum D140Mode : int16_t { kD140Get = 1, kD140Put = 2 };

// Mode 1 get, 2 put; record > 0. An empty file first gets 1000 records of 10
// spaces. A get past the end or one that fails leaves 10 spaces.
void AccessD140Record(int16_t mode, int16_t record);

// Record number of a station's bottle.
inline int16_t D140RecordNumber(int station, int bottle) {
  return static_cast<int16_t>((station - 1) * 200 + bottle);
}

}  // namespace dp
