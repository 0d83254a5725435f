// The states of a preparation run by name. The main window's RunState holds
// one of them (the scenario runner, `var` and the batch history see the
// number, so every state keeps its number); the run (run/) moves between
// them, the window's status refresh and cancel command read them. Where the
// batch goes from each state is in the state's step (run/states.h).
//
// A batch ends as made in kStage1Done and kResultStands, once the vessel is
// lifted. Before that only the cancel command ends it, or the run for a
// fault: no 3 kg target (kVesselBalanceZero, kStockPour), a valve without a
// calibration (kStage1Water, kOpenEndedFill, kTimedWater), a top-up job
// aborted in the dose job monitor (kBulkTopUp, kFineTopUp), the operator's
// "No" once a vessel lifted during the water is back, a batch row outside the
// list.
#pragma once

#include <cstdint>

namespace dp {

enum RunStep : int16_t {
  kNoRun = 0,

  // Placing and zeroing.
  kRunStart = 1,           // result displays cleared; the empty dye-box balance zeroed
  kDyeBoxWait = 2,         // the dye box waited for on its zeroed balance, then tared
  kVesselBalanceZero = 3,  // the empty 3 kg balance zeroed
  kVesselWait = 4,         // the vessel waited for, accepted, tared; the batch recorded

  // Bottom water and manual addition of an undiluted stock.
  kBottomWater = 66,          // the cold valve opened for the bottom water's seconds
  kBottomWaterSettling = 67,  // the valve closed and the vessel settled
  kManualAddition = 68,       // an addition by hand, until the operator confirms it

  // Guided pouring.
  kStockPour = 6,   // the stock poured by hand into the vessel
  kDyeBoxPour = 7,  // the weighed dye tipped from the dye box into the vessel

  // Stage 1 of a two-stage batch: its water by valve time.
  kStage1Water = 8,         // the valves opened for stage 1's water
  kStage1WaterRunning = 9,  // the water followed, then booked once the valves closed
  kStage1Done = 10,         // stage 1 made: pulses until the vessel is lifted

  // Water by balance feedback and by valve time.
  kOpenEndedFill = 11,         // the larger share open-ended under the water watch
  kTimedWater = 111,           // the valves opened for the water by time (95 %; learned: all)
  kTimedWaterRunning = 12,     // the timed water followed, then booked
  kStage2OpenEndedFill = 119,  // stage 2's water open-ended under the water watch

  // Stage 2 of a two-stage batch.
  kStage2BalanceZero = 15,  // the empty 3 kg balance zeroed for the vessel's return
  kStage2VesselWait = 17,   // the stage-1 vessel waited for
  kStage2VesselBack = 18,   // the vessel back: the water stage 2 still adds worked out

  // The top-up by dose jobs of the PLC link (slot 5).
  kBulkTopUpPost = 19,  // the bulk job posted (or straight on to the fine one)
  kBulkTopUp = 20,      // the bulk job followed and booked
  kFineTopUpPost = 21,  // the fine job posted (or straight on to the result)
  kFineTopUp = 23,      // the fine job followed and booked

  // Completion.
  kResult = 30,        // the result shown and stored
  kResultStands = 31,  // the result stands until the vessel is taken away
};

// The phases of an open-ended fill (WaterPhase, states kOpenEndedFill and
// kStage2OpenEndedFill).
inline constexpr float kWaterIdle = 0;     // no fill started
inline constexpr float kWaterFilling = 1;  // the valves open, the watch follows the water
inline constexpr float kWaterStopped = 2;  // stopped; a settled reading awaited
inline constexpr float kWaterSettled = 3;  // settled: the water that came is booked

// WaterStopMargin of the settings that fills every water by valve time
// (kTimedWater, then the top-up) instead of under the water watch.
inline constexpr int16_t kWaterByValveTime = 999;

}  // namespace dp
