// Loading the program's own settings file; every key falls back to its
// default on its own, so a damaged file never locks the station out.
#include <toml++/toml.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/log.h"
#include "core/paths.h"
#include "store/access_code.h"
#include "store/app_settings.h"
#include "store/window_texts.h"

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

// Each host of the list replaces its default; a missing or non-text entry
// keeps the default of that station. An entry that is not a whole host name
// ("ST/4" would reach host ST, share 4) is refused: that station gets no
// host, so its copies fail as for a PC that is not there.
void TakeHosts(const toml::table& t, std::array<std::string, 4>& hosts,
               std::vector<std::string>& problems) {
  const toml::array* a = t["hosts"].as_array();
  if (!a) return;
  for (size_t i = 0; i < hosts.size() && i < a->size(); ++i) {
    auto h = (*a)[i].value<std::string>();
    if (!h) continue;
    if (IsValidHostName(*h)) {
      hosts[i] = *h;
    } else {
      hosts[i].clear();
      problems.push_back(Filled(Tr(Text::HostRefused), {*h, std::to_string(i + 1)}));
    }
  }
}

// Only an absolute folder is taken: a relative one would depend on where the
// program was started.
void TakeNetworkRoot(const toml::table& t, std::string& into) {
  auto r = t["root"].value<std::string>();
  if (!r || r->empty()) return;
  if (!std::filesystem::path(*r).is_absolute()) {
    Log().warn("{}: [network] root \"{}\" is not an absolute folder; the default stands",
               kAppSettingsPath, *r);
    return;
  }
  into = *r;
}

void TakeCopyPaths(const toml::table& t, std::array<std::string, 8>& paths) {
  auto take = [&](const char* key, size_t first) {
    const toml::array* a = t[key].as_array();
    if (!a) return;
    for (size_t i = 0; i < 4 && i < a->size(); ++i)
      if (auto p = (*a)[i].value<std::string>()) paths[first + i] = *p;
  };
  take("sources", 0);
  take("targets", 4);
}

}  // namespace

AppSettings DefaultAppSettings() {
  AppSettings s;
  s.settingsCodeHash = DefaultCodeHash(AccessCode::Settings);
  s.balanceCalibrationCodeHash = DefaultCodeHash(AccessCode::BalanceCalibration);
  s.balanceCoefficientsCodeHash = DefaultCodeHash(AccessCode::BalanceCoefficients);
  s.shortcuts = false;
  s.recipeEntryCommand = kDefaultRecipeEntryCommand;
  for (size_t i = 0; i < s.stationHosts.size(); ++i) s.stationHosts[i] = kDefaultStationHosts[i];
  return s;
}

bool IsValidHostName(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  size_t label = 0;
  for (char c : host) {
    if (c == '.') {
      if (label == 0) return false;
      label = 0;
      continue;
    }
    bool ok =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    if (!ok) return false;
    ++label;
  }
  return label > 0;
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
        if (auto* st = root["stations"].as_table()) TakeHosts(*st, s.stationHosts, s.problems);
        if (auto* n = root["network"].as_table()) TakeNetworkRoot(*n, s.networkRoot);
        if (auto* c = root["copy"].as_table()) TakeCopyPaths(*c, s.copyPaths);
        if (auto* d = root["dosing"].as_table()) {
          if (auto b = (*d)["learn"].value<bool>()) s.dosingLearn = *b;
        }
      } catch (const toml::parse_error&) {
        // A damaged file: the defaults stand.
      }
    }
  }
  // The settings are read again on every refresh: a problem is logged when
  // it is new, not at every reading.
  for (const std::string& p : s.problems)
    if (std::find(Current().problems.begin(), Current().problems.end(), p) ==
        Current().problems.end())
      Log().warn("{}: {}", kAppSettingsPath, p);
  SetNetworkRootSetting(s.networkRoot);
  Current() = std::move(s);
  ForgetAccessChecks();
}

}  // namespace dp::store
