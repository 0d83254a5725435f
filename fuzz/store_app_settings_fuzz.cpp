// Fuzz target of the program's own settings file "dyeprep.toml", which a
// service engineer edits by hand: any contents load without a fault or an
// escaping exception, every access code setting is a code hash (the file's
// or the default), and the recipe entry command is never empty.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/store_fuzz_root.h"
#include "store/access_code.h"
#include "store/app_settings.h"

namespace {

using dp::fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dp::fuzz::StoreRoot("store_app_settings");
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  dp::fuzz::WriteStationFile(dp::store::kAppSettingsPath, bytes);
  dp::store::LoadAppSettings();
  const dp::store::AppSettings& s = dp::store::TheAppSettings();
  for (const std::string* hash :
       {&s.settingsCodeHash, &s.balanceCalibrationCodeHash, &s.balanceCoefficientsCodeHash})
    Check(dp::store::LooksLikeCodeHash(*hash));
  Check(!s.recipeEntryCommand.empty());
  // No hash is taken that the file does not hold (written out or escaped).
  if (bytes.find("argon2id") == std::string_view::npos &&
      bytes.find("\\u") == std::string_view::npos && bytes.find("\\U") == std::string_view::npos) {
    const dp::store::AppSettings d = dp::store::DefaultAppSettings();
    Check(s.settingsCodeHash == d.settingsCodeHash &&
          s.balanceCoefficientsCodeHash == d.balanceCoefficientsCodeHash &&
          s.balanceCalibrationCodeHash == d.balanceCalibrationCodeHash);
  }
  return 0;
}
