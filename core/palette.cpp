// The windows' 16-colour palette and the text form of a colour used in form
// descriptions and screenshots ("12" or "#RRGGBB").
#include <charconv>
#include <cstdio>

#include "core/palette.h"
#include "core/text.h"

namespace dp {

namespace {

constexpr uint32_t kPalette[16] = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
    0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};

}  // namespace

// The mask keeps the index inside the table for every int: 16 gives entry 0 and -1 gives entry 15.
uint32_t PaletteRgb(int index) { return kPalette[index & 15]; }

uint32_t Color::ToRgb() const { return palette_ ? kPalette[v_ & 15] : (v_ & 0xFFFFFF); }

std::string Color::ToText() const {
  if (palette_) return std::to_string(v_ & 15);
  char b[16];
  std::snprintf(b, sizeof b, "#%06X", static_cast<unsigned>(v_ & 0xFFFFFF));
  return b;
}

// The two forms stay distinct: "#FF0000" gives an RGB colour that is not == to palette 12,
// although SameShade holds. ToText writes either form so that it parses back to an equal colour.
std::optional<Color> Color::Parse(std::string_view text) {
  text = TrimBlanks(text);
  if (text.empty()) return std::nullopt;
  if (text.front() == '#') {
    std::string_view hex = text.substr(1);
    // Exactly six digits also means that v stays within 24 bits in the loop below.
    if (hex.size() != 6) return std::nullopt;
    uint32_t v = 0;
    for (char c : hex) {
      int d;
      if (c >= '0' && c <= '9')
        d = c - '0';
      else if (c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
      else
        return std::nullopt;
      v = v * 16 + static_cast<uint32_t>(d);
    }
    return Rgb(static_cast<int>(v >> 16), static_cast<int>((v >> 8) & 255),
               static_cast<int>(v & 255));
  }
  int index = -1;
  auto r = std::from_chars(text.data(), text.data() + text.size(), index);
  // The number must use up the whole text, so "12x" is refused.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  // Palette would wrap 16 round to 0; text input is rejected instead.
  if (index < 0 || index > 15) return std::nullopt;
  return Palette(index);
}

}  // namespace dp
