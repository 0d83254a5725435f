// The reasons the dose job refuses a post (status 999), put into words: the
// same checks the job makes before its first decision.
#include <string>

#include "plc/dose_control.h"
#include "plc/post_math.h"
#include "plc/tables.h"
#include "store/settings.h"
#include "store/window_texts.h"

namespace dp::plc {

std::string DoseRejectionText(int s) {
  if (s < 1 || s > 5) return Filled(Tr(Text::DoseSlotMissing), {std::to_string(s)});
  const float* J = &DoseJobTable[(s - 1) * 20];
  const int c = IndexOf(J[7]);
  if (c < 1 || c > 13) return Filled(Tr(Text::DoseOutputMissing), {std::to_string(c)});
  const int o = IndexOf((J[16] - 1) * 10);
  if (o < 0 || o > 50)
    return Filled(Tr(Text::DoseBalanceMissing), {std::to_string(IndexOf(J[16]))});
  const int bottle = IndexOf(J[15]);
  if (s <= 4 && (bottle < 1 || bottle > 190))
    return Filled(Tr(Text::DoseBottleUncalibrated), {std::to_string(bottle)});
  const int v = (c - 1) * 6;
  const float seconds = s <= 4 ? BottleCalSeconds[bottle] : ValveTable[v + 1];
  const float grams = s <= 4 ? BottleCalAmount[bottle] : ValveTable[v + 2];
  if (seconds == 0 || grams == 0)
    return Filled(Tr(Text::DoseValveUncalibrated),
                  {std::to_string(c), std::to_string(v + 1), std::to_string(v + 2)});
  if (J[11] == 0) return Tr(Text::DoseTargetZero);
  return {};
}

}  // namespace dp::plc
