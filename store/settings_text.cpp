// Line edits of the settings file's tables.
#include "store/settings_text.h"

#include <regex>
#include <sstream>
#include <vector>

namespace dp::store {

// Edits the settings text as lines instead of rewriting parsed TOML, so comments and layout
// survive. ParsesTo is the counterpart: it parses an edited text and compares it with the wanted
// table as data. The table and key names become part of regular expressions, so they are expected
// to be plain names.
std::string WithLineInTable(const std::string& text, std::string_view table, std::string_view key,
                            const std::string& line) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  const std::regex header("^\\s*\\[\\s*" + std::string(table) + "\\s*\\]\\s*(#.*)?\\r?$");
  static const std::regex anyHeader(R"(^\s*\[)");
  const std::regex keyLine("^\\s*" + std::string(key) + "\\s*=");
  size_t at = lines.size();
  for (size_t i = 0; i < lines.size(); ++i)
    if (std::regex_search(lines[i], header)) {
      at = i;
      break;
    }
  if (at == lines.size()) {
    if (!lines.empty() && !lines.back().empty()) lines.push_back("");
    lines.push_back("[" + std::string(table) + "]");
    lines.push_back(line);
  } else {
    // The search stops at the next header, so a key of the same name in another table stays
    // untouched.
    size_t end = at + 1;
    while (end < lines.size() && !std::regex_search(lines[end], anyHeader)) ++end;
    bool replaced = false;
    for (size_t i = at + 1; i < end && !replaced; ++i)
      if (std::regex_search(lines[i], keyLine)) {
        lines[i] = line;
        replaced = true;
      }
    // Inserting right under the header keeps the line inside this table whatever follows.
    if (!replaced) lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at) + 1, line);
  }
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

bool ParsesTo(const std::string& content, const toml::table& wanted, const std::string& source) {
  try {
    return toml::parse(content, source) == wanted;
  } catch (const toml::parse_error&) {
    return false;
  }
}

}  // namespace dp::store
