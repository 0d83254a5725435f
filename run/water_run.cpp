// The water steps' own state for the batch that runs (water_run.h).
#include "run/water_run.h"

namespace dp::run {

namespace {
WaterRun water;
}

WaterRun& ThisRunsWater() { return water; }
void ResetWaterRun() { water = WaterRun{}; }

}  // namespace dp::run
