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
    auto r = base / ("dp_store_solution_fuzz_" + std::to_string(::getpid()));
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

std::string Read(const std::string& windowsPath) {
  std::ifstream in(*dp::MapPath(windowsPath), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Root();
  std::string_view in(reinterpret_cast<const char*>(data), size);
  dp::StationNumber = static_cast<int16_t>(size == 0 ? 1 : 1 + data[0] % 4);
  const std::string name = *dp::SolutionFileName(dp::StationNumber);
  Write(name, in);

  Check(dp::AccessSolutionRecord(dp::kSolutionGet, 1));
  const std::string file = Read(name);
  Check(file.compare(0, in.size(), in) == 0);  // nothing the file held is lost
  Check(file.size() >= 180u * 80 || file.size() == in.size());

  for (int16_t r = 1; r <= 182; ++r) {
    dp::AccessSolutionRecord(dp::kSolutionGet, r);
    const size_t at = static_cast<size_t>(r - 1) * 80;
    if (at + 80 <= file.size()) Check(dp::SolutionRecord.Encode() == file.substr(at, 80));
  }
  // Written back, a record is the same bytes.
  const int16_t r = static_cast<int16_t>(size < 2 ? 1 : 1 + data[1] % 180);
  dp::AccessSolutionRecord(dp::kSolutionGet, r);
  dp::AccessSolutionRecord(dp::kSolutionPut, r);
  Check(Read(name) == file);
  return 0;
}
