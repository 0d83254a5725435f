// The recipe calculation's arithmetic, step by step in the station's order.
#include "core/format.h"
#include "core/text.h"
#include "core/val.h"
#include "recipe/weights.h"

namespace dp::recipe {

// Works out the grams for a cup and the texts of the two targets. CalculateWeights goes through
// its rules in order and returns as soon as one settles the result, so moving a rule changes which
// outputs are filled.
float StockWeightOf(float stock, float prep, float capacity) {
  const double ratio = static_cast<double>(stock) / static_cast<double>(prep);
  const double share = 1.0 / ratio;
  return static_cast<float>(share * static_cast<double>(capacity));
}

float WaterWeightOf(float water, float capacity) {
  return static_cast<float>(static_cast<double>(water) / 100.0 * static_cast<double>(capacity));
}

// NaN fails both comparisons and so counts as invalid.
bool IsValidStrengthFactor(float f) { return f >= 0.333f && f <= 3.0f; }

float StrengthFactorOf(std::string_view record) {
  const float f = SingleOf(record.substr(0, 8));
  return IsValidStrengthFactor(f) ? f : 1.0f;
}

WeightTargets CalculateWeights(const WeightInputs& in) {
  WeightTargets out;
  const float capacity = in.capacity;
  const float stock = in.stock;
  float prep = in.prep;
  // Negated comparisons also catch NaN, and they keep a zero out of both divisions in
  // StockWeightOf.
  if (!(stock > 0) || !(prep > 0)) return out;

  // An undiluted stock is prepared to the corrected percent when there is one.
  if (stock == 100.0f && in.corrected > 0) prep = in.corrected;
  out.stockWeight = StockWeightOf(stock, prep, capacity);

  const float water = in.cold + in.hot;
  if (water > 100) {
    out.emptyWaterBoxes = true;
    return out;
  }
  const float waterWeight = WaterWeightOf(water, capacity);

  // The 300 g switch; anything but "1" or "0" takes the installation's default.
  int16_t use = 0;
  const std::string shown = Trimmed(in.use300g);
  if (shown == "1" || shown == "0") {
    use = shown == "1" ? 1 : 0;
  } else {
    use = in.defaultUse300g;
    // The caller is told to replace the shown switch, so display and calculation agree.
    out.setUse300g = true;
    out.use300gCaption = std::string(1, use == 0 ? '0' : '1');
  }

  // For 500 g, 2 % and full water, 10 g goes to the 300 g target and 490 g to the other.
  if (stock == 100.0f && use != 0) {
    const float rest = waterWeight - out.stockWeight;
    out.target300 = ShowSingle(out.stockWeight, "###0.000");
    out.target3k = ShowSingle(rest, "###0.000");
    return out;
  }
  out.target3k = ShowSingle(out.stockWeight, "###0.000");
  // The minimum applies only to stock poured on the 3 kg target; a weight equal to it passes.
  if (in.minimumStock >= 1 && out.stockWeight < static_cast<float>(in.minimumStock)) {
    out.target3k.clear();
    out.emptyWaterBoxes = true;
  }
  return out;
}

}  // namespace dp::recipe
