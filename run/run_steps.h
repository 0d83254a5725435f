// What the placing, pouring and completion steps share beyond the net
// weights: the blink colours, the single alarm pulse, the weight displays,
// the entry boxes read as finite numbers, the two placement limits and the
// hand-over from placing to pouring.
#pragma once

#include <string_view>

#include "run/states.h"

namespace dp::ui {
class Control;
}

namespace dp::run {

// Seconds since the clock value `since` (the absolute difference).
float SecondsFrom(const Tick& t, float since);
// The first colour while less than `threshold` seconds have passed since
// `since`, the second afterwards.
int BlinkColour(const Tick& t, float since, float threshold, int first, int second);
// A single alarm pulse of `seconds` (pattern seconds, seconds, 0), written
// over whatever is pending.
void AlarmPulse(float seconds);
// A caption showing a weight of balance b with its display pattern.
void ShowWeight(ui::Control& c, float grams, int b);
// The lenient value of a text; one that is no finite single reads as 0.
float ValueOf(std::string_view text);
// x, or 0 when x is NaN or infinite (what goes into a table or a record).
float Finite(float x);

// Grams over which the dye box / the vessel counts as placed. A limit of 0
// in the settings becomes 20 g / 200 g and is written back into them.
float DyeBoxLimit();
float VesselLimit();

// Ends the run because the recipe gives it nothing to weigh: the short
// alarm of a missing entry, then the cancel command.
void EndRunForMissingEntry(app::QXADWb& w, const char* what);

// Where the placing steps hand over to pouring (kVesselWait, kBottomWaterSettling and
// kManualAddition).
enum class PourFrom { Vessel, BottomWater, ManualAddition };
// To kDyeBoxPour when the dye box is used, else to kStockPour (keep).
bool ToPouring(app::QXADWb& w, Tick& t, PourFrom from);

}  // namespace dp::run
