// The run's rows of the main window's handler table, its own variables
// under the window's names, and the dose job monitor window on the desktop.
#include "app/qxadwb.h"
#include "app/run_states.h"
#include "run/history_feed.h"
#include "run/run.h"
#include "run/run_prompt.h"
#include "run/run_vars.h"
#include "run/w300.h"
#include "run/water_run.h"
#include "ui/form.h"

namespace dp::run {

namespace {

// A run begins: the water steps start afresh, the history gets its row.
void RunBegun(app::QXADWb& w, int16_t state, int16_t row) {
  // A hot-only batch that needed no bulk top-up (its timed water brought
  // it all) or was cancelled before one leaves the flag set; the next
  // batch's bulk job must not take the hot valve for it.
  Vars().HotOnlyFlag = 0;
  ResetWaterRun();
  PromptRunBegun();
  HistoryRunBegun(w, state, row);
}

// A batch that ended without a result of its own leaves no result shown:
// the last batch's figures would pass for this one's.
void ClearResultWithoutOne(app::QXADWb& w, int16_t state) {
  if (state == kStage1Done || ThisRunsWater().resultShown) return;
  for (int i : {58, 59, 60, 65}) w.Label4(i).SetCaption("");
}

// A run ended: the history gets its end, the water steps forget the batch.
void RunEnded(app::QXADWb& w, int16_t state) {
  HistoryRunEnded(w, state);
  ClearResultWithoutOne(w, state);
  PromptRunEnded(state);
  ResetWaterRun();
}

}  // namespace

void Install(app::QXADWb& w) {
  using ui::Event;
  using ui::Function;
  w.Events().Add({
      {"Timer2", Event::Timer, Function(&Timer2_Timer)},
      {"Label4", Event::Click, Function(&Label4_Click)},
  });
  w.RunBegun = &RunBegun;
  w.RunEnded = &RunEnded;
  w.RunPrompt = &PromptForRun;
  Vars().Register();
  w.OwnStateResets.push_back(&ResetRunVars);
  for (const char* column : {"Label5", "Label7", "Label8", "Label9", "Label10", "Label11"})
    w.Events().Add(column, Event::Click, Function(&Label7_Click));
  InstallDoseMonitor();
}

}  // namespace dp::run
