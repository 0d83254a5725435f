// The texts of the prompt line: for each, the caption record that holds it
// in a caption file (records 1601..1622 of each language); where the caption
// file holds no text for it, the built-in text of the shown-text table
// (core/shown_texts.h: English in language 1, Chinese in the others).
#pragma once

#include <cstdint>
#include <string>

namespace dp::app {

enum class Prompt : int16_t {
  Idle,             // no run: choose, enter, start
  Running,          // a run in a state with no prompt of its own
  Zeroing,          // the balances are zeroed
  PlaceVessel,      // put the vessel on the 3 kg balance
  PlaceBoth,        // the dye box on the 300 g balance and the vessel on the 3 kg one
  BottomWater,      // bottom water runs
  ManualAddition,   // add by hand, then confirm
  PourStock,        // pour the stock to its target, then confirm
  PourDyeBox,       // pour from the dye box to its target, then confirm
  WaterRunning,     // the water runs: leave the vessel
  TopUp,            // the top-up runs: leave the vessel
  LiftVessel,       // done: lift the vessel
  LiftStageOne,     // stage 1 done: lift the vessel, it waits in the batch list
  StageTwoVessel,   // stage 2: clear the balance, put the stage-1 vessel back
  StageTwoConfirm,  // stage 2: confirm to add the water
  VesselLifted,     // the vessel was lifted during the water: put it back
  NotAnswering,     // the machine does not answer: water may still run ...
  Seconds,          // ... " s" after the seconds
  Cancelled,        // the last batch was cancelled
  OutOfTolerance,   // the last result is out of tolerance
  WaterShort,       // the water stopped short ... (grams follow)
  Grams,            // " g" after grams
};

// The text in the current language (a caption record when the file holds
// one; read once per language).
std::string PromptText(Prompt p);

// Forgets what was read (the caption files changed).
void ForgetPromptTexts();

}  // namespace dp::app
