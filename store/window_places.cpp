// Reading and saving the [windows] table of the settings file.
#include <sys/stat.h>
#include <toml++/toml.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/paths.h"
#include "store/app_settings.h"
#include "store/record_file.h"
#include "store/settings_text.h"
#include "store/window_places.h"

namespace dp::store {

namespace {

// A window's name as a bare TOML key (form names are letters and digits).
bool BareKey(std::string_view k) {
  if (k.empty()) return false;
  for (char c : k)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
  return true;
}

std::string LineOf(std::string_view window, const WindowPlace& p) {
  std::ostringstream s;
  s << window << " = { screen = \"" << p.screen << "\", left = " << p.left << ", top = " << p.top
    << ", width = " << p.width << ", height = " << p.height
    << ", maximized = " << (p.maximized ? "true" : "false") << " }";
  return s.str();
}

bool ReadText(const std::filesystem::path& p, std::string& text) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

}  // namespace

std::optional<WindowPlace> ReadWindowPlace(std::string_view window) {
  auto path = MapPath(kAppSettingsPath);
  std::string text;
  if (!path || !ReadText(*path, text)) return std::nullopt;
  try {
    const toml::table root = toml::parse(text, path->string());
    // Indexing through a missing key gives an empty view, not an error, so t is null when windows
    // or the entry is absent or the entry is not a table.
    const toml::table* t = root["windows"][window].as_table();
    if (!t) return std::nullopt;
    WindowPlace p;
    p.screen = (*t)["screen"].value_or(std::string());
    p.left = (*t)["left"].value_or(0);
    p.top = (*t)["top"].value_or(0);
    p.width = (*t)["width"].value_or(0);
    p.height = (*t)["height"].value_or(0);
    p.maximized = (*t)["maximized"].value_or(false);
    // A key that is absent or of an unsuitable type has become an empty string, 0 or false by now.
    // An entry without a screen or a positive size therefore counts as no place, while left and
    // top may be 0 or negative.
    if (p.screen.empty() || p.width <= 0 || p.height <= 0) return std::nullopt;
    return p;
  } catch (const toml::parse_error&) {
    return std::nullopt;
  }
}

// Prepares the new state twice, as text with one line edited and as a parsed tree with one entry
// set, and replaces the file only if the two agree. Each earlier failure returns with the file
// untouched.
bool SaveWindowPlace(std::string_view window, const WindowPlace& place, std::string& error) {
  // A dotted name such as a.b would parse as two nested keys, and the lookup of parsedLine[window]
  // below would find no table to copy.
  if (!BareKey(window)) {
    error = "the window name '" + std::string(window) + "' cannot be a settings key";
    return false;
  }
  auto path = MapPath(kAppSettingsPath);
  if (!path) {
    error = std::string("the settings file ") + kAppSettingsPath + " does not map below the root";
    return false;
  }
  // If stat fails, as for a file not there yet, text stays empty and mode unset. Empty text parses
  // as an empty table, so a first save takes the same path as later ones.
  std::string text;
  std::optional<mode_t> mode;
  struct stat st {};
  if (::stat(path->c_str(), &st) == 0) {
    // Drops the file type and keeps the permission bits: 0100644 becomes 0644.
    mode = st.st_mode & 07777;
    if (!ReadText(*path, text)) {
      error = "cannot read " + path->string();
      return false;
    }
  }
  toml::table wanted;
  try {
    wanted = toml::parse(text, path->string());
  } catch (const toml::parse_error&) {
    error = path->string() + " is damaged; the window places are not saved";
    return false;
  }
  if (wanted.contains("windows") && !wanted["windows"].is_table()) {
    error = path->string() + ": \"windows\" is not a table; the window places are not saved";
    return false;
  }
  const std::string line = LineOf(window, place);
  const std::string content = WithLineInTable(text, "windows", window, line);
  // The edit must change that one window and nothing else.
  if (!wanted["windows"].is_table()) wanted.insert_or_assign("windows", toml::table{});
  // Parsing the written line itself gives the expected entry the same values and types that the
  // edited text should hold.
  const toml::table parsedLine = toml::parse(line);
  wanted["windows"].as_table()->insert_or_assign(window,
                                                 toml::table(*parsedLine[window].as_table()));
  if (!ParsesTo(content, wanted, path->string())) {
    error = path->string() + " has an unusual layout; the window places are not saved";
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(path->parent_path(), ec);
  if (!ReplaceFile(*path, content, mode)) {
    error = "cannot write " + path->string();
    return false;
  }
  return true;
}

}  // namespace dp::store
