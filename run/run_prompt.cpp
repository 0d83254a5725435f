// What the run asks of the operator, for the main window's prompt line:
// one text per group of states, the hold after a lifted vessel, and, once
// a run has ended badly, what went wrong (until the next run begins).
// A text that starts with '!' is shown as a warning.
#include "app/prompt_texts.h"
#include "app/qxadwb.h"
#include "core/format.h"
#include "run/run_prompt.h"
#include "run/run_steps.h"
#include "run/water_run.h"

namespace dp::run {

namespace {

using app::Prompt;
using app::PromptText;

std::string lastEnd;  // how the last run ended badly ("" when it did not)

bool In(int16_t state, std::initializer_list<int16_t> states) {
  for (int16_t s : states)
    if (state == s) return true;
  return false;
}

}  // namespace

std::string PromptForRun(const app::QXADWb& w) {
  const int16_t s = w.RunState;
  if (s == 0) return lastEnd;
  if (ThisRunsWater().held) return "!" + PromptText(Prompt::VesselLifted);
  if (In(s, {1, 2, 3})) return PromptText(Prompt::Zeroing);
  if (s == 4) {
    const bool dyeBox = ValueOf(w.Label4(46).Caption()) > 0;
    return PromptText(dyeBox ? Prompt::PlaceBoth : Prompt::PlaceVessel);
  }
  if (In(s, {66, 67})) return PromptText(Prompt::BottomWater);
  if (s == 68) return PromptText(Prompt::ManualAddition);
  if (s == 6) return PromptText(Prompt::PourStock);
  if (s == 7) return PromptText(Prompt::PourDyeBox);
  if (In(s, {8, 9, 11, 111, 12, 119})) return PromptText(Prompt::WaterRunning);
  if (In(s, {19, 20, 21, 23})) return PromptText(Prompt::TopUp);
  if (s == 10) return PromptText(Prompt::LiftStageOne);
  if (In(s, {30, 31})) {
    if (!lastEnd.empty()) return lastEnd + "  " + PromptText(Prompt::LiftVessel);
    return PromptText(Prompt::LiftVessel);
  }
  if (In(s, {15, 17})) return PromptText(Prompt::StageTwoVessel);
  if (s == 18) return PromptText(Prompt::StageTwoConfirm);
  return "";
}

void PromptRunBegun() { lastEnd.clear(); }

void PromptWaterShort(float missing) {
  lastEnd = "!" + PromptText(Prompt::WaterShort) + " " + Format(missing, "##0.00") +
            PromptText(Prompt::Grams);
}

void PromptResult(bool inTolerance) {
  if (!inTolerance && lastEnd.empty()) lastEnd = "!" + PromptText(Prompt::OutOfTolerance);
}

void PromptRunEnded(int16_t state) {
  if (!lastEnd.empty()) return;  // the water stopped short, the result was out: that stays
  if (state < 30 && state != 10) lastEnd = "!" + PromptText(Prompt::Cancelled);
}

}  // namespace dp::run
