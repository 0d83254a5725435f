// AccessDyeCatalogue: counts, gets and searches the station's dye catalogue,
// which the external recipe program writes; this program never writes it.
#include <cctype>

#include "core/registry.h"
#include "store/binary_fields.h"
#include "store/dye_catalogue.h"
#include "store/record_file.h"
#include "store/station_files.h"

namespace dp {

CatalogueRecordData CatalogueRecord;

namespace {

const std::string kBlank(kCatalogueRecordLength, ' ');
const store::FileKind kKind{kCatalogueRecordLength, kBlank, 0, {}, false, true, false};

std::string TrimUpper(std::string_view s) {
  std::string r(TrimSpaces(s));
  for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

// Record n of the open catalogue, blank when it is not (wholly) in the file.
std::string RecordAt(const store::RecordFile& file, int n) {
  std::string rec;
  if (!file.Read(n, rec)) rec = kBlank;
  return rec;
}

}  // namespace

std::string CatalogueRecordData::DyeName() const { return Raw.substr(0, 12); }
float CatalogueRecordData::Concentration(int slot) const {
  return slot >= 1 && slot <= kCatalogueSlots
             ? store::GetSingle(Raw, CatalogueConcentrationAt(slot))
             : 0.0f;
}
int16_t CatalogueRecordData::Bottle(int slot) const {
  return slot >= 1 && slot <= kCatalogueSlots ? store::GetInt16(Raw, CatalogueBottleAt(slot))
                                              : int16_t{0};
}
std::string CatalogueRecordData::ShelfLife() const { return Raw.substr(36, 4); }
std::string CatalogueRecordData::ShownFlag() const { return Raw.substr(40, 1); }
std::string CatalogueRecordData::Unit() const { return Raw.substr(41, 3); }
std::string CatalogueRecordData::Description() const { return Raw.substr(142, 50); }

void AccessDyeCatalogue(int16_t mode, int16_t& value, std::string& text, float& concentration,
                        int16_t& status) {
  status = 0;
  if (mode == kCatalogueFindName) value = 0;
  if (mode == kCatalogueFindBottle) {
    concentration = 0;
    text.clear();
  }
  auto name = CatalogueFileName(StationNumber);
  if (!name) {
    status = kCatalogueFileError;
    if (mode == kCatalogueGet) CatalogueRecord = {};
    return;
  }
  store::RecordFile file(*name, kKind);
  if (!file.IsOpen()) {
    status = kCatalogueFileError;
    if (mode == kCatalogueGet) CatalogueRecord = {};
    return;
  }
  switch (mode) {
    case kCatalogueCount: value = file.Count(); break;
    case kCatalogueGet:
      if (value <= 0) {
        status = kCatalogueFileError;  // no such record
        CatalogueRecord = {};
      } else {
        CatalogueRecord.Raw = RecordAt(file, value);
      }
      break;
    case kCatalogueFindName: {
      // The entry found stays in the buffer; without a match it is blank.
      // An empty name names no dye, so it matches no (blank) record.
      CatalogueRecord = {};
      const std::string wanted = TrimUpper(text);
      if (wanted.empty()) break;
      for (int n = 1; n <= kCatalogueScanRecords; ++n) {
        std::string rec;
        if (!file.Read(n, rec)) break;  // records past the end never match
        if (TrimUpper(std::string_view(rec).substr(0, 12)) == wanted) {
          value = static_cast<int16_t>(n);
          CatalogueRecord.Raw = std::move(rec);
          break;
        }
      }
      break;
    }
    case kCatalogueFindBottle: {
      CatalogueRecord = {};
      if (value <= 0) break;
      for (int n = 1; n <= kCatalogueScanRecords; ++n) {
        CatalogueRecordData rec;
        if (!file.Read(n, rec.Raw)) break;
        for (int k = 1; k <= kCatalogueSlots; ++k) {
          float c = rec.Concentration(k);
          if (c > 0 && rec.Bottle(k) > 0 && rec.Bottle(k) == value) {
            concentration = c;
            text = rec.DyeName();
            CatalogueRecord = std::move(rec);
            return;
          }
        }
      }
      break;
    }
    default: break;
  }
}

}  // namespace dp
