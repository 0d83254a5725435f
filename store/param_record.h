// The parameter record files: numbered files "C:\KORTEXE\QXDAT\QXnn.DAT" of
// 20-byte text records, one value per record. AccessParamRecord is the only
// way the program touches them and ParamRecord the only buffer that carries a
// record in or out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dp {

inline constexpr int kParamRecordLength = 20;

// The shared 20-character record buffer. A get fills it; a put writes its
// first 20 characters (a shorter text is padded with spaces).
extern std::string ParamRecord;

// Modes of AccessParamRecord.
enum ParamMode : int16_t { kParamCount = 0, kParamGet = 1, kParamPut = 2, kParamDelete = 3 };

// One access: opens (creating and filling with default blank records if the
// file holds none), counts / gets / puts / deletes, closes. `record` receives
// the count in mode 0. A get or put with record <= 0, or an unknown mode, only
// opens and closes the file. A get past the end, or one that cannot read the
// whole record, leaves ParamRecord blank. No status: failures leave the files
// as they were.
void AccessParamRecord(int16_t mode, int16_t& record, int16_t fileNumber);
// For a literal record number (get, put, delete).
inline void AccessParamRecord(int16_t mode, int record, int16_t fileNumber) {
  auto r = static_cast<int16_t>(record);
  AccessParamRecord(mode, r, fileNumber);
}

// "C:\KORTEXE\QXDAT\QX" + number with "00" + ".DAT".
std::string ParamFileName(int16_t fileNumber);
// Blank records a new file of that number receives (0 for most numbers).
int DefaultParamRecordCount(int16_t fileNumber);

// ---- The field conventions, on ParamRecord ----------------------------------
// Characters 1..n of ParamRecord as they stand.
std::string ParamChars(int n);
// Lenient number from characters 1..n.
double ParamNumber(int n);
// Whole number (halves to even) from characters 1..n.
int16_t ParamInt(int n);
// Writing convention: 20 spaces, then text (trimmed) from character 1, cut at
// 20 characters.
void SetParamText(std::string_view text);

// ---- Shorthands that follow the calling order -------------------------------
// Get record of file, returning a copy of the 20 characters.
std::string GetParamRecord(int16_t fileNumber, int16_t record);
// Characters 1..n of record as a number / whole number / trimmed text.
double ReadParamNumber(int16_t fileNumber, int16_t record, int n);
int16_t ReadParamInt(int16_t fileNumber, int16_t record, int n);
std::string ReadParamText(int16_t fileNumber, int16_t record, int n = kParamRecordLength);
// Writing convention and put.
void WriteParamText(int16_t fileNumber, int16_t record, std::string_view text);
// Record count of a file (after any default filling).
int16_t ParamRecordCount(int16_t fileNumber);

}  // namespace dp
