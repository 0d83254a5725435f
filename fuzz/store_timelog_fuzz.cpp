// Fuzz target of the time logs and the stamp arithmetic: any log contents
// and any stamp text give a finite number of hours, at most 99999, and an
// empty log never stays behind.
#include <unistd.h>

#include <algorithm>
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

namespace {

using dp::fuzz::Check;
using dp::fuzz::ReadStationFile;
using dp::fuzz::WriteStationFile;
void Root() { dp::fuzz::StoreRoot("store_timelog"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Root();
  std::string_view in(reinterpret_cast<const char*>(data), size);
  WriteStationFile(dp::TimeLogFileName(7), in);
  const int16_t count = dp::TimeLogCount(7);
  Check(count >= 0);
  if (count == 0) Check(!std::filesystem::exists(*dp::MapPath(dp::TimeLogFileName(7))));
  for (int n : dp::fuzz::SampleRecords(0, std::min(count + 1, 99), count, data, size)) {
    const float h = dp::HoursSinceStamp(static_cast<int16_t>(n), 7);
    Check(std::isfinite(h) && h <= 99999.0f);
    Check(dp::TimeLogRecord.size() == 30);
  }
  dp::SolutionRecord.PreparedAt = std::string(in.substr(0, 20));
  const float h = dp::HoursSinceStamp(0, dp::kStampFromSolution);
  Check(std::isfinite(h) && h <= 99999.0f);

  // An appended record lands after the last one.
  dp::TimeLogRecord = std::string(in.substr(0, 30));
  int16_t r = 0;
  dp::AccessTimeLog(dp::kLogPut, r, 12);
  Check(r == 1 || r > 0);
  Check(dp::TimeLogCount(12) == r);
  dp::AccessTimeLog(dp::kLogDelete, 0, 12);
  return 0;
}
