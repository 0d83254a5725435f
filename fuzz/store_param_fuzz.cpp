// Fuzz target of the parameter record files and the strength file: any file
// contents are counted, read and written without a fault and keep every
// byte (a cut record is completed with blanks); a get fills the buffer with
// a whole record or blanks, a put changes only its own record.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/paths.h"
#include "fuzz/store_fuzz_root.h"
#include "store/data_folders.h"
#include "store/param_record.h"
#include "store/strength_file.h"

namespace {

using dp::fuzz::Check;
using dp::fuzz::ReadStationFile;
using dp::fuzz::WriteStationFile;
void Root() { dp::fuzz::StoreRoot("store_param"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Root();
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const int16_t file = size % 2 ? 80 : 44;  // without and with default records
  const std::string name = dp::ParamFileName(file);
  WriteStationFile(name, bytes);

  int16_t count = 0;
  dp::AccessParamRecord(dp::kParamCount, count, file);
  Check(count >= 0);
  // Nothing the file held is lost: a partial last record is completed with
  // blanks, a file without a whole record gets its default records after it.
  {
    const std::string now = ReadStationFile(name);
    Check(now.size() % 20 == 0 && now.compare(0, size, bytes) == 0);
    Check(now.find_first_not_of(' ', size) == std::string::npos);
    Check(count == static_cast<int16_t>(now.size() / 20));
  }
  for (int n : dp::fuzz::SampleRecords(-1, std::min(count + 1, 199), count, data, size)) {
    auto r = static_cast<int16_t>(n);
    dp::AccessParamRecord(dp::kParamGet, r, file);
    Check(dp::ParamRecord.size() == 20);
    (void)dp::ParamInt(20);
    (void)dp::ParamNumber(8);
  }

  // A put of one record leaves every other byte as it was.
  const std::string before = ReadStationFile(name);
  const int16_t r = static_cast<int16_t>(size == 0 ? 1 : 1 + data[0] % 120);
  dp::SetParamText(bytes.substr(0, 24));
  const std::string record = dp::ParamRecord;
  dp::AccessParamRecord(dp::kParamPut, r, file);
  const std::string after = ReadStationFile(name);
  const size_t at = static_cast<size_t>(r - 1) * 20;
  Check(after.size() >= at + 20);
  Check(after.compare(at, 20, record) == 0);
  Check(after.compare(0, std::min(at, before.size()), before, 0, std::min(at, before.size())) == 0);
  if (before.size() > at + 20)
    Check(after.compare(at + 20, std::string::npos, before, at + 20) == 0);
  dp::AccessParamRecord(dp::kParamGet, r, file);
  Check(dp::ParamRecord == record);

  // The strength file is read the same way.
  WriteStationFile(dp::kD140FileName, bytes);
  for (int16_t n : {int16_t{1}, int16_t{2}, int16_t{200}, int16_t{1000}, int16_t{1001}}) {
    dp::AccessD140Record(dp::kD140Get, n);
    Check(dp::D140Record.size() == 10);
  }
  return 0;
}
