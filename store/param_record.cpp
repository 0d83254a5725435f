// AccessParamRecord and the field conventions of the parameter record files.
#include <algorithm>

#include "core/format.h"
#include "core/registry.h"
#include "core/val.h"
#include "store/binary_fields.h"
#include "store/param_record.h"
#include "store/record_file.h"

namespace dp {

// Must stay above the registration below: objects of one source file are initialised in order, and
// the registration uses this buffer while the program starts.
std::string ParamRecord(kParamRecordLength, ' ');

namespace {

const std::string kBlank(kParamRecordLength, ' ');

const bool registered = [] {
  Registry::Global().Scalar("ParamRecord", ParamRecord);
  return true;
}();

// The buffer as exactly 20 characters, whatever a caller put into it.
std::string Padded(std::string_view s) { return store::Fixed(s, kParamRecordLength); }

}  // namespace

// A count of 0 turns default filling off. Otherwise an empty or absent file is filled on opening,
// file 15 for example with 10 records of 20 bytes, 200 bytes in all.
int DefaultParamRecordCount(int16_t fileNumber) {
  switch (fileNumber) {
    case 11: return 160;
    case 15: return 10;
    case 22: return 160;
    case 23: return 200;
    case 24: return 160;
    case 33: return 160;
    case 44: return 100;
    case 55: return 160;
    case 56: return 200;
    case 66: return 2200;
    case 70: return 924;
    case 77: return 160;
    case 86: return 800;
    case 87: return 180;
    case 88: return 128;
    case 93: return 22;
    case 95: return 1;
    case 99: return 160;
    default: return 0;  // 96 and every other number
  }
}

std::string ParamFileName(int16_t fileNumber) {
  return "C:\\KORTEXE\\QXDAT\\QX" + Format(static_cast<int>(fileNumber), "00") + ".DAT";
}

void AccessParamRecord(int16_t mode, int16_t& record, int16_t fileNumber) {
  (void)registered;
  const std::string name = ParamFileName(fileNumber);
  // Handled before the file is opened, because opening would create a missing file and fill it
  // first.
  if (mode == kParamDelete) {
    store::RemoveFile(name);
    return;
  }
  store::FileKind kind;
  kind.recordLength = kParamRecordLength;
  kind.blank = kBlank;
  kind.defaultCount = DefaultParamRecordCount(fileNumber);
  // A trailing part of a record is kept and completed with blanks: 50 bytes become 60. A file
  // holding only part of record 1 grows to its default count, so 12 bytes in file 15 become 200.
  kind.completePartial = true;
  bool ok;
  {
    store::RecordFile file(name, kind);
    ok = file.IsOpen();
    if (ok) {
      if (mode == kParamCount) {
        record = file.Count();
      } else if (mode == kParamGet && record > 0) {
        // A failed Read leaves its output untouched, so without the blanking the previous record
        // would pass for this one.
        if (!file.Read(record, ParamRecord)) ParamRecord = kBlank;
      } else if (mode == kParamPut && record > 0) {
        // Padded because callers can assign the buffer a text of any length. A put past the end
        // fills the gap with blank records: with 3 records present, putting record 6 also writes 4
        // and 5.
        file.Write(record, Padded(ParamRecord));
      }
    }
  }
  if (!ok && mode == kParamGet && record > 0) ParamRecord = kBlank;
}

// n outside 0 to 20 is clamped, so 25 gives the whole record and -1 an empty text.
std::string ParamChars(int n) {
  n = std::clamp(n, 0, kParamRecordLength);
  return Padded(ParamRecord).substr(0, static_cast<size_t>(n));
}

double ParamNumber(int n) { return Val(ParamChars(n)); }

int16_t ParamInt(int n) { return CInt(ParamNumber(n)); }

void SetParamText(std::string_view text) { ParamRecord = Padded(TrimSpaces(text)); }

// Replaces the shared buffer, as the Read functions below do too. The record must be 1 or more;
// otherwise the get leaves the buffer alone and the result comes from what it held before.
std::string GetParamRecord(int16_t fileNumber, int16_t record) {
  AccessParamRecord(kParamGet, record, fileNumber);
  return Padded(ParamRecord);
}

double ReadParamNumber(int16_t fileNumber, int16_t record, int n) {
  AccessParamRecord(kParamGet, record, fileNumber);
  return ParamNumber(n);
}

int16_t ReadParamInt(int16_t fileNumber, int16_t record, int n) {
  AccessParamRecord(kParamGet, record, fileNumber);
  return ParamInt(n);
}

std::string ReadParamText(int16_t fileNumber, int16_t record, int n) {
  AccessParamRecord(kParamGet, record, fileNumber);
  return std::string(TrimSpaces(ParamChars(n)));
}

void WriteParamText(int16_t fileNumber, int16_t record, std::string_view text) {
  SetParamText(text);
  AccessParamRecord(kParamPut, record, fileNumber);
}

int16_t ParamRecordCount(int16_t fileNumber) {
  // Stays 0 when the file cannot be opened.
  int16_t n = 0;
  AccessParamRecord(kParamCount, n, fileNumber);
  return n;
}

}  // namespace dp
