// The 16-colour palette of the station's windows, and a colour that can also
// carry a plain RGB value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dp {

class Color {
 public:
  constexpr Color() = default;
  // A palette colour 0..15 (other numbers are reduced modulo 16).
  static constexpr Color Palette(int index) {
    return Color(static_cast<uint32_t>(index & 15), true);
  }
  static constexpr Color Rgb(int r, int g, int b) {
    return Color((static_cast<uint32_t>(r & 255) << 16) | (static_cast<uint32_t>(g & 255) << 8) |
                     static_cast<uint32_t>(b & 255),
                 false);
  }
  constexpr bool IsPalette() const { return palette_; }
  constexpr int Index() const { return palette_ ? static_cast<int>(v_) : -1; }
  uint32_t ToRgb() const;      // 0xRRGGBB
  std::string ToText() const;  // palette number "12" or "#RRGGBB"
  // "12" or "#RRGGBB"; nullopt otherwise.
  static std::optional<Color> Parse(std::string_view text);
  constexpr bool operator==(const Color& o) const { return v_ == o.v_ && palette_ == o.palette_; }
  // Equal as shown on the screen (palette 12 equals #FF0000).
  bool SameShade(const Color& o) const { return ToRgb() == o.ToRgb(); }

 private:
  constexpr Color(uint32_t v, bool palette) : v_(v), palette_(palette) {}
  uint32_t v_ = 0;
  bool palette_ = true;
};

// RGB of palette entry 0..15.
uint32_t PaletteRgb(int index);

}  // namespace dp
