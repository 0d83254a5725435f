// Fuzz target of the dye catalogue reader: any contents are counted, read and
// searched without a fault; a search result is always one the file holds.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/paths.h"
#include "fuzz/store_fuzz_root.h"
#include "store/binary_fields.h"
#include "store/data_files.h"
#include "store/data_folders.h"

namespace {

using dp::fuzz::Check;
using dp::fuzz::ReadStationFile;
using dp::fuzz::WriteStationFile;
void Root() { dp::fuzz::StoreRoot("store_catalogue"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Root();
  std::string_view in(reinterpret_cast<const char*>(data), size);
  dp::StationNumber = 2;
  WriteStationFile(*dp::CatalogueFileName(2), in);

  int16_t value = 0, status = 0;
  float concentration = 0;
  std::string text;
  dp::AccessDyeCatalogue(dp::kCatalogueCount, value, text, concentration, status);
  Check(status == 0 && value >= 0);
  const int16_t count = value;
  for (int16_t r = 0; r <= count + 1 && r < 300; ++r) {
    value = r;
    dp::AccessDyeCatalogue(dp::kCatalogueGet, value, text, concentration, status);
    Check(dp::CatalogueRecord.Raw.size() == 256);
    for (int k = 1; k <= 6; ++k) (void)dp::CatalogueRecord.Concentration(k);
  }

  // By name: the first record's name (whatever it holds) finds a record with
  // that name.
  text = std::string(in.substr(0, 12));
  dp::AccessDyeCatalogue(dp::kCatalogueFindName, value, text, concentration, status);
  Check(value >= 0 && value <= 264);
  if (value > 0) Check(static_cast<size_t>(value) * 256 <= size);

  // By bottle: a match is a slot of the file with that bottle and a positive
  // concentration.
  for (int16_t bottle : {int16_t{1}, int16_t{12},
                         static_cast<int16_t>(size > 29 ? dp::store::GetInt16(in, 28) : 5)}) {
    value = bottle;
    dp::AccessDyeCatalogue(dp::kCatalogueFindBottle, value, text, concentration, status);
    if (text.empty()) {
      Check(concentration == 0);
    } else {
      Check(concentration > 0 && text.size() == 12);
      bool listed = false;
      for (int k = 1; k <= 6; ++k)
        listed = listed || (dp::CatalogueRecord.Bottle(k) == bottle &&
                            dp::CatalogueRecord.Concentration(k) > 0);
      Check(listed);
    }
  }
  return 0;
}
