// Fuzz target of the parameter record files and the strength file: any file
// contents are counted, read and written without a fault; a get fills the
// buffer with a whole record or blanks, a put changes only its own record.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/paths.h"
#include "store/data_folders.h"
#include "store/param_record.h"
#include "store/strength_file.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

std::filesystem::path Root() {
  static const std::filesystem::path root = [] {
    auto base = std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                     : std::filesystem::temp_directory_path();
    auto r = base / ("dp_store_param_fuzz_" + std::to_string(::getpid()));
    std::filesystem::create_directories(r);
    static std::filesystem::path made;
    made = r;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(made, ec);
    });
    dp::SetRoots({r, r / "network"});
    dp::CreateDataFolders();
    return r;
  }();
  return root;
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
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const int16_t file = size % 2 ? 80 : 44;  // without and with default records
  const std::string name = dp::ParamFileName(file);
  Write(name, bytes);

  int16_t count = 0;
  dp::AccessParamRecord(dp::kParamCount, count, file);
  Check(count >= 0);
  for (int16_t r = -1; r <= count + 1 && r < 200; ++r) {
    dp::AccessParamRecord(dp::kParamGet, r, file);
    Check(dp::ParamRecord.size() == 20);
    (void)dp::ParamInt(20);
    (void)dp::ParamNumber(8);
  }

  // A put of one record leaves every other byte as it was.
  const std::string before = Read(name);
  const int16_t r = static_cast<int16_t>(size == 0 ? 1 : 1 + data[0] % 120);
  dp::SetParamText(bytes.substr(0, 24));
  const std::string record = dp::ParamRecord;
  dp::AccessParamRecord(dp::kParamPut, r, file);
  const std::string after = Read(name);
  const size_t at = static_cast<size_t>(r - 1) * 20;
  Check(after.size() >= at + 20);
  Check(after.compare(at, 20, record) == 0);
  Check(after.compare(0, std::min(at, before.size()), before, 0, std::min(at, before.size())) == 0);
  if (before.size() > at + 20) Check(after.compare(at + 20, std::string::npos, before, at + 20) == 0);
  dp::AccessParamRecord(dp::kParamGet, r, file);
  Check(dp::ParamRecord == record);

  // The strength file is read the same way.
  Write(dp::kD140FileName, bytes);
  for (int16_t n : {int16_t{1}, int16_t{2}, int16_t{200}, int16_t{1000}, int16_t{1001}}) {
    dp::AccessD140Record(dp::kD140Get, n);
    Check(dp::D140Record.size() == 10);
  }
  return 0;
}
