// The reasons the dose job refuses a post (status 999), put into words: the
// same checks the job makes before its first decision.
#include <string>

#include "plc/dose_control.h"
#include "plc/post_math.h"
#include "plc/table_slots.h"
#include "plc/tables.h"
#include "store/settings.h"
#include "store/table_slots.h"
#include "store/window_texts.h"

namespace dp::plc {

std::string DoseRejectionText(int s) {
  if (!IsDoseSlot(s)) return Filled(Tr(Text::DoseSlotMissing), {std::to_string(s)});
  const DoseJobFields job = DoseJobSlot(s);
  const int c = IndexOf(job.channel);
  if (!IsTimedOutput(c)) return Filled(Tr(Text::DoseOutputMissing), {std::to_string(c)});
  const int b = IndexOf(job.balance);
  if (!IsBalance(b)) return Filled(Tr(Text::DoseBalanceMissing), {std::to_string(b)});
  const int bottle = IndexOf(job.bottle);
  if (s <= 4 && (bottle < 1 || bottle > 190))
    return Filled(Tr(Text::DoseBottleUncalibrated), {std::to_string(bottle)});
  const ValveFields valve = ValveSlot(c);
  const float seconds = s <= 4 ? BottleCalSeconds[bottle] : valve.calSeconds;
  const float grams = s <= 4 ? BottleCalAmount[bottle] : valve.calGrams;
  if (seconds == 0 || grams == 0) {
    // The table's elements, as `var` names them.
    const auto element = [](const float& field) { return std::to_string(&field - ValveTable); };
    return Filled(Tr(Text::DoseValveUncalibrated),
                  {std::to_string(c), element(valve.calSeconds), element(valve.calGrams)});
  }
  if (job.target == 0) return Tr(Text::DoseTargetZero);
  return {};
}

}  // namespace dp::plc
