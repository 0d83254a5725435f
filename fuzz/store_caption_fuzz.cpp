// Fuzz target of the caption files: any contents (and any code page bytes)
// read without a fault into valid UTF-8 of at most the 70 characters used,
// and the language decision always ends on a usable language.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/paths.h"
#include "fuzz/store_fuzz_root.h"
#include "store/captions.h"
#include "store/data_folders.h"
#include "store/param_record.h"

namespace {

using dp::fuzz::Check;
using dp::fuzz::ReadStationFile;
using dp::fuzz::WriteStationFile;
void Root() { dp::fuzz::StoreRoot("store_caption"); }

bool ValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Root();
  std::string_view in(reinterpret_cast<const char*>(data), size);
  dp::SetCaptionCodePage(size % 3 == 0 ? "CP1252" : "CP950");

  // Text decoding of any bytes.
  const std::string decoded = dp::DecodeCaptionText(in.substr(0, 200));
  Check(ValidUtf8(decoded));
  (void)dp::EncodeCaptionText(in.substr(0, 200));
  dp::SetCaptionRecordText(in.substr(0, 200));
  Check(dp::CaptionRecord.Text.size() == 80);

  // A caption file of language 1 holding the input, repeated past record 1000.
  std::string file(in);
  while (!file.empty() && file.size() < 1000u * 82)
    file.append(file);  // doubled: as many copies, fewer appends
  WriteStationFile(dp::CaptionFileName(1),
                   file.substr(0, size % 2 ? file.size() : std::min<size_t>(file.size(), 5000)));
  dp::LanguageNumber = 0;
  for (int16_t r :
       {int16_t{1}, int16_t{2}, int16_t{999}, int16_t{1000}, int16_t{1200}, int16_t{1201}}) {
    dp::AccessCaptionRecord(dp::kCaptionGet, r, 1);
    Check(ValidUtf8(dp::CaptionText));
    Check(dp::CaptionRecord.Text.size() == 80);
    Check(dp::CaptionRecord.Text.compare(70, 10, std::string(10, ' ')) == 0);
  }

  // The language decision: file 44 record 2 taken from the input.
  dp::WriteParamText(44, 2, in.substr(0, 3));
  int16_t choice = 0, request = 0;
  dp::DecideLanguage(choice, request);
  Check(request == 0);
  Check((dp::LanguageNumber >= 1 && dp::LanguageNumber <= 12) || dp::LanguageNumber == choice);
  return 0;
}
