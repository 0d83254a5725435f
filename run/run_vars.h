// What the run keeps of its own between ticks: the state clock, the pour's
// and the water's working figures. Only the run reads and writes them; the
// mailboxes it shares with the main window (RunState, the zero requests,
// ZeroWeight, the batch table, the confirm requests, WaterPhase) stay the
// window's. They are registered under the window's names ("QXADWb.StateTime")
// for the scenario runner and the service dump, as they always were, and go
// back to a new start's values with the window's own members.
#pragma once

#include <cstdint>

namespace dp::run {

struct RunVars {
  float StateTime = 0;              // time of day the state clock restarted
  float BottomWaterWeight = 0;      // net grams of bottom water and manual addition in the vessel
  float BlinkClock = 0;             // when the bottom water's blink period began
  int16_t WaterExtraMargin = 0;     // grams added to the stop margin for equal shares
  int16_t PourColour = 0;           // palette colour of the dye-box pour's guidance
  int16_t StableCount = 0;          // stable ticks after the bottom water
  float WaterStartGross = 0;        // balance 5 when the open-ended fill began
  float ValveIdleTime = 0;          // when the timed valves were last seen running
  float ConcentrationOverride = 0;  // Label4(80) as the vessel was accepted
  int16_t HotOnlyFlag = 0;          // kHotWater: the bulk job runs on the hot valve
  float PlacementWeights[2] = {};   // 0: balance 5's zero, 1: its gross, as the vessel was placed

  // Registers every variable as "QXADWb.<name>".
  void Register();
};

// Every variable of RunVars by name (the scenario runner's and the dump's).
#define RUN_VARS(X)        \
  X(StateTime)             \
  X(BottomWaterWeight)     \
  X(BlinkClock)            \
  X(WaterExtraMargin)      \
  X(PourColour)            \
  X(StableCount)           \
  X(WaterStartGross)       \
  X(ValveIdleTime)         \
  X(ConcentrationOverride) \
  X(HotOnlyFlag)           \
  X(PlacementWeights)

namespace detail {
extern RunVars runVars;
}

// The run's own variables (one run at a time, as one main window).
inline RunVars& Vars() { return detail::runVars; }
// Back to a new start's values.
void ResetRunVars();

}  // namespace dp::run
