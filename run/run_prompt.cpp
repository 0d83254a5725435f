// What the run asks of the operator, for the main window's prompt line:
// one text per group of states, the hold after a lifted vessel, and, once
// a run has ended badly, what went wrong (until the next run begins).
// A text that starts with '!' is shown as a warning.
#include "app/prompt_texts.h"
#include "app/qxadwb.h"
#include "app/run_states.h"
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
  if (s == kNoRun) return lastEnd;
  if (ThisRunsWater().held) return "!" + PromptText(Prompt::VesselLifted);
  if (In(s, {kRunStart, kDyeBoxWait, kVesselBalanceZero})) return PromptText(Prompt::Zeroing);
  if (s == kVesselWait) {
    const bool dyeBox = ValueOf(w.Label4(46).Caption()) > 0;
    return PromptText(dyeBox ? Prompt::PlaceBoth : Prompt::PlaceVessel);
  }
  if (In(s, {kBottomWater, kBottomWaterSettling})) return PromptText(Prompt::BottomWater);
  if (s == kManualAddition) return PromptText(Prompt::ManualAddition);
  if (s == kStockPour) return PromptText(Prompt::PourStock);
  if (s == kDyeBoxPour) return PromptText(Prompt::PourDyeBox);
  if (In(s, {kStage1Water, kStage1WaterRunning, kOpenEndedFill, kTimedWater, kTimedWaterRunning,
             kStage2OpenEndedFill}))
    return PromptText(Prompt::WaterRunning);
  if (In(s, {kBulkTopUpPost, kBulkTopUp, kFineTopUpPost, kFineTopUp}))
    return PromptText(Prompt::TopUp);
  if (s == kStage1Done) return PromptText(Prompt::LiftStageOne);
  if (In(s, {kResult, kResultStands})) {
    if (!lastEnd.empty()) return lastEnd + "  " + PromptText(Prompt::LiftVessel);
    return PromptText(Prompt::LiftVessel);
  }
  if (In(s, {kStage2BalanceZero, kStage2VesselWait})) return PromptText(Prompt::StageTwoVessel);
  if (s == kStage2VesselBack) return PromptText(Prompt::StageTwoConfirm);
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
  if (state < kResult && state != kStage1Done) lastEnd = "!" + PromptText(Prompt::Cancelled);
}

}  // namespace dp::run
