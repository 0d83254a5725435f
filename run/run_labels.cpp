// The main window's labels that act on a run: the forced acceptance of the
// 300 g pour and the start of stage 2 from the batch list.
#include "app/batch_slots.h"
#include "app/qxadwb.h"
#include "app/run_states.h"
#include "core/text.h"
#include "run/run.h"
#include "ui/msgbox.h"

namespace dp::run {

namespace {

using app::kBatchRows;

}  // namespace

void Label4_Click(app::QXADWb& w, int index) {
  if (index != 8) return;
  if (w.RunState == kDyeBoxPour && w.PourOverride == 0) {
    w.Label4(8).SetBackColor(9);
    w.PourOverride = 1;
  }
}

void Label7_Click(app::QXADWb& w, int index) {
  if (index < 0 || index >= kBatchRows || w.DeleteMode > 0) return;
  const int r = index + 1;
  if (w.RunState >= kRunStart || Trimmed(w.Label7(index).Caption()).empty() ||
      Trimmed(w.Label15(index).Caption()) != "2")
    return;
  if (app::BatchSlot(w, r).listedRow != static_cast<float>(r)) {
    ui::MsgBox(Tr(Text::BatchRowMismatch), ui::MsgButtons::Ok);
    return;
  }
  w.Label11.Select(0, kBatchRows - 1, index, 12);
  w.BeginRun(kStage2BalanceZero, static_cast<int16_t>(r));
}

}  // namespace dp::run
