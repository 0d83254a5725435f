// The time logs "C:\KORTEXE\PLC\TWTWnn.DAT": open-ended files of 30-character
// records, appended with a time stamp in characters 1..12, and the hours
// since a stored stamp.
#pragma once

#include <cstdint>
#include <string>

namespace dp {

inline constexpr int kTimeLogRecordLength = 30;

// The record buffer (30 characters).
extern std::string TimeLogRecord;

enum TimeLogMode : int16_t { kLogCount = 0, kLogGet = 1, kLogPut = 2, kLogDelete = 3 };

// "C:\KORTEXE\PLC\TWTW" + number with "00" + ".DAT".
std::string TimeLogFileName(int16_t number);

// Mode 0: record := count. 1: get (past the end or an empty log: 30 spaces).
// 2: logs 10 and 12 get the current time stamp in characters 1..12; record 0
// appends as count + 1; put. 3: delete the log. A count or get that finds the
// log without records deletes it, so no empty log stays behind.
void AccessTimeLog(int16_t mode, int16_t& record, int16_t number);
inline void AccessTimeLog(int16_t mode, int record, int16_t number) {
  auto r = static_cast<int16_t>(record);
  AccessTimeLog(mode, r, number);
}
// Number of records of a log (0 when absent).
int16_t TimeLogCount(int16_t number);

// Characters 1..12 of TimeLogRecord := the current year, month, day, hour and
// minute ("0000", "00" ...), for callers that stamp their own records.
void StampTimeLogRecord();

// Source for HoursSinceStamp: the solution record in the buffer.
inline constexpr int16_t kStampFromSolution = -99;

// Hours from a stored stamp until now. source -99: PreparedAt of
// SolutionRecord (0 when its year, month or day is 0); otherwise record
// `record` of time log `source`. Days of the months from a fixed table
// without leap days; 99999 when 100000 hours or more.
float HoursSinceStamp(int16_t record, int16_t source);

}  // namespace dp
