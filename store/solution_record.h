// The per-station solution record file: one 80-byte record per bottle, the
// last preparation made from it. AccessSolutionRecord moves one record
// between the file and the buffer SolutionRecord.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace dp {

inline constexpr int kSolutionRecordLength = 80;
inline constexpr int kSolutionRecordCount = 180;

struct SolutionRecordData {
  int16_t CupCapacity = 0;                            // bytes 0..1
  float StockPercent = 0;                             // 2..5
  float PrepPercent = 0;                              // 6..9
  int16_t ColdWaterPercent = 0;                       // 10..11
  float ActualConcentration = 0;                      // 12..15
  float ErrorPercent = 0;                             // 16..19
  std::string PreparedAt = std::string(20, ' ');      // 20..39 "yyyy/mm/dd hh:mm"
  std::array<uint8_t, 12> Reserved1{};                // 40..51, copied through
  float TransferRatio = 0;                            // 52..55
  float HotWaterPercent = 0;                          // 56..59
  std::string Use300g = " ";                          // 60
  std::string ManualAddition = " ";                   // 61 ("1" = on)
  std::string TotalWeightText = std::string(7, ' ');  // 62..68
  std::string Reserved2 = std::string(11, ' ');       // 69..79, copied through

  // The 80 bytes of the record (texts padded or cut to their widths).
  std::string Encode() const;
  // From 80 bytes; a shorter input reads as the blank record.
  static SolutionRecordData Decode(std::string_view bytes);
};

// The record buffer.
extern SolutionRecordData SolutionRecord;

enum SolutionMode : int16_t { kSolutionGet = 1, kSolutionPut = 2 };

// Mode 1 get, 2 put, on the file of StationNumber; record > 0. A file that
// is absent, empty or shorter than 180 records is first completed to 180
// (existing records kept). A get past the end or one that fails leaves the
// blank record. Returns false when the file could not be used (station above
// 4, no such folder, a read or write error).
bool AccessSolutionRecord(int16_t mode, int16_t record);

}  // namespace dp
