// Trimming, lenient numbers and guarded display of stored singles.
#include <cmath>

#include "core/format.h"
#include "core/text.h"
#include "core/val.h"

namespace dp {

// Both number readers hand their text straight to Val, which skips blanks itself; the trimmers
// return views into the caller's text, which must outlive them.
std::string_view TrimSpaces(std::string_view s) {
  const size_t a = s.find_first_not_of(' ');
  // Text of spaces only ends here, since substr would throw on npos.
  if (a == std::string_view::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

std::string Trimmed(std::string_view text) { return std::string(TrimSpaces(text)); }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

float SingleOf(std::string_view text) { return static_cast<float>(Val(text)); }

// 2.5 gives 2, 3.5 gives 4, and 40000 clamps to 32767.
int16_t WholeOf(std::string_view text) { return CInt(Val(text)); }

std::string ShowSingle(float value, std::string_view pattern) {
  // Infinity shows as empty too, such as the value SingleOf reads from 1e999.
  if (!std::isfinite(value)) return {};
  return Format(value, pattern);
}

}  // namespace dp
