// What the stored-data fuzz targets share: a private drive C: in memory (or
// the temp folder) with the station's folders, removed at exit, and small
// helpers to put fuzz bytes into a station file and read it back.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core/log.h"
#include "core/paths.h"
#include "store/data_folders.h"

namespace dp::fuzz {

inline void Check(bool ok) {
  if (!ok) std::abort();
}

// The target's root folder, made and installed on first use.
inline const std::filesystem::path& StoreRoot(const char* target) {
  static const std::filesystem::path root = [target] {
    auto base = std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                    : std::filesystem::temp_directory_path();
    auto r = base / ("dp_" + std::string(target) + "_fuzz_" + std::to_string(::getpid()));
    std::filesystem::create_directories(r);
    // Kept outside any static object, which may be gone when this runs.
    static const std::filesystem::path* made = new std::filesystem::path(r);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(*made, ec);
    });
    dp::SetRoots({r, r / "network"});
    // A damaged file is logged when it is completed: with fuzzed files that
    // is every input, and the lines would cost more than the reading.
    dp::Log().set_level(spdlog::level::off);
    dp::CreateDataFolders();
    return r;
  }();
  return root;
}

// The record numbers worth reading of a file of `count` records, from `first`
// to `last`: both ends, around the count and two taken from the input. Each
// read opens the file, so reading every record would cost most of the time
// of an input and find nothing these do not.
inline std::vector<int> SampleRecords(int first, int last, int count, const uint8_t* data,
                                      size_t size) {
  std::vector<int> out;
  auto add = [&](int r) {
    if (r < first || r > last) return;
    for (int x : out)
      if (x == r) return;
    out.push_back(r);
  };
  for (int r : {first, first + 1, first + 2, count - 1, count, count + 1, last - 1, last}) add(r);
  const int span = last - first + 1;
  if (span > 0 && size >= 4) {
    add(first + data[size - 1] % span);
    add(first + (data[size - 2] << 8 | data[size - 3]) % span);
  }
  return out;
}

inline void WriteStationFile(const std::string& windowsPath, std::string_view bytes) {
  std::ofstream out(*dp::MapPath(windowsPath), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadStationFile(const std::string& windowsPath) {
  std::ifstream in(*dp::MapPath(windowsPath), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace dp::fuzz
