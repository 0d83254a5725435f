// The status refresh of the main window (Timer1, every 30 ms): run state and
// balances, overload stop, water output countdown, batch stand times and
// their alarm, recognition of a stage-1 vessel put back, and pending tares.
// A tick only touches what changed: the labels skip equal sets.
#include <cmath>

#include "app/batch_slots.h"
#include "app/qxadwb.h"
#include "app/run_states.h"
#include "core/clock.h"
#include "core/format.h"
#include "core/val.h"
#include "plc/table_slots.h"
#include "plc/tables.h"
#include "plc/water_outputs.h"
#include "store/settings.h"
#include "store/table_slots.h"
#include "ui/event_loop.h"
#include "ui/msgbox.h"

namespace dp::app {

void QXADWb::n5600(int16_t b) {
  if (b < 1 || b > 6) return;
  // A settled balance's zero is the mean of its readings since it settled,
  // not one noisy reading (the same reading otherwise).
  ZeroWeight[b] = b >= 5 ? plc::SettledWeight(b) : BalanceSlot(b).latest;
  ui::Control& label = b == 6 ? Label4(48) : Label4(49);
  label.SetCaption(Format(ZeroWeight[b], BalanceFormat[b]));
}

void QXADWb::Timer1_Timer() {
  // Other timers and input run first; the program may end meanwhile.
  ui::EventLoop::Get().DoEvents();
  if (!IsLoaded()) return;
  const float now = TimeOfDay();
  Label4(10).SetCaption(Format(static_cast<int>(RunState), "##0"));
  if (!ShowBalances()) return;
  ShowWaterOutputs(now);
  ShowPromptLine();
  ShowBatchStandTimes(now);
  RecogniseStageOneVessel();
  TakePendingTares();
}

bool QXADWb::ShowBalances() {
  for (int b = 5; b <= 6; ++b) {
    ui::Control& shown = Label2(b - 5);
    const auto bal = BalanceSlot(b);
    // A silent line leaves an old weight in the table: it is not shown as one.
    const bool silent = plc::BalanceSilent(b);
    shown.SetCaption(silent ? Tr(kSilentBalanceText) : Format(bal.latest, BalanceFormat[b]));
    shown.SetBackColor(CInt(bal.state));
    if (bal.latest > BalanceMaxWeight[b]) {
      // Overload: the limit is shown and the run or metering is cancelled.
      ui::MsgBox(Filled(Tr(Text::BalanceOverload),
                        {Format(static_cast<int>(BalanceMaxWeight[b]), "##0.000")}));
      Command1_Click(3);
      if (!IsLoaded()) return false;
    }
    ShowReadErrors(b);
  }
  return true;
}

void QXADWb::ShowReadErrors(int b) {
  // The count under the balance's weight, named; cleared once the PLC link
  // found the balance sound again for a minute.
  ui::Control& label = Label4(b + 37);
  if (BalanceReadErrors[b] > 0)
    label.SetCaption(readErrorsCaption_[b - 5] + " " +
                     Format(static_cast<double>(BalanceReadErrors[b]), "#####0"));
  else if (!label.Caption().empty())
    label.SetCaption("");
}

void QXADWb::ShowWaterOutputs(float now) {
  // Seconds left of outputs 11, 12, 13 while they run.
  for (int ch = kHotWater; ch <= kSmallColdWater; ++ch) {
    ui::Control& left = Label4(ch + 21);
    float start = plc::OutputStartTime(ch);
    const float unconfirmed = plc::UnconfirmedStopSeconds(ch);
    if (start != 0) {
      left.SetCaption(Format(TimedOutputSlot(ch).request - (now - start), "##0.0"));
      left.SetBackColor(12);
    } else if (unconfirmed > 0) {
      // Stopped by the program, but the PLC has not confirmed it: the valve
      // may run on for its last time.
      left.SetCaption(Format(unconfirmed, "##0.0"));
      left.SetBackColor(14);
    } else {
      left.SetCaption("--");
      left.SetBackColor(1);
    }
  }
}

void QXADWb::ShowBatchStandTimes(float now) {
  // Minutes each batch row has stood, and the alarm once it stood too long.
  for (int r = 1; r <= kBatchRows; ++r) {
    const auto batch = BatchSlot(*this, r);
    if (!(batch.listedRow > 0) || !(Val(Label8(r - 1).Caption()) > 0)) continue;
    float elapsed = SecondsSince(now, batch.recordedAt);
    Label10(r - 1).SetCaption(Format(elapsed / 60, "#0.00"));
    const auto stand = StandTimeSlot(*this, r);
    float limit = stand.limit;
    if (limit > 0 && elapsed > limit) {
      float t = SecondsSince(now, stand.lastAlarm);
      if (elapsed < limit + 360 && t > 3) {
        Alarm(1, 1, 0);
        stand.lastAlarm = now;
      }
      Label10(r - 1).SetBackColor(t < 1.5f ? 12 : 9);
    }
  }
}

void QXADWb::RecogniseStageOneVessel() {
  // A stage-1 vessel put back on the 3 kg balance continues its batch: the
  // one row whose recorded weight is within 5 g of the gross reading.
  if (DispenseOptions[3] != 1 || MeteringState(*this) != 0 || RunState != kNoRun ||
      !HasStableReading(5))
    return;
  const float gross = BalanceSlot(5).latest;
  float placed = gross - ZeroWeight[5];
  if (placed < 200) return;
  int matches = 0, matched = 0;
  for (int i = 0; i <= 9; ++i) {
    Label7(i).SetBackColor(0);
    double w = Val(Label11(i).Caption());
    double m = Val(Label10(i).Caption());
    if (w > 0 && m > 1 && std::fabs(gross - w) < 5) {
      Label7(i).SetBackColor(9);
      ++matches;
      matched = i;
    }
  }
  if (matches == 1 && BeginRun(kStage2VesselBack, static_cast<int16_t>(matched + 1)))
    ConfirmRequest = 1;
}

void QXADWb::TakePendingTares() {
  // A pending tare is taken once its balance is stable.
  auto take = [this](int16_t& pending, int label) {
    if (pending <= 0) return;
    Label4(label).SetBackColor(14);
    if (pending > 6 || HasStableReading(pending)) {
      n5600(pending);
      pending = 0;
      Label4(label).SetBackColor(8);
    }
  };
  take(ZeroPending300, 48);
  take(ZeroPending3k, 49);
}

}  // namespace dp::app
