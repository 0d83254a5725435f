// The recipe calculation's arithmetic: stock and water weights, the two
// targets with the 300 g switch and the 3 kg minimum, and the strength factor.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "recipe/weights.h"

namespace dp::recipe {
namespace {

// Checks the recipe arithmetic from its single formulas up to the complete calculation. The tables
// run known inputs through StockWeightOf, WaterWeightOf and StrengthFactorOf, then whole recipes
// through CalculateWeights, whose target captions are compared as text. Weights from the single
// formulas are compared exactly, because a result one rounding step away already counts as a
// failure there. The recipe tables start from the Recipe helper and change only the inputs under
// test.
TEST(StockWeight, UnroundedIntermediatesRoundedOnceAtTheEnd) {
  struct Case {
    float stock, prep, capacity, expected;
  };
  const Case cases[] = {
      {10, 2, 500, 100},
      {100, 2, 500, 10},
      {3, 1, 300, 100},
      {100, 2.4f, 500, 12},
      // Rounding every step to single would give 5.9999995 and 4.0000005.
      {15, 0.9f, 100, 6},
      {7.5f, 0.3f, 100, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StockWeightOf(c.stock, c.prep, c.capacity), c.expected)
        << c.stock << " / " << c.prep << " x " << c.capacity;
  }
  // A case where the single-precision steps and the one rounding differ.
  volatile float stock = 15, prep = 0.9f, capacity = 100;
  // Each volatile store forces the step down to single precision, so no wider intermediate can
  // survive and hide the difference this check depends on.
  volatile float q = stock / prep;
  volatile float r = 1.0f / q;
  volatile float stepwise = r * capacity;
  EXPECT_NE(static_cast<float>(stepwise), StockWeightOf(15, 0.9f, 100));
}

TEST(WaterWeight, PercentOfTheCup) {
  EXPECT_EQ(WaterWeightOf(100, 500), 500.0f);
  // 0.95 has no exact binary form; the one rounding to single still gives exactly 285.
  EXPECT_EQ(WaterWeightOf(95, 300), 285.0f);
  EXPECT_EQ(WaterWeightOf(0, 500), 0.0f);
}

TEST(StrengthFactor, ValidRangeElseOne) {
  struct Case {
    const char* record;
    float factor;
  };
  // The second and third rows sit on the two ends of the range and must be accepted. Rejected
  // values fall back to 1 and are not clamped: 3.5 gives 1, not 3.
  const Case cases[] = {
      {"001.2000  ", 1.2f},
      {"000.3330  ", 0.333f},
      {"003.0000  ", 3.0f},
      {"000.2000  ", 1.0f},
      {"003.5000  ", 1.0f},
      {"          ", 1.0f},
      {"", 1.0f},
      {"abc       ", 1.0f},
      {"-01.0000  ", 1.0f},
      // Only characters 1..8 hold the factor.
      {"001.5000 9", 1.5f},
  };
  for (const Case& c : cases) EXPECT_EQ(StrengthFactorOf(c.record), c.factor) << c.record;
  // Every ordered comparison with NaN is false, so a range test written as two comparisons joined
  // by "and" rejects it.
  EXPECT_FALSE(IsValidStrengthFactor(std::nanf("")));
  // Only a few single-precision steps below 0.333f, so a tolerant comparison would wrongly accept
  // it.
  EXPECT_FALSE(IsValidStrengthFactor(0.3329999f));
}

WeightInputs Recipe(float capacity, float stock, float prep, float cold, float hot,
                    std::string use300g = "0") {
  // Inputs not set here keep their defaults: no corrected percent, no minimum stock, and a default
  // of 0 for the 300 g switch.
  WeightInputs in;
  in.capacity = capacity;
  in.stock = stock;
  in.prep = prep;
  in.cold = cold;
  in.hot = hot;
  in.use300g = std::move(use300g);
  return in;
}

TEST(WeightTargets, TableOfRecipes) {
  struct Case {
    const char* what;
    WeightInputs in;
    float stockWeight;
    const char* target300;
    const char* target3k;
    bool emptyWater;
  };
  // Correction replaces 2 % by 2.4 %: 2.4 / 100 x 500 = 12 g of stock, leaving 500 - 12 = 488 g
  // for the 3 kg target.
  WeightInputs corrected = Recipe(500, 100, 2, 80, 20, "1");
  corrected.corrected = 2.4f;
  WeightInputs minimum = Recipe(320, 10, 0.1f, 50, 50);
  minimum.minimumStock = 5;  // a stock weight of 3.2 g is below it
  // Copied from the case above so that the limit is the only difference: the same 3.2 g must now
  // be shown.
  WeightInputs noLimit = minimum;
  noLimit.minimumStock = 0;
  WeightInputs minimumOne = Recipe(500, 10, 0.01f, 50, 50);
  minimumOne.minimumStock = 1;  // the smallest limit there is: 0.5 g is below it
  WeightInputs atMinimum = Recipe(500, 10, 0.1f, 50, 50);
  atMinimum.minimumStock = 5;  // a stock weight of 5 g is just enough
  // 2 / 10 x 500 = 100 g; had the 4 % been used, the weight would be 200 g.
  WeightInputs correctedIgnored = Recipe(500, 10, 2, 50, 50);
  correctedIgnored.corrected = 4;  // only an undiluted stock is corrected
  // An empty 3 kg target and "---" are different outcomes: the minimum rule clears the text, while
  // the early exits leave the default. The water row adds up to 110 % yet still expects 100 g,
  // since the stock weight is worked out before the water is checked. An empty cup is no early
  // exit and shows "0.000".
  const Case cases[] = {
      {"diluted stock", Recipe(500, 10, 2, 50, 50), 100, "---", "100.000", false},
      {"undiluted on 300 g", Recipe(500, 100, 2, 80, 20, "1"), 10, "10.000", "490.000", false},
      {"undiluted, switch off", Recipe(500, 100, 2, 80, 20, "0"), 10, "---", "10.000", false},
      {"strength 1.2", corrected, 12, "12.000", "488.000", false},
      {"water above 100 %", Recipe(500, 10, 2, 70, 40), 100, "---", "---", true},
      {"capacity 300, stock 3, prep 1", Recipe(300, 3, 1, 50, 50), 100, "---", "100.000", false},
      {"below the 3 kg minimum", minimum, 3.2f, "---", "", true},
      {"no minimum", noLimit, 3.2f, "---", "3.200", false},
      {"below a minimum of 1 g", minimumOne, 0.5f, "---", "", true},
      {"exactly at the minimum", atMinimum, 5, "---", "5.000", false},
      {"corrected percent ignored", correctedIgnored, 100, "---", "100.000", false},
      {"no stock", Recipe(500, 0, 2, 50, 50), 0, "---", "---", false},
      {"no preparation", Recipe(500, 10, 0, 50, 50), 0, "---", "---", false},
      {"negative stock", Recipe(500, -10, 2, 50, 50), 0, "---", "---", false},
      {"empty cup", Recipe(0, 10, 2, 50, 50), 0, "---", "0.000", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const WeightTargets t = CalculateWeights(c.in);
    // The weight may differ by a few rounding steps here; exactness is left to the StockWeight
    // test.
    EXPECT_FLOAT_EQ(t.stockWeight, c.stockWeight);
    EXPECT_EQ(t.target300, c.target300);
    EXPECT_EQ(t.target3k, c.target3k);
    EXPECT_EQ(t.emptyWaterBoxes, c.emptyWater);
  }
}

TEST(WeightTargets, SwitchOtherThanZeroOrOneTakesTheDefault) {
  struct Case {
    const char* shown;
    int16_t defaultUse;
    bool replaced;
    const char* caption;
    const char* target300;
  };
  // A default of 2 counts as on and is shown as "1". The padded " 1 " is accepted after trimming,
  // so no replacement caption is expected.
  const Case cases[] = {
      {"-", 1, true, "1", "10.000"},   {"-", 0, true, "0", "---"}, {" ", 2, true, "1", "10.000"},
      {" 1 ", 0, false, "", "10.000"}, {"0", 1, false, "", "---"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // With undiluted stock the 300 g target reveals the switch: 2 / 100 x 500 = "10.000" when on,
    // "---" when off.
    WeightInputs in = Recipe(500, 100, 2, 80, 20, c.shown);
    in.defaultUse300g = c.defaultUse;
    const WeightTargets t = CalculateWeights(in);
    EXPECT_EQ(t.setUse300g, c.replaced);
    EXPECT_EQ(t.use300gCaption, c.caption);
    EXPECT_EQ(t.target300, c.target300);
  }
}

}  // namespace
}  // namespace dp::recipe
