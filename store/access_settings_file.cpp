// The [access] keys written into the settings file, keeping its other lines.
#include <sys/stat.h>
#include <toml++/toml.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "core/paths.h"
#include "store/access_settings_file.h"
#include "store/app_settings.h"
#include "store/record_file.h"
#include "store/settings_text.h"

namespace dp::store {

namespace {

struct SettingsFile {
  std::filesystem::path path;
  bool exists = false;
  std::string text;
  std::optional<mode_t> mode;
  toml::table table;
};

// Reads the file; false with error set when it cannot be read or parsed (a
// damaged file is never overwritten: the engineer's texts would be lost).
bool ReadSettingsFile(SettingsFile& f, std::string& error) {
  auto p = MapPath(kAppSettingsPath);
  if (!p) {
    error = std::string("the settings file ") + kAppSettingsPath + " does not map below the root";
    return false;
  }
  f.path = *p;
  struct stat st {};
  if (::stat(p->c_str(), &st) != 0) return true;  // no file yet: every key has its default
  f.exists = true;
  f.mode = st.st_mode & 07777;
  std::ifstream in(*p, std::ios::binary);
  if (!in) {
    error = "cannot read " + p->string();
    return false;
  }
  std::ostringstream s;
  s << in.rdbuf();
  f.text = s.str();
  try {
    f.table = toml::parse(f.text, p->string());
  } catch (const toml::parse_error& e) {
    std::ostringstream why;
    why << p->string() << " is damaged (line " << e.source().begin.line << ": " << e.description()
        << "); correct it first, nothing was changed";
    error = why.str();
    return false;
  }
  return true;
}

// Sets [access] key in the file, keeping every other key. The edited text is
// checked by parsing it again; when it does not hold exactly the wanted keys
// (an unusual layout of the file) the file is written whole from its keys.
template <class V>
bool StoreAccessKey(std::string_view key, V value, const std::string& valueToml,
                    std::string& error) {
  SettingsFile f;
  if (!ReadSettingsFile(f, error)) return false;

  toml::table wanted = f.table;
  if (!wanted["access"].is_table()) {
    if (wanted.contains("access")) {
      error = f.path.string() + ": \"access\" is not a table; correct it first";
      return false;
    }
    wanted.insert_or_assign("access", toml::table{});
  }
  wanted["access"].as_table()->insert_or_assign(key, value);

  std::string content =
      WithLineInTable(f.text, "access", key, std::string(key) + " = " + valueToml);
  if (!ParsesTo(content, wanted, f.path.string())) {
    std::ostringstream whole;
    whole << wanted << "\n";
    content = whole.str();
  }
  std::error_code ec;
  std::filesystem::create_directories(f.path.parent_path(), ec);
  if (!ReplaceFile(f.path, content, f.mode)) {
    error = "cannot write " + f.path.string();
    return false;
  }
  return true;
}

}  // namespace

bool StoreAccessCodeHash(std::string_view name, const std::string& hash, std::string& error) {
  return StoreAccessKey(name, hash, "\"" + hash + "\"", error);
}

bool StoreAccessShortcuts(bool on, std::string& error) {
  return StoreAccessKey("shortcuts", on, on ? "true" : "false", error);
}

}  // namespace dp::store
