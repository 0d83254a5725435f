// The states of a preparation run, one function each, and what every step
// of the run timer's tick shares: the inputs read at the start of the tick
// and the way a step leaves its state. The sequencer (sequencer.cpp) calls
// the checks in their fixed order; each group of states lives in a file of
// its own (placing and zeroing, bottom water, stage 2, pouring, water,
// completion).
#pragma once

#include <cstdint>

#include "app/run_states.h"

namespace dp::app {
class QXADWb;
}

namespace dp::run {

// Read once at the start of every tick.
struct Tick {
  float now = 0;             // time of day, seconds
  int16_t row = 0;           // BatchTable(0): the row of the batch record
  float target300 = 0;       // Label4(46): grams to take from the dye box
  float target3k = 0;        // Label4(47): grams of stock to pour
  float hotRate = 0;         // grams per second of valve 11 (0 when not calibrated)
  float coldRate = 0;        // grams per second of valve 12 (0 when not calibrated)
  float autoWaterLimit = 0;  // Text1(8), grams
};

// How a step leaves its state.
enum class Leave {
  Restart,  // the state clock restarts (StateTime = now); the tick ends
  Keep,     // StateTime keeps its value; the tick ends
  GoOn,     // StateTime keeps its value; the later checks run in this tick
};

// Moves the run to state; true when the tick ends there. Every state
// change of the run goes through here.
bool Go(app::QXADWb& w, const Tick& t, RunStep state, Leave how = Leave::Restart);
// Seconds since the state clock last restarted (the absolute difference).
float StateElapsed(const Tick& t);

// A state's step: runs when RunState is its state and its gate has passed.
// True when the tick ends. Each step is named for what it does; the comment
// beside it names its state (app/run_states.h).
using StateStep = bool (*)(app::QXADWb& w, Tick& t);

// ---- Placing and zeroing (placing.cpp), bottom water and manual addition
//      (bottom_water.cpp), stage 2 (stage2.cpp) --------------------------------
bool StartRun(app::QXADWb& w, Tick& t);             // kRunStart
bool WaitForDyeBox(app::QXADWb& w, Tick& t);        // kDyeBoxWait
bool ZeroVesselBalance(app::QXADWb& w, Tick& t);    // kVesselBalanceZero
bool WaitForVessel(app::QXADWb& w, Tick& t);        // kVesselWait
bool RunBottomWater(app::QXADWb& w, Tick& t);       // kBottomWater
bool SettleBottomWater(app::QXADWb& w, Tick& t);    // kBottomWaterSettling
bool TakeManualAddition(app::QXADWb& w, Tick& t);   // kManualAddition
bool ZeroForStage2(app::QXADWb& w, Tick& t);        // kStage2BalanceZero
bool WaitForStage1Vessel(app::QXADWb& w, Tick& t);  // kStage2VesselWait
bool WorkOutStage2Water(app::QXADWb& w, Tick& t);   // kStage2VesselBack
// Tick step 5, kBottomWater and kBottomWaterSettling: blinks Text1(7) and Label4(66).
void BlinkBottomWater(app::QXADWb& w, const Tick& t);

// ---- Guided pouring (pouring.cpp; ladder and progress bar: guidance.cpp) ----
bool GuideStockPour(app::QXADWb& w, Tick& t);   // kStockPour
bool GuideDyeBoxPour(app::QXADWb& w, Tick& t);  // kDyeBoxPour
// Tick step 4, kStockPour and kDyeBoxPour: redraws the progress bar in Picture1.
void DrawPourProgress(app::QXADWb& w, const Tick& t);
// The choice after an accepted pour (kStockPour, kDyeBoxPour) of `poured` grams that
// support a batch of `total` grams: the batch's water need, and the state
// that fills it next. True when the tick ends.
bool ChooseWaterAfterPour(app::QXADWb& w, Tick& t, bool fromDyeBox, float poured, float total);

// ---- Water filling and top-up (water_*.cpp) ---------------------------------
// Tick step 2: while the fill is kWaterFilling or kWaterStopped and more than 3 s since StateTime.
// True when the tick ends.
bool WaterWatch(app::QXADWb& w, Tick& t);
// Tick step 2, first: the vessel watch while water runs (vessel_watch.cpp).
// True when the tick ends (the run is held until the vessel is back).
bool VesselWatch(app::QXADWb& w, Tick& t);
bool StartStage1Water(app::QXADWb& w, Tick& t);     // kStage1Water
bool BookStage1Water(app::QXADWb& w, Tick& t);      // kStage1WaterRunning
bool FillOpenEnded(app::QXADWb& w, Tick& t);        // kOpenEndedFill
bool StartTimedWater(app::QXADWb& w, Tick& t);      // kTimedWater
bool BookTimedWater(app::QXADWb& w, Tick& t);       // kTimedWaterRunning
bool FillStage2OpenEnded(app::QXADWb& w, Tick& t);  // kStage2OpenEndedFill
bool PostBulkTopUp(app::QXADWb& w, Tick& t);        // kBulkTopUpPost
bool FollowBulkTopUp(app::QXADWb& w, Tick& t);      // kBulkTopUp
bool PostFineTopUp(app::QXADWb& w, Tick& t);        // kFineTopUpPost
bool FollowFineTopUp(app::QXADWb& w, Tick& t);      // kFineTopUp

// ---- Completion (completion.cpp; records: batch_records.cpp) ----------------
bool EndStage1(app::QXADWb& w, Tick& t);           // kStage1Done
bool StoreResult(app::QXADWb& w, Tick& t);         // kResult
bool WaitForVesselTaken(app::QXADWb& w, Tick& t);  // kResultStands

}  // namespace dp::run
