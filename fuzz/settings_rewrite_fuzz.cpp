// Fuzz target of the edits of the program's settings file "dyeprep.toml",
// which a service engineer also edits by hand: the first byte picks the edit,
// the rest is the file as found.
//   0  a window's place saved (and the places read before and after)
//   1  the copy window's eight paths stored
//   2  the access shortcuts switched, 3 a code hash stored
//   4  a line set in a table, as the edits above do it
//   5  a typed code checked against the hashes the file holds
// An edit either leaves the file byte for byte as it was (with a message) or
// writes a file that reads back with the edit made and every other key as it
// was; the paths the settings hold map below their roots or not at all.
#include <toml++/toml.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/paths.h"
#include "fuzz/store_fuzz_root.h"
#include "store/access_code.h"
#include "store/access_settings_file.h"
#include "store/app_settings.h"
#include "store/settings_text.h"
#include "store/window_places.h"

namespace {

using dp::fuzz::Check;
namespace store = dp::store;

const std::string kPath = store::kAppSettingsPath;

// A code and its hash, made once (hashing costs milliseconds).
constexpr const char* kCode = "Fuzz-code-0427";
const std::string& CodeHash() {
  static const std::string h = store::HashAccessCode(kCode);
  return h;
}

// The file parsed, without table.key (the part an edit may change); nullopt
// when it does not parse.
std::optional<toml::table> Without(const std::string& text, const char* table,
                                   std::string_view key) {
  try {
    toml::table t = toml::parse(text);
    if (auto* sub = t[table].as_table()) {
      if (key.empty())
        t.erase(table);
      else
        sub->erase(key);
    }
    return t;
  } catch (const toml::parse_error&) {
    return std::nullopt;
  }
}

// After an edit: the file as it was when the edit was refused, else every
// other key as it was.
void CheckEdit(bool done, const std::string& error, const std::string& before, const char* table,
               std::string_view key) {
  const std::string after = dp::fuzz::ReadStationFile(kPath);
  if (!done) {
    Check(!error.empty() && after == before);
    return;
  }
  const auto was = Without(before, table, key);
  const auto now = Without(after, table, key);
  Check(now.has_value());
  if (was) {
    // A table that held only the edited key may come back empty.
    toml::table a = *was, b = *now;
    for (toml::table* t : {&a, &b})
      if (auto* sub = (*t)[table].as_table(); sub && sub->empty()) t->erase(table);
    Check(a == b);
  }
}

bool Below(const std::filesystem::path& p, std::filesystem::path root) {
  if (!root.has_filename() && root.has_parent_path() && root != root.root_path())
    root = root.parent_path();
  auto [r, q] = std::mismatch(root.begin(), root.end(), p.begin(), p.end());
  if (r != root.end()) return false;
  for (; q != p.end(); ++q)
    if (*q == "..") return false;
  return true;
}

void CheckLoadedPaths() {
  for (const std::string& p : store::TheAppSettings().copyPaths) {
    if (p.empty()) continue;
    if (auto m = dp::MapPath(p))
      Check(Below(*m, dp::Roots().drive) || Below(*m, dp::NetworkRoot()));
  }
}

void SaveWindow(const std::string& before, uint8_t pick) {
  static const char* kWindows[] = {"QXADWb", "w300", "QX09C", "pu180", "QX-09_F"};
  const char* window = kWindows[pick % 5];
  (void)store::ReadWindowPlace(window);
  store::WindowPlace place{"1920x1080", -pick, pick * 3, 800 + pick, 600, (pick & 1) != 0};
  std::string error;
  const bool done = store::SaveWindowPlace(window, place, error);
  CheckEdit(done, error, before, "windows", window);
  if (!done) return;
  const auto back = store::ReadWindowPlace(window);
  Check(back && back->screen == place.screen && back->left == place.left &&
        back->top == place.top && back->width == place.width && back->height == place.height &&
        back->maximized == place.maximized);
}

void StorePaths(const std::string& before, uint8_t pick) {
  std::array<std::string, 8> paths = {"C:\\KORTEXE\\data\\ADD20.DAT",
                                      "C:\\KORTEXE\\QXDAT\\QX44.DAT",
                                      "",
                                      "C:\\a \"quoted\" name.dat",
                                      "\\\\STATION1\\C\\KORTEXE\\DATA\\ADD20.DAT",
                                      "\\\\STATION2\\C\\資料\\檔案.DAT",
                                      "\\\\ST/4\\C\\x.dat",
                                      "C:\\..\\..\\etc\\passwd"};
  std::rotate(paths.begin(), paths.begin() + pick % 8, paths.end());
  if (pick & 8)
    paths[pick % 8] += std::string(1, static_cast<char>(pick & 0x1F));  // a control character
  std::string error;
  const bool done = store::StoreCopyPaths(paths, error);
  CheckEdit(done, error, before, "copy", "");
  if (!done) return;
  Check(store::TheAppSettings().copyPaths == paths);
}

void StoreAccess(const std::string& before, bool shortcuts, uint8_t pick) {
  static const char* kNames[] = {"settings", "balance_calibration", "balance_coefficients"};
  const char* key = shortcuts ? "shortcuts" : kNames[pick % 3];
  std::string error;
  const bool done = shortcuts ? store::StoreAccessShortcuts((pick & 1) != 0, error)
                              : store::StoreAccessCodeHash(key, CodeHash(), error);
  CheckEdit(done, error, before, "access", key);
  if (!done) return;
  store::LoadAppSettings();
  const store::AppSettings& s = store::TheAppSettings();
  if (shortcuts)
    Check(s.shortcuts == ((pick & 1) != 0));
  else
    Check((pick % 3 == 0   ? s.settingsCodeHash
           : pick % 3 == 1 ? s.balanceCalibrationCodeHash
                           : s.balanceCoefficientsCodeHash) == CodeHash());
}

void LineInTable(const std::string& before, uint8_t pick) {
  static const std::pair<const char*, const char*> kKeys[] = {
      {"access", "settings"}, {"access", "shortcuts"},      {"windows", "QXADWb"},
      {"copy", "sources"},    {"programs", "recipe_entry"}, {"stations", "hosts"}};
  const auto& [table, key] = kKeys[pick % 6];
  const std::string line = std::string(key) + " = 1";
  const std::string out = store::WithLineInTable(before, table, key, line);
  auto count = [](std::string_view s) {
    size_t n = static_cast<size_t>(std::count(s.begin(), s.end(), '\n'));
    return n + (!s.empty() && s.back() != '\n' ? 1 : 0);
  };
  const size_t in = count(before), lines = count(out);
  // The key's line replaced or added; a new table with its header and a blank.
  Check(lines >= in && lines <= in + 3);
  Check(out.find(line + "\n") != std::string::npos);
}

void CheckCode(uint8_t pick) {
  store::LoadAppSettings();
  CheckLoadedPaths();
  const auto which = static_cast<store::AccessCode>(pick % 3);
  const bool ok = store::IsAccessCode(which, kCode);
  const store::AppSettings& s = store::TheAppSettings();
  const std::string& hash = pick % 3 == 0   ? s.settingsCodeHash
                            : pick % 3 == 1 ? s.balanceCalibrationCodeHash
                                            : s.balanceCoefficientsCodeHash;
  if (hash == CodeHash()) Check(ok);
  Check(!store::IsAccessCode(which, ""));
  store::ForgetAccessChecks();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dp::fuzz::StoreRoot("settings_rewrite");
  if (size < 2) return 0;
  const std::string before(reinterpret_cast<const char*>(data) + 2, size - 2);
  const uint8_t pick = data[1];
  dp::fuzz::WriteStationFile(kPath, before);
  switch (data[0] % 6) {
    case 0: SaveWindow(before, pick); break;
    case 1: StorePaths(before, pick); break;
    case 2: StoreAccess(before, true, pick); break;
    case 3: StoreAccess(before, false, pick); break;
    case 4: LineInTable(before, pick); break;
    case 5: CheckCode(pick); break;
  }
  store::LoadAppSettings();
  CheckLoadedPaths();
  return 0;
}
