// Reading and showing numbers and stored texts on the recipe entry's controls.
#include "recipe/display_text.h"

#include <cmath>

#include "core/format.h"
#include "core/val.h"
#include "store/binary_fields.h"
#include "store/captions.h"

namespace dp::recipe {

// Turns control text into numbers and stored values into display text; both parsers go through
// Val, and WholeOf then narrows with CInt.
std::string Trimmed(std::string_view text) { return std::string(store::TrimSpaces(text)); }

float SingleOf(std::string_view text) { return static_cast<float>(Val(text)); }

int16_t WholeOf(std::string_view text) { return CInt(Val(text)); }

std::string ShowSingle(float value, std::string_view pattern) {
  if (!std::isfinite(value)) return {};
  return Format(value, pattern);
}

std::string ShowStoredText(std::string_view bytes) {
  bool plain = true;
  for (char c : bytes) {
    // A single NUL or byte from 0x80 up sends the whole text through the decoder.
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\0') {
      plain = false;
      break;
    }
  }
  if (plain) return std::string(bytes);
  std::string text = DecodeCaptionText(bytes);
  // NULs that survive decoding become spaces, so they show as blanks.
  for (char& c : text)
    if (c == '\0') c = ' ';
  return text;
}

}  // namespace dp::recipe
