// Fuzz target of the settings loader: files 22, 33, 44, 93, W190.DAT and the
// dye catalogue with any contents; every limited table element stays inside
// its limits and no NaN reaches a table.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/paths.h"
#include "fuzz/store_fuzz_root.h"
#include "store/data_files.h"
#include "store/data_folders.h"
#include "store/param_record.h"
#include "store/settings.h"
#include "store/slot_groups.h"
#include "store/table_slots.h"

namespace {

using dp::fuzz::Check;
using dp::fuzz::ReadStationFile;
using dp::fuzz::WriteStationFile;
void Root() { dp::fuzz::StoreRoot("store_settings"); }

// A NaN fails both comparisons, so this rejects it along with values outside the closed range.
bool Within(float x, float lo, float hi) { return x >= lo && x <= hi; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Root();
  std::string_view in(reinterpret_cast<const char*>(data), size);
  // Six slices of the input, one for each file the loader reads.
  const size_t part = size / 6;
  // The division rounds down and slice 5 takes the remainder: with 20 bytes, part is 3, slices 0
  // to 4 hold 3 bytes each and slice 5 holds the last 5. Below 6 bytes, part is 0 and everything
  // lands in slice 5.
  auto slice = [&](int k) {
    return in.substr(static_cast<size_t>(k) * part, k == 5 ? std::string_view::npos : part);
  };
  WriteStationFile(dp::ParamFileName(22), slice(0));
  WriteStationFile(dp::ParamFileName(33), slice(1));
  std::string f44(slice(2));
  // Records are 20 bytes, so offset 480 is the start of record 25. Padding to 500 makes that
  // record whole and keeps replace() within the string, as it throws when the offset lies past the
  // end.
  if (size > 0 && data[0] & 1) {  // switch the slot maintenance on
    f44.resize(std::max<size_t>(f44.size(), 500), ' ');
    f44.replace(480, 2, "11");
  }
  WriteStationFile(dp::ParamFileName(44), f44);
  WriteStationFile(dp::ParamFileName(93), slice(3));
  WriteStationFile(dp::kW190FileName, slice(4));
  WriteStationFile(*dp::CatalogueFileName(1), slice(5));
  // Matches the station whose catalogue was written above.
  dp::StationNumber = 1;

  dp::LoadSettings();

  Check(dp::AxisCount == 5 || dp::AxisCount == 6);
  Check(dp::AxisConfigCode.size() == 10);
  // Infinity passes here, while the valve table below must be finite throughout.
  for (float x : dp::BalanceTable) Check(!std::isnan(x));
  for (float x : dp::ValveTable) Check(std::isfinite(x));
  for (int b = 1; b <= dp::kBalanceCount; ++b) {
    const auto balance = dp::BalanceSlot(b);
    Check(Within(balance.interval, 0.5f, 1.0f));
    Check(Within(balance.coefficient, 0.75f, 1.0f));
    Check(Within(balance.tolerance, 0.0f, 0.03f));
    Check(dp::BalanceSign[b] == 0 || dp::BalanceSign[b] == 1);
  }
  for (int v = 1; v <= dp::kValveCount; ++v) {
    const auto valve = dp::ValveSlot(v);
    // The calibration weight is checked for valves 1 to 6 only; the limits below apply to every
    // valve.
    if (v <= 6) Check(Within(valve.calGrams, 15.0f, 70.0f));
    Check(Within(valve.minPulseFull, 0.0f, 0.1f));
    Check(Within(valve.minPulseWeak, 0.0f, 0.06f));
    Check(Within(valve.responseFactor, 0.75f, 1.0f));
    Check(Within(valve.responseOffset, 0.0f, 0.02f));
  }
  for (int p = 1; p <= 190; ++p) {
    Check(dp::BottleCalSeconds[p] >= 1 && dp::BottleCalSeconds[p] <= 100);
    // Infinity is also greater than 0, hence the separate finite test.
    Check(dp::BottleCalAmount[p] > 0 && std::isfinite(dp::BottleCalAmount[p]));
  }
  Check(dp::StirTable[23] >= 3);
  Check(dp::StirTable[28] >= 7 && dp::StirTable[28] <= 70);
  Check(dp::StirTable[26] >= 200 && dp::StirTable[26] <= 15000);
  Check(dp::StirTable[27] >= 200 && dp::StirTable[27] <= 15000);
  // Covers elements 21 and 22.
  for (int g = 1; g <= 2; ++g) Check(dp::SlotGroups[20 + g] >= 0 && dp::SlotGroups[20 + g] <= 10);
  return 0;
}
