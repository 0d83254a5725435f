// The states of a preparation run, one function each, and what every step
// of the run timer's tick shares: the inputs read at the start of the tick
// and the way a step leaves its state. The sequencer (sequencer.cpp) calls
// the checks in their fixed order; each group of states lives in a file of
// its own (placing and zeroing, bottom water, stage 2, pouring, water,
// completion).
#pragma once

#include <cstdint>

namespace dp::app {
class QXADWb;
}

namespace dp::run {

// Read once at the start of every tick.
struct Tick {
  float now = 0;             // time of day, seconds
  int16_t base = 0;          // (BatchTable(0) - 1) * 20: the batch record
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
bool Go(app::QXADWb& w, const Tick& t, int16_t state, Leave how = Leave::Restart);
// Seconds since the state clock last restarted (the absolute difference).
float StateElapsed(const app::QXADWb& w, const Tick& t);

// A state's step: runs when RunState is its state and its gate has passed.
// True when the tick ends.
using StateStep = bool (*)(app::QXADWb& w, Tick& t);

// ---- Placing and zeroing (placing.cpp), bottom water and manual addition
//      (bottom_water.cpp), stage 2 (stage2.cpp) --------------------------------
bool State1(app::QXADWb& w, Tick& t);
bool State2(app::QXADWb& w, Tick& t);
bool State3(app::QXADWb& w, Tick& t);
bool State4(app::QXADWb& w, Tick& t);
bool State66(app::QXADWb& w, Tick& t);
bool State67(app::QXADWb& w, Tick& t);
bool State68(app::QXADWb& w, Tick& t);
bool State15(app::QXADWb& w, Tick& t);
bool State17(app::QXADWb& w, Tick& t);
bool State18(app::QXADWb& w, Tick& t);
// Tick step 5, states 66 and 67: blinks Text1(7) and Label4(66).
void BlinkBottomWater(app::QXADWb& w, const Tick& t);

// ---- Guided pouring (pouring.cpp; ladder and progress bar: guidance.cpp) ----
bool State6(app::QXADWb& w, Tick& t);
bool State7(app::QXADWb& w, Tick& t);
// Tick step 4, states 6 and 7: redraws the progress bar in Picture1.
void DrawPourProgress(app::QXADWb& w, const Tick& t);
// The choice after an accepted pour (states 6 and 7) of `poured` grams that
// support a batch of `total` grams: the batch's water need, and the state
// that fills it next. True when the tick ends.
bool ChooseWaterAfterPour(app::QXADWb& w, Tick& t, bool fromDyeBox, float poured, float total);

// ---- Water filling and top-up (water_*.cpp) ---------------------------------
// Tick step 2: while 1 <= WaterPhase <= 2 and more than 3 s since StateTime.
// True when the tick ends.
bool WaterWatch(app::QXADWb& w, Tick& t);
// Tick step 2, first: the vessel watch while water runs (vessel_watch.cpp).
// True when the tick ends (the run is held until the vessel is back).
bool VesselWatch(app::QXADWb& w, Tick& t);
bool State8(app::QXADWb& w, Tick& t);
bool State9(app::QXADWb& w, Tick& t);
bool State11(app::QXADWb& w, Tick& t);
bool State111(app::QXADWb& w, Tick& t);
bool State12(app::QXADWb& w, Tick& t);
bool State119(app::QXADWb& w, Tick& t);
bool State19(app::QXADWb& w, Tick& t);
bool State20(app::QXADWb& w, Tick& t);
bool State21(app::QXADWb& w, Tick& t);
bool State23(app::QXADWb& w, Tick& t);

// ---- Completion (completion.cpp; records: batch_records.cpp) ----------------
bool State10(app::QXADWb& w, Tick& t);
bool State30(app::QXADWb& w, Tick& t);
bool State31(app::QXADWb& w, Tick& t);

}  // namespace dp::run
