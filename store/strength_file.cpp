// AccessD140Record: the strength factors of undiluted stocks.
#include "core/registry.h"
#include "store/binary_fields.h"
#include "store/record_file.h"
#include "store/strength_file.h"

namespace dp {

// Reads or writes one ten-character record of the strength file at a time through the shared
// buffer D140Record, constructing a fresh RecordFile for each access.
std::string D140Record(kD140RecordLength, ' ');

namespace {

const std::string kBlank(kD140RecordLength, ' ');
const store::FileKind kKind{kD140RecordLength, kBlank, kD140DefaultCount, {}, false, false, false};

const bool registered = [] {
  Registry::Global().Scalar("D140Record", D140Record);
  return true;
}();

}  // namespace

void AccessD140Record(int16_t mode, int16_t record) {
  (void)registered;
  if (record <= 0) return;
  store::RecordFile file(kD140FileName, kKind);
  if (mode == kD140Get) {
    // A file that did not open or a failed read blanks the buffer, so no earlier bottle's factor
    // lingers in it.
    if (!file.IsOpen() || !file.Read(record, D140Record)) D140Record = kBlank;
  } else if (mode == kD140Put && file.IsOpen()) {
    file.Write(record, store::Fixed(D140Record, kD140RecordLength));
  }
}

}  // namespace dp
