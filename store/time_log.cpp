// AccessTimeLog and HoursSinceStamp: the time-stamped logs of the station
// (calibration history and intervals) and the age of a stored stamp.
#include "core/clock.h"
#include "core/format.h"
#include "core/registry.h"
#include "core/val.h"
#include "store/binary_fields.h"
#include "store/record_file.h"
#include "store/solution_record.h"
#include "store/time_log.h"

namespace dp {

// Counts, reads, writes and deletes numbered log files of fixed-length records, and works out the
// hours since a stored stamp. Record text passes through this one shared buffer: a caller fills it
// before a put and finds the result in it after a get. A get therefore replaces whatever was
// there, also when HoursSinceStamp does it for a log source.
std::string TimeLogRecord(kTimeLogRecordLength, ' ');

namespace {

// Must stay above the two file kinds, whose initialisers use it: statics of one source file are
// set up in order.
const std::string kBlank(kTimeLogRecordLength, ' ');
// Counting and reading never create a log; writing does.
const store::FileKind kReadKind{kTimeLogRecordLength, kBlank, 0, {}, false, true, false};
const store::FileKind kWriteKind{kTimeLogRecordLength, kBlank, 0, {}, false, false, false};

const bool registered = [] {
  Registry::Global().Scalar("TimeLogRecord", TimeLogRecord);
  return true;
}();

// Count (and get) on a log: an existing log without records is removed.
int16_t CountAndGet(const std::string& name, int16_t record, bool get) {
  store::RecordFile file(name, kReadKind);
  int16_t count = file.IsOpen() ? file.Count() : int16_t{0};
  if (get) {
    // A record number outside 1..count blanks the buffer, so text of an earlier get is not taken
    // for this record.
    if (record < 1 || record > count || !file.Read(record, TimeLogRecord)) TimeLogRecord = kBlank;
  }
  bool empty = file.IsOpen() && count == 0;
  file.Close();
  // Runs after Close, since Windows normally refuses to delete a file that is still open.
  if (empty) store::RemoveFile(name);
  return count;
}

// Days before month m in the fixed table without leap days.
int DaysBeforeMonth(int m) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int d = 0;
  // Month 3 gives 31 + 28 = 59 and month 13 the full 365; the bound on i keeps the index inside
  // the table.
  for (int i = 1; i < m && i <= 12; ++i) d += kDays[i - 1];
  return d;
}

double HourNumber(double y, double m, double d, double h) {
  int month = m < 1 ? 0 : (m > 13 ? 13 : static_cast<int>(m));
  return (y - 1900) * 8760 + DaysBeforeMonth(month) * 24.0 + (d - 1) * 24 + h;
}

int Whole(std::string_view text) { return CLng(Val(text)); }

}  // namespace

std::string TimeLogFileName(int16_t number) {
  return "C:\\KORTEXE\\PLC\\TWTW" + Format(static_cast<int>(number), "00") + ".DAT";
}

void StampTimeLogRecord() {
  DateTime now = CurrentDateTime();
  std::string stamp = Format(now.year, "0000") + Format(now.month, "00") + Format(now.day, "00") +
                      Format(now.hour, "00") + Format(now.minute, "00");
  // Brings the buffer to 30 characters first, so the stamp replaces exactly characters 1..12 and
  // the rest stays.
  TimeLogRecord = store::Fixed(TimeLogRecord, kTimeLogRecordLength);
  TimeLogRecord.replace(0, 12, store::Fixed(stamp, 12));
}

void AccessTimeLog(int16_t mode, int16_t& record, int16_t number) {
  (void)registered;
  const std::string name = TimeLogFileName(number);
  switch (mode) {
    case kLogCount: record = CountAndGet(name, 0, false); break;
    case kLogGet: CountAndGet(name, record, true); break;
    case kLogPut: {
      if (number == 10 || number == 12) StampTimeLogRecord();
      store::RecordFile file(name, kWriteKind);
      if (!file.IsOpen()) return;
      // The new number goes back to the caller through the reference. The cap keeps it within
      // int16_t.
      if (record == 0)
        record = static_cast<int16_t>(file.Count() < 32767 ? file.Count() + 1 : 32767);
      if (record > 0) file.Write(record, store::Fixed(TimeLogRecord, kTimeLogRecordLength));
      break;
    }
    case kLogDelete: store::RemoveFile(name); break;
    default: break;
  }
}

int16_t TimeLogCount(int16_t number) {
  int16_t n = 0;
  // n has to be an int16_t: an int would select the by-value overload and the count would be lost.
  AccessTimeLog(kLogCount, n, number);
  return n;
}

float HoursSinceStamp(int16_t record, int16_t source) {
  int y, mo, d, h, mi;
  if (source == kStampFromSolution) {
    const std::string& t = SolutionRecord.PreparedAt;
    // Padding to 20 keeps the substr calls below in range for a short or empty text. Unlike the
    // packed log stamp, this layout has one separator between fields, as in 2017-03-01 08:05.
    std::string s = store::Fixed(t, 20);
    y = Whole(s.substr(0, 4));
    mo = Whole(s.substr(5, 2));
    d = Whole(s.substr(8, 2));
    h = Whole(s.substr(11, 2));
    mi = Whole(s.substr(14, 2));
    if (y == 0 || mo == 0 || d == 0) return 0.0f;
  } else {
    AccessTimeLog(kLogGet, record, source);
    const std::string& s = TimeLogRecord;
    y = Whole(s.substr(0, 4));
    mo = Whole(s.substr(4, 2));
    d = Whole(s.substr(6, 2));
    h = Whole(s.substr(8, 2));
    mi = Whole(s.substr(10, 2));
  }
  DateTime now = CurrentDateTime();
  double diff = HourNumber(now.year, now.month, now.day, now.hour) - HourNumber(y, mo, d, h);
  // A stamp with year 0 lands here, being over 17 million hours back.
  if (diff >= 100000) return 99999.0f;
  // The minute difference may be negative: from 10:50 to 12:10 is 2 - 40/60, about 1.33 hours.
  return static_cast<float>(diff + (now.minute - mi) / 60.0);
}

}  // namespace dp
