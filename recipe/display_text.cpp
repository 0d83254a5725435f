// Reading and showing numbers and stored texts on the recipe entry's controls.
#include "recipe/display_text.h"

#include <cmath>

#include "core/format.h"
#include "core/val.h"
#include "store/captions.h"

namespace dp::recipe {

std::string Trimmed(std::string_view text) {
  size_t a = text.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  size_t b = text.find_last_not_of(' ');
  return std::string(text.substr(a, b - a + 1));
}

float SingleOf(std::string_view text) { return static_cast<float>(Val(text)); }

int16_t WholeOf(std::string_view text) { return CInt(Val(text)); }

std::string ShowSingle(float value, std::string_view pattern) {
  if (!std::isfinite(value)) return {};
  return Format(value, pattern);
}

std::string ShowStoredText(std::string_view bytes) {
  bool plain = true;
  for (char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\0') {
      plain = false;
      break;
    }
  }
  if (plain) return std::string(bytes);
  std::string text = DecodeCaptionText(bytes);
  for (char& c : text)
    if (c == '\0') c = ' ';
  return text;
}

}  // namespace dp::recipe
