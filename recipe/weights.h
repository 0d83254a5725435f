// The arithmetic of the recipe calculation, free of the window: the grams of
// stock and water for a cup, the two targets the run pours to, and the
// strength factor of an undiluted stock. Every operand is a single, as the
// entries are read; the stock weight follows the station's order of
// evaluation exactly, so the targets shown and the run agree to the bit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dp::recipe {

// Grams of stock for a cup: (1 / (stock / prep)) * capacity, evaluated in
// this order with the intermediate results kept unrounded (double, as the
// station PC's floating-point unit keeps them) and only the result rounded
// to single precision.
float StockWeightOf(float stock, float prep, float capacity);

// Grams of water for a cup: water / 100 * capacity, rounded once to single.
float WaterWeightOf(float water, float capacity);

// A strength factor counts when it lies in 0.333 .. 3 (single precision,
// both ends included).
bool IsValidStrengthFactor(float f);
// The factor stored in a strength record (characters 1..8), 1 when it is
// missing, empty or not valid.
float StrengthFactorOf(std::string_view record);

// What the weight calculation reads.
struct WeightInputs {
  float capacity = 0;          // Text1(0)
  float stock = 0;             // Text1(1)
  float prep = 0;              // Text1(2)
  float corrected = 0;         // Label4(80): corrected preparation percent
  float cold = 0;              // Text1(3)
  float hot = 0;               // Text1(4)
  std::string use300g;         // Label4(68), as shown
  int16_t defaultUse300g = 0;  // DispenseOptions[7]
  int16_t minimumStock = 0;    // DispenseOptions[9]: below 1 = no limit
};

// What it shows.
struct WeightTargets {
  float stockWeight = 0;          // StockWeight (kept also when the targets stay "---")
  std::string target300 = "---";  // Label4(46)
  std::string target3k = "---";   // Label4(47)
  bool emptyWaterBoxes = false;   // Text1(3) and Text1(4) are emptied
  bool setUse300g = false;        // Label4(68) takes use300gCaption
  std::string use300gCaption;
};

WeightTargets CalculateWeights(const WeightInputs& in);

}  // namespace dp::recipe
