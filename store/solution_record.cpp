// AccessSolutionRecord and the byte layout of a solution record.
#include "core/registry.h"
#include "store/binary_fields.h"
#include "store/record_file.h"
#include "store/solution_record.h"
#include "store/station_files.h"

namespace dp {

// Moves one solution record at a time between the current station's file and the shared buffer
// SolutionRecord. A get decodes the 80 bytes into the buffer, and a put encodes the whole buffer
// over the record. To change one field, get the record first, or the other fields are overwritten
// with whatever the buffer last held.
SolutionRecordData SolutionRecord;

using store::Fixed;

std::string SolutionRecordData::Encode() const {
  std::string r(kSolutionRecordLength, ' ');
  store::PutInt16(r, 0, CupCapacity);
  store::PutSingle(r, 2, StockPercent);
  store::PutSingle(r, 6, PrepPercent);
  store::PutInt16(r, 10, ColdWaterPercent);
  store::PutSingle(r, 12, ActualConcentration);
  store::PutSingle(r, 16, ErrorPercent);
  store::PutText(r, 20, PreparedAt, 20);
  // Copied byte by byte as raw values, so a get followed by a put leaves these 12 bytes as they
  // were.
  for (size_t i = 0; i < Reserved1.size(); ++i) r[40 + i] = static_cast<char>(Reserved1[i]);
  store::PutSingle(r, 52, TransferRatio);
  store::PutSingle(r, 56, HotWaterPercent);
  store::PutText(r, 60, Use300g, 1);
  store::PutText(r, 61, ManualAddition, 1);
  store::PutText(r, 62, TotalWeightText, 7);
  store::PutText(r, 69, Reserved2, 11);
  return r;
}

SolutionRecordData SolutionRecordData::Decode(std::string_view b) {
  SolutionRecordData d;
  // Checked before any field is read, so a short input yields the blank record, never a
  // half-decoded one.
  if (b.size() < static_cast<size_t>(kSolutionRecordLength)) return d;
  d.CupCapacity = store::GetInt16(b, 0);
  d.StockPercent = store::GetSingle(b, 2);
  d.PrepPercent = store::GetSingle(b, 6);
  d.ColdWaterPercent = store::GetInt16(b, 10);
  d.ActualConcentration = store::GetSingle(b, 12);
  d.ErrorPercent = store::GetSingle(b, 16);
  d.PreparedAt = std::string(b.substr(20, 20));
  for (size_t i = 0; i < d.Reserved1.size(); ++i) d.Reserved1[i] = static_cast<uint8_t>(b[40 + i]);
  d.TransferRatio = store::GetSingle(b, 52);
  d.HotWaterPercent = store::GetSingle(b, 56);
  d.Use300g = std::string(b.substr(60, 1));
  d.ManualAddition = std::string(b.substr(61, 1));
  d.TotalWeightText = std::string(b.substr(62, 7));
  d.Reserved2 = std::string(b.substr(69, 11));
  return d;
}

namespace {

// Blank means spaces in the texts but binary zeros in the numbers and Reserved1. It must stay
// above kKind, which keeps only a view of it.
const std::string kBlank = SolutionRecordData{}.Encode();
const store::FileKind kKind{
    kSolutionRecordLength, kBlank, kSolutionRecordCount, {}, true, false, true};

// Reserved1 and Reserved2 are not registered, although Encode and Decode carry them.
const bool registered = [] {
  auto& r = Registry::Global();
  SolutionRecordData& s = SolutionRecord;
  r.Scalar("SolutionRecord.CupCapacity", s.CupCapacity);
  r.Scalar("SolutionRecord.StockPercent", s.StockPercent);
  r.Scalar("SolutionRecord.PrepPercent", s.PrepPercent);
  r.Scalar("SolutionRecord.ColdWaterPercent", s.ColdWaterPercent);
  r.Scalar("SolutionRecord.ActualConcentration", s.ActualConcentration);
  r.Scalar("SolutionRecord.ErrorPercent", s.ErrorPercent);
  r.Scalar("SolutionRecord.PreparedAt", s.PreparedAt);
  r.Scalar("SolutionRecord.TransferRatio", s.TransferRatio);
  r.Scalar("SolutionRecord.HotWaterPercent", s.HotWaterPercent);
  r.Scalar("SolutionRecord.Use300g", s.Use300g);
  r.Scalar("SolutionRecord.ManualAddition", s.ManualAddition);
  r.Scalar("SolutionRecord.TotalWeightText", s.TotalWeightText);
  return true;
}();

}  // namespace

bool AccessSolutionRecord(int16_t mode, int16_t record) {
  (void)registered;
  const bool get = mode == kSolutionGet && record > 0;
  auto name = SolutionFileName(StationNumber);
  bool ok = false;
  if (name) {
    store::RecordFile file(*name, kKind);
    if (file.IsOpen()) {
      if (get) {
        std::string rec;
        ok = file.Read(record, rec);
        SolutionRecord = ok ? SolutionRecordData::Decode(rec) : SolutionRecordData{};
        // With 180 records, a get of 181 gives the blank record and true. While only reading,
        // 14450 bytes count as 181 (180.6 rounded), so the cut record 181 returns false.
        ok = ok || record > file.Count();  // past the end: blank, not a failure
        return ok;
      }
      if (mode == kSolutionPut && record > 0) return file.Write(record, SolutionRecord.Encode());
      // Any other mode, or a record below 1, leaves the buffer alone, but opening may already have
      // created or completed the file.
      return true;
    }
  }
  // Clears the previous record, so a failed get cannot pass it off as this one; a failed put keeps
  // the buffer.
  if (get) SolutionRecord = SolutionRecordData{};
  return false;
}

}  // namespace dp
