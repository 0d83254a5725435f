// Storing the copy window's whole paths in the program's settings file: the
// [copy] table is written anew, every other line of the file (the service
// engineer's keys and comments) stays as it was. A damaged file is never
// overwritten, and the new text is checked by reading it back before it
// replaces the old one.
#include <sys/stat.h>
#include <toml++/toml.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/paths.h"
#include "store/app_settings.h"
#include "store/record_file.h"
#include "store/settings_text.h"

namespace dp::store {

namespace {

// A TOML basic string holding text exactly.
std::string Quoted(std::string_view text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out = "\"";
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c == 0x7F) {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

std::string ListOf(const std::array<std::string, 8>& paths, size_t first) {
  std::string out = "[";
  for (size_t i = first; i < first + 4; ++i) {
    if (i > first) out += ", ";
    out += Quoted(paths[i]);
  }
  return out + "]";
}

bool IsHeader(const std::string& line) {
  size_t i = line.find_first_not_of(" \t");
  return i != std::string::npos && line[i] == '[';
}

bool IsCopyHeader(const std::string& line) {
  std::string t;
  for (char c : line) {
    if (c == '#') break;
    if (c != ' ' && c != '\t' && c != '\r') t += c;
  }
  return t == "[copy]";
}

// The file's text without its [copy] table, with the new one at the end.
std::string EditedText(const std::string& text, const std::array<std::string, 8>& paths) {
  std::vector<std::string> kept;
  std::istringstream in(text);
  bool inCopy = false;
  for (std::string l; std::getline(in, l);) {
    if (IsHeader(l)) inCopy = IsCopyHeader(l);
    if (!inCopy) kept.push_back(l);
  }
  while (!kept.empty() && kept.back().empty()) kept.pop_back();
  std::string out;
  for (const std::string& l : kept) out += l + "\n";
  if (!out.empty()) out += "\n";
  out += "[copy]\n";
  out += "sources = " + ListOf(paths, 0) + "\n";
  out += "targets = " + ListOf(paths, 4) + "\n";
  return out;
}

toml::array ArrayOf(const std::array<std::string, 8>& paths, size_t first) {
  toml::array a;
  for (size_t i = first; i < first + 4; ++i) a.push_back(paths[i]);
  return a;
}

}  // namespace

bool StoreCopyPaths(const std::array<std::string, 8>& paths, std::string& error) {
  auto path = MapPath(kAppSettingsPath);
  if (!path) {
    error = std::string(kAppSettingsPath) + " does not map below the root";
    return false;
  }
  std::string text;
  std::optional<mode_t> mode;
  struct stat st {};
  if (::stat(path->c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
    std::ifstream f(*path, std::ios::binary);
    if (!f) {
      error = "cannot read " + path->string();
      return false;
    }
    std::ostringstream s;
    s << f.rdbuf();
    text = s.str();
  }
  toml::table wanted;
  try {
    wanted = toml::parse(text, path->string());
  } catch (const toml::parse_error& e) {
    error = path->string() + " is damaged (" + std::string(e.description()) +
            "); the paths were not stored there";
    return false;
  }
  if (wanted.contains("copy") && !wanted["copy"].is_table()) {
    error = path->string() + ": \"copy\" is not a table; the paths were not stored there";
    return false;
  }
  toml::table copy;
  copy.insert_or_assign("sources", ArrayOf(paths, 0));
  copy.insert_or_assign("targets", ArrayOf(paths, 4));
  wanted.insert_or_assign("copy", std::move(copy));

  std::string content = EditedText(text, paths);
  if (!ParsesTo(content, wanted, path->string())) {
    // An unusual layout (a [copy.x] table, dotted keys): written whole.
    std::ostringstream whole;
    whole << wanted << "\n";
    content = whole.str();
    if (!ParsesTo(content, wanted, path->string())) {
      error = "the paths cannot be written as TOML (a text that is not UTF-8?)";
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::create_directories(path->parent_path(), ec);
  if (!ReplaceFile(*path, content, mode)) {
    error = "cannot write " + path->string();
    return false;
  }
  LoadAppSettings();
  return true;
}

}  // namespace dp::store
