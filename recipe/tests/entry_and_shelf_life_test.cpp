// The ranges of the recipe entry boxes, and the shelf life shown beside a
// bottle and on the grid.
#include <gtest/gtest.h>

#include "recipe/entry_rules.h"
#include "recipe/shelf_life.h"

namespace dp::recipe {
namespace {

TEST(EntryRanges, Table) {
  struct Case {
    int box;
    const char* text;
    bool outOfRange;
  };
  const Case cases[] = {
      {0, "2000", false},   {0, "2001", true}, {0, "12345", true}, {0, "500", false},
      {0, "", false},       {0, "-5", true},   {0, "1e99", true},  {1, "100.00", false},
      {1, "100.001", true}, {1, "101", true},  {1, "0.5", false},  {2, "1.5", false},
      {2, "100.5", true},   {2, "-1", true},   {3, "80", false},   {3, "-50", true},
      {4, "150", false},    {4, "-1", true},   {5, "-1", false},   {9, "-2", false},
      {8, "123456", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EntryOutOfRange(c.box, c.text), c.outOfRange)
        << "box " << c.box << " '" << c.text << "'";
}

TEST(ShelfLife, BottleDisplay) {
  struct Case {
    float life, elapsed;
    const char* lifeText;
    const char* leftText;
    int colour;
  };
  const Case cases[] = {
      {24, 22, "24", "2", 5},      {24, 30, "24", "-6", 12},
      {24, 500, "24", "-476", 0},  {24, 10, "24", "14", 0},
      {0, 30, "-", "-", 0},        {-5, 30, "-", "-", 0},
      {24, 479, "24", "-455", 12}, {24, 21, "24", "3", 0},
      {24, 21.5f, "24", "3", 5},  // 2.5 h left shows as 3 but is under 3
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.life << " h, " << c.elapsed << " h ago");
    const ShelfLifeShown s = ShelfLifeDisplay(c.life, c.elapsed);
    EXPECT_EQ(s.lifeText, c.lifeText);
    EXPECT_EQ(s.leftText, c.leftText);
    EXPECT_EQ(s.colour, c.colour);
  }
}

TEST(ShelfLife, GridColours) {
  EXPECT_EQ(GridColour(true, 24, 24 + 150), 5);   // 150 h past
  EXPECT_EQ(GridColour(true, 24, 24 + 144), 12);  // exactly 144 h past
  EXPECT_EQ(GridColour(true, 24, 24 + 10), 12);
  EXPECT_EQ(GridColour(true, 24, 10), 15);
  EXPECT_EQ(GridColour(true, 0, 1000), 15);    // no shelf life
  EXPECT_EQ(GridColour(false, 24, 1000), 15);  // not in the catalogue
}

}  // namespace
}  // namespace dp::recipe
