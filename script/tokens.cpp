// The word splitter of scenario lines.
#include <cctype>

#include "script/tokens.h"

namespace dp::script {

namespace {

// Splits a scenario line in one pass from left to right, each turn of the loop skipping a blank,
// ending at a comment or taking one whole word. Quote is the inverse for text values and must
// escape exactly the two characters that SplitLine unescapes.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A word "#RRGGBB" is a colour, not the start of a comment.
bool IsColourWord(std::string_view line, size_t i) {
  // A colour word needs seven characters, the # and six digits.
  if (i + 7 > line.size()) return false;
  for (size_t k = i + 1; k < i + 7; ++k)
    if (!std::isxdigit(static_cast<unsigned char>(line[k]))) return false;
  return i + 7 == line.size() || IsBlank(line[i + 7]);
}

}  // namespace

bool SplitLine(std::string_view line, std::vector<Token>& out, std::string& error) {
  // After a failure out still holds the words read before the fault.
  out.clear();
  size_t i = 0;
  const size_t n = line.size();
  while (i < n) {
    char c = line[i];
    if (IsBlank(c)) {
      ++i;
      continue;
    }
    if (c == '#' && !IsColourWord(line, i)) break;
    Token t;
    if (c == '"') {
      t.quoted = true;
      ++i;
      bool closed = false;
      while (i < n) {
        char d = line[i];
        if (d == '\\' && i + 1 < n && (line[i + 1] == '"' || line[i + 1] == '\\')) {
          t.text += line[i + 1];
          i += 2;
        } else if (d == '"') {
          closed = true;
          ++i;
          break;
        } else {
          t.text += d;
          ++i;
        }
      }
      if (!closed) {
        error = "text value without its closing quote";
        return false;
      }
      // A comment may follow the closing quote directly; any other character but a blank is
      // refused.
      if (i < n && !IsBlank(line[i]) && line[i] != '#') {
        error = "a quoted text must stand apart from the next word";
        return false;
      }
    } else {
      // The # is taken here because the loop below stops at one.
      if (c == '#') t.text += line[i++];  // a colour word
      while (i < n && !IsBlank(line[i]) && line[i] != '#') {
        if (line[i] == '"') {
          error = "a quote inside a word (put a blank before the text value)";
          return false;
        }
        t.text += line[i++];
      }
    }
    out.push_back(std::move(t));
  }
  return true;
}

std::string Quote(std::string_view text) {
  std::string q = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  q += '"';
  return q;
}

}  // namespace dp::script
