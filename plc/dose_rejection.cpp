// The reasons the dose job refuses a post (status 999), put into words: the
// same checks the job makes before its first decision.
#include <string>

#include "plc/dose_control.h"
#include "plc/post_math.h"
#include "plc/tables.h"
#include "store/settings.h"

namespace dp::plc {

std::string DoseRejectionText(int s) {
  if (s < 1 || s > 5) return "dose job slot " + std::to_string(s) + " does not exist";
  const float* J = &DoseJobTable[(s - 1) * 20];
  const int c = IndexOf(J[7]);
  if (c < 1 || c > 13) return "output " + std::to_string(c) + " does not exist";
  const int o = IndexOf((J[16] - 1) * 10);
  if (o < 0 || o > 50) return "balance " + std::to_string(IndexOf(J[16])) + " does not exist";
  const int bottle = IndexOf(J[15]);
  if (s <= 4 && (bottle < 1 || bottle > 190))
    return "bottle " + std::to_string(bottle) + " has no calibration";
  const int v = (c - 1) * 6;
  const float seconds = s <= 4 ? BottleCalSeconds[bottle] : ValveTable[v + 1];
  const float grams = s <= 4 ? BottleCalAmount[bottle] : ValveTable[v + 2];
  if (seconds == 0 || grams == 0)
    return "valve " + std::to_string(c) + " has no calibration (ValveTable " +
           std::to_string(v + 1) + ", " + std::to_string(v + 2) + ")";
  if (J[11] == 0) return "the target is 0 g";
  return {};
}

}  // namespace dp::plc
