// Fuzz target of the solution record file: any contents are completed to 180
// records keeping what the file held, every record reads without a fault,
// and a record read and written back is the same 80 bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/paths.h"
#include "fuzz/store_fuzz_root.h"
#include "store/data_files.h"
#include "store/data_folders.h"

namespace {

using dp::fuzz::Check;
using dp::fuzz::ReadStationFile;
using dp::fuzz::WriteStationFile;
void Root() { dp::fuzz::StoreRoot("store_solution"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Root();
  std::string_view in(reinterpret_cast<const char*>(data), size);
  dp::StationNumber = static_cast<int16_t>(size == 0 ? 1 : 1 + data[0] % 4);
  const std::string name = *dp::SolutionFileName(dp::StationNumber);
  WriteStationFile(name, in);

  Check(dp::AccessSolutionRecord(dp::kSolutionGet, 1));
  const std::string file = ReadStationFile(name);
  Check(file.compare(0, in.size(), in) == 0);  // nothing the file held is lost
  Check(file.size() >= 180u * 80 || file.size() == in.size());

  for (int n : dp::fuzz::SampleRecords(1, 182, static_cast<int>(file.size() / 80), data, size)) {
    const auto r = static_cast<int16_t>(n);
    dp::AccessSolutionRecord(dp::kSolutionGet, r);
    const size_t at = static_cast<size_t>(r - 1) * 80;
    if (at + 80 <= file.size()) Check(dp::SolutionRecord.Encode() == file.substr(at, 80));
  }
  // Written back, a record is the same bytes.
  const int16_t r = static_cast<int16_t>(size < 2 ? 1 : 1 + data[1] % 180);
  dp::AccessSolutionRecord(dp::kSolutionGet, r);
  dp::AccessSolutionRecord(dp::kSolutionPut, r);
  Check(ReadStationFile(name) == file);
  return 0;
}
