// Fuzz target of the time logs and the stamp arithmetic: any log contents
// and any stamp text give a finite number of hours, at most 99999, and an
// empty log never stays behind.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/paths.h"
#include "store/data_files.h"
#include "store/data_folders.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void Root() {
  static const bool done = [] {
    auto base = std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                     : std::filesystem::temp_directory_path();
    auto r = base / ("dp_store_timelog_fuzz_" + std::to_string(::getpid()));
    std::filesystem::create_directories(r);
    static std::filesystem::path made;
    made = r;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(made, ec);
    });
    dp::SetRoots({r, r / "network"});
    dp::CreateDataFolders();
    return true;
  }();
  (void)done;
}

void Write(const std::string& windowsPath, std::string_view bytes) {
  std::ofstream out(*dp::MapPath(windowsPath), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Root();
  std::string_view in(reinterpret_cast<const char*>(data), size);
  Write(dp::TimeLogFileName(7), in);
  const int16_t count = dp::TimeLogCount(7);
  Check(count >= 0);
  if (count == 0) Check(!std::filesystem::exists(*dp::MapPath(dp::TimeLogFileName(7))));
  for (int16_t r = 0; r <= count + 1 && r < 100; ++r) {
    const float h = dp::HoursSinceStamp(r, 7);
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
