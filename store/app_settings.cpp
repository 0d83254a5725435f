// Loading the program's own settings file; every key falls back to its
// default on its own, so a damaged file never locks the station out.
#include "store/app_settings.h"

#include <fstream>
#include <sstream>
#include <toml++/toml.h>

#include "store/access_code.h"
#include "core/paths.h"

namespace dp::store {

namespace {

AppSettings& Current() {
  static AppSettings s = DefaultAppSettings();
  return s;
}

// A stored hash is taken only when it looks like one of ours; anything else
// (an empty text, a code typed in the clear) keeps the default.
void TakeHash(const toml::table& t, const char* key, std::string& into) {
  if (auto v = t[key].value<std::string>(); v && LooksLikeCodeHash(*v)) into = *v;
}

}  // namespace

AppSettings DefaultAppSettings() {
  AppSettings s;
  s.settingsCodeHash = DefaultCodeHash(AccessCode::Settings);
  s.balanceCalibrationCodeHash = DefaultCodeHash(AccessCode::BalanceCalibration);
  s.balanceCoefficientsCodeHash = DefaultCodeHash(AccessCode::BalanceCoefficients);
  s.shortcuts = false;
  s.recipeEntryCommand = kDefaultRecipeEntryCommand;
  return s;
}

const AppSettings& TheAppSettings() { return Current(); }

void LoadAppSettings() {
  AppSettings s = DefaultAppSettings();
  auto path = MapPath(kAppSettingsPath);
  if (path) {
    std::ifstream in(*path, std::ios::binary);
    if (in) {
      std::stringstream text;
      text << in.rdbuf();
      try {
        toml::table root = toml::parse(text.str(), path->string());
        if (auto* a = root["access"].as_table()) {
          TakeHash(*a, "settings", s.settingsCodeHash);
          TakeHash(*a, "balance_calibration", s.balanceCalibrationCodeHash);
          TakeHash(*a, "balance_coefficients", s.balanceCoefficientsCodeHash);
          if (auto b = (*a)["shortcuts"].value<bool>()) s.shortcuts = *b;
        }
        if (auto* p = root["programs"].as_table()) {
          if (auto c = (*p)["recipe_entry"].value<std::string>(); c && !c->empty())
            s.recipeEntryCommand = *c;
        }
      } catch (const toml::parse_error&) {
        // A damaged file: the defaults stand.
      }
    }
  }
  Current() = std::move(s);
  ForgetAccessChecks();
}

}  // namespace dp::store
