// The prompt line of the main window: one line along its foot that says
// what the station waits for in every state of a run (the run gives the
// text), what the window waits for between runs, and, above everything
// else, that the machine does not answer while a valve may still run on a
// stop the PLC never confirmed. Texts come from caption records of the
// current language where the caption file holds them, else the built-in
// ones (prompt_texts.h).
#include <algorithm>

#include "app/prompt_texts.h"
#include "app/qxadwb.h"
#include "app/run_states.h"
#include "core/format.h"
#include "plc/table_slots.h"
#include "plc/water_outputs.h"

namespace dp::app {

namespace {

// Colours of an ordinary prompt and of a warning.
constexpr int kPromptBack = 0, kPromptFore = 14;
constexpr int kWarningBack = 12, kWarningFore = 15;

float LongestUnconfirmedStop() {
  float left = 0;
  for (int ch = kHotWater; ch <= kSmallColdWater; ++ch)
    left = std::max(left, plc::UnconfirmedStopSeconds(ch));
  return left;
}

}  // namespace

void QXADWb::ShowPromptLine() {
  ui::Control* found = Find("PromptLine");
  if (!found) return;
  ui::Control& line = *found;
  std::string text;
  bool warning = false;
  if (const float left = LongestUnconfirmedStop(); left > 0) {
    text =
        PromptText(Prompt::NotAnswering) + " " + Format(left, "##0") + PromptText(Prompt::Seconds);
    warning = true;
  } else if (RunPrompt) {
    text = RunPrompt(*this);
    warning = !text.empty() && text[0] == '!';
    if (warning) text.erase(0, 1);
  }
  if (text.empty()) text = PromptText(RunState == kNoRun ? Prompt::Idle : Prompt::Running);
  if (line.Caption() != text) line.SetCaption(text);
  line.SetBackColor(warning ? kWarningBack : kPromptBack);
  line.SetForeColor(warning ? kWarningFore : kPromptFore);
}

}  // namespace dp::app
