// AccessW190Record: the per-bottle valve calibration file.
#include "core/registry.h"
#include "store/binary_fields.h"
#include "store/record_file.h"
#include "store/w190.h"

namespace dp {

// Moves one calibration record at a time between the shared W190 buffer and a fixed-length file. A
// put packs the three globals into ten bytes and a get unpacks ten bytes into them, so a caller
// fills the buffer before a put and reads it after a get. Mode 0 leaves the buffer alone and
// answers through record.
int16_t W190Seconds = 0;
float W190Amount = 0;
std::string W190Tag(4, ' ');

namespace {

std::string Record(int16_t seconds, float amount, std::string_view tag) {
  std::string r(kW190RecordLength, ' ');
  store::PutInt16(r, 0, seconds);
  store::PutSingle(r, 2, amount);
  store::PutText(r, 6, tag, 4);
  return r;
}

const std::string kBlank = Record(0, 0.0f, "");
const std::string kDefault = Record(10, 58.0f, "");

const store::FileKind kKind{
    kW190RecordLength, kBlank, kW190DefaultCount, kDefault, false, false, false};

const bool registered = [] {
  auto& r = Registry::Global();
  r.Scalar("W190Seconds", W190Seconds);
  r.Scalar("W190Amount", W190Amount);
  r.Scalar("W190Tag", W190Tag);
  return true;
}();

void Unpack(std::string_view rec) {
  W190Seconds = store::GetInt16(rec, 0);
  W190Amount = store::GetSingle(rec, 2);
  W190Tag = std::string(rec.substr(6, 4));
}

}  // namespace

void AccessW190Record(int16_t mode, int16_t& record) {
  (void)registered;
  store::RecordFile file(kW190FileName, kKind);
  const bool get = mode == 1 && record > 0;
  // Without an open file a get still overwrites the buffer, so the values of a bottle read earlier
  // cannot pass for this one's.
  if (!file.IsOpen()) {
    if (get) Unpack(kBlank);
    return;
  }
  if (mode == 0) {
    record = file.Count();
  } else if (get) {
    std::string rec;
    Unpack(file.Read(record, rec) ? rec : kBlank);
  } else if (mode == 2 && record > 0) {
    file.Write(record, Record(W190Seconds, W190Amount, W190Tag));
  }
}

}  // namespace dp
