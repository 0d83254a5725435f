// The water steps' own state for the batch that runs (water_run.h).
#include <cmath>

#include "plc/table_slots.h"
#include "plc/valve_learning.h"
#include "plc/water_outputs.h"
#include "run/water_run.h"

namespace dp::run {

namespace {
WaterRun water;
}

// The busy valves are sampled here, so the call has to come before the outputs are stopped.
void WaterStop::Take(float missingNow, float addedNow) {
  pending = true;
  missing = missingNow;
  added = addedNow;
  for (int ch = kHotWater; ch <= kSmallColdWater; ++ch)
    flows[ch] = plc::OutputBusy(ch) ? std::fmax(plc::ValveFor(ch).flow, 0.0f) : 0;
}

// Flows 30 and 10 with 8 g missing and 6 g come since the stop give shares 0.75 and 0.25: the
// valves are taught 6 and 2 g missing, 4.5 and 1.5 g arrived.
void WaterStop::Teach(float addedNow) {
  if (!pending) return;
  pending = false;
  float total = 0;
  for (int ch = kHotWater; ch <= kSmallColdWater; ++ch) total += flows[ch];
  if (!(total > 0)) return;
  for (int ch = kHotWater; ch <= kSmallColdWater; ++ch) {
    const float share = flows[ch] / total;
    if (share > 0) plc::NoteStopError(ch, missing * share, (addedNow - added) * share);
  }
}

WaterRun& ThisRunsWater() { return water; }
void ResetWaterRun() { water = WaterRun{}; }

}  // namespace dp::run
