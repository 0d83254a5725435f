// The 16-colour palette and the colour text of form descriptions.
#include <gtest/gtest.h>

#include "core/palette.h"

namespace dp {
namespace {

// Each of the 16 entries is checked as 0xRRGGBB and sent through ToText and Parse, which must give
// the same colour back. The palette number survives that trip, not just its shade: entry 12 and
// Rgb(255, 0, 0) look the same but are not equal.
TEST(Palette, EntriesAndText) {
  const uint32_t want[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                             0x808000, 0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF,
                             0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(PaletteRgb(i), want[i]) << i;
    EXPECT_EQ(Color::Palette(i).ToRgb(), want[i]) << i;
    auto back = Color::Parse(Color::Palette(i).ToText());
    ASSERT_TRUE(back) << i;
    EXPECT_EQ(*back, Color::Palette(i));
  }
  // Numbers past 15 wrap round in Palette (17 - 16 = 1), whereas Parse refuses the text "16".
  EXPECT_EQ(Color::Palette(17), Color::Palette(1));
  EXPECT_EQ(Color::Palette(12).ToText(), "12");
  EXPECT_EQ(Color::Rgb(255, 0, 16).ToText(), "#FF0010");
  EXPECT_TRUE(Color::Palette(12).SameShade(Color::Rgb(255, 0, 0)));
  EXPECT_FALSE(Color::Palette(12) == Color::Rgb(255, 0, 0));
}

TEST(Palette, Parse) {
  EXPECT_EQ(Color::Parse("#ff8000"), Color::Rgb(255, 128, 0));
  EXPECT_EQ(Color::Parse(" 7 "), Color::Palette(7));
  // The hex form needs exactly six digits, and nothing may follow a number.
  for (const char* bad : {"", "16", "-1", "1x", "#12345", "#1234567", "#GG0000", "red", "#"})
    EXPECT_FALSE(Color::Parse(bad)) << bad;
}

}  // namespace
}  // namespace dp
