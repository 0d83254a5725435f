// Line edits of the settings file's tables.
#include <sstream>
#include <vector>

#include "store/settings_text.h"

namespace dp::store {

namespace {

// What a TOML line may have around its parts (the blanks of a line, and the
// line end characters a line read from a Windows file keeps).
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

size_t SkipBlanks(std::string_view s, size_t i) {
  while (i < s.size() && IsBlank(s[i])) ++i;
  return i;
}

// Whether s continues with word at i; i moves past it when it does.
bool Takes(std::string_view s, size_t& i, std::string_view word) {
  if (s.compare(i, word.size(), word) != 0) return false;
  i += word.size();
  return true;
}

// "[table]" with blanks anywhere around its parts and an optional comment.
bool IsHeaderOf(std::string_view line, std::string_view table) {
  size_t i = SkipBlanks(line, 0);
  if (!Takes(line, i, "[")) return false;
  i = SkipBlanks(line, i);
  if (!Takes(line, i, table)) return false;
  i = SkipBlanks(line, i);
  if (!Takes(line, i, "]")) return false;
  i = SkipBlanks(line, i);
  return i == line.size() || line[i] == '#';
}

// Any table header (or anything else that opens with "[").
bool IsAnyHeader(std::string_view line) {
  size_t i = SkipBlanks(line, 0);
  return i < line.size() && line[i] == '[';
}

// "key =" at the start of the line, blanks around the key.
bool IsKeyLine(std::string_view line, std::string_view key) {
  size_t i = SkipBlanks(line, 0);
  if (!Takes(line, i, key)) return false;
  i = SkipBlanks(line, i);
  return i < line.size() && line[i] == '=';
}

}  // namespace

std::string WithLineInTable(const std::string& text, std::string_view table, std::string_view key,
                            const std::string& line) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  size_t at = lines.size();
  for (size_t i = 0; i < lines.size(); ++i)
    if (IsHeaderOf(lines[i], table)) {
      at = i;
      break;
    }
  if (at == lines.size()) {
    if (!lines.empty() && !lines.back().empty()) lines.push_back("");
    lines.push_back("[" + std::string(table) + "]");
    lines.push_back(line);
  } else {
    size_t end = at + 1;
    while (end < lines.size() && !IsAnyHeader(lines[end])) ++end;
    bool replaced = false;
    for (size_t i = at + 1; i < end && !replaced; ++i)
      if (IsKeyLine(lines[i], key)) {
        lines[i] = line;
        replaced = true;
      }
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
