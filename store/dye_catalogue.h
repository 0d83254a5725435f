// The per-station dye catalogue: 256-byte records written by the external
// recipe program and only read here. AccessDyeCatalogue counts, gets and
// searches (by name, by bottle) through the buffer CatalogueRecord.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dp {

inline constexpr int kCatalogueRecordLength = 256;
inline constexpr int kCatalogueScanRecords = 264;
inline constexpr int kCatalogueSlots = 6;
inline constexpr int16_t kCatalogueFileError = -9999;

struct CatalogueRecordData {
  // The record as stored; the fields below are decoded from it.
  std::string Raw = std::string(kCatalogueRecordLength, ' ');

  std::string DyeName() const;          // bytes 0..11, 12 characters
  float Concentration(int slot) const;  // slot 1..6
  int16_t Bottle(int slot) const;       // slot 1..6 (0 = slot empty)
  std::string ShelfLife() const;        // bytes 36..39, hours as text
  std::string ShownFlag() const;        // byte 40 (shown on the main window)
  std::string Unit() const;             // bytes 41..43 ("%" first = percent)
  bool UnitIsPercent() const { return !Unit().empty() && Unit()[0] == '%'; }
  std::string Description() const;  // bytes 142..191, 50 characters
};

extern CatalogueRecordData CatalogueRecord;

enum CatalogueMode : int16_t {
  kCatalogueCount = 0,
  kCatalogueGet = 1,
  kCatalogueFindName = 7,
  kCatalogueFindBottle = 8,
};

// On the catalogue of StationNumber. status := 0, or -9999 on a file error
// (absent file, station above 4, unreadable). Mode 0: value := record count.
// Mode 1: get record value (past the end or failing: blank). Mode 7: value :=
// first record 1..264 whose trimmed upper-case name equals text trimmed and in
// upper case, else 0. Mode 8: concentration, text := the first slot (records
// 1..264, slots 1..6) with concentration > 0 and bottle = value, else 0 and
// empty; the matching record stays in CatalogueRecord.
void AccessDyeCatalogue(int16_t mode, int16_t& value, std::string& text, float& concentration,
                        int16_t& status);

// Byte offsets inside a catalogue record of slot k's (1..6) concentration (a
// single) and bottle number (a 16-bit integer): slots 1..4 from byte 12 and
// 28, slots 5 and 6 at the end of the record, from byte 218 and 226.
inline constexpr size_t CatalogueConcentrationAt(int slot) {
  const auto k = static_cast<size_t>(slot);
  return k <= 4 ? 12 + 4 * (k - 1) : 218 + 4 * (k - 5);
}
inline constexpr size_t CatalogueBottleAt(int slot) {
  const auto k = static_cast<size_t>(slot);
  return k <= 4 ? 28 + 2 * (k - 1) : 226 + 2 * (k - 5);
}

}  // namespace dp
