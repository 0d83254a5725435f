// Stage 2 of a two-stage batch: balance 5 zeroed, the stage-1 vessel put
// back, and the water that stage 2 must still add worked out
// (kStage2BalanceZero, kStage2VesselWait, kStage2VesselBack).
#include "app/qxadwb.h"
#include "core/format.h"
#include "core/val.h"
#include "run/current_batch.h"
#include "run/run_common.h"
#include "run/run_steps.h"
#include "run/run_vars.h"
#include "run/states.h"
#include "store/settings.h"
#include "store/table_slots.h"

namespace dp::run {

namespace {

using app::kBatchRows;

// The batch list row the batch occupies, cleared now that stage 2 runs. A
// batch without a listed row (0) has nothing to clear.
void ClearListedRow(app::QXADWb& w, const Tick& t) {
  const auto rec = Batch(w, t);
  const int row = CInt(rec.listedRow);
  if (app::IsBatchRow(row)) {
    for (app::ControlArray* column :
         {&w.Label7, &w.Label8, &w.Label9, &w.Label10, &w.Label11, &w.Label15})
      (*column)(row - 1).SetCaption("");
  }
  rec.listedRow = 0;
  for (int i = 0; i < kBatchRows; ++i) w.Label11(i).SetBackColor(8);
}

}  // namespace

// The empty balance zeroed for the vessel's return.
bool ZeroForStage2(app::QXADWb& w, Tick& t) {
  if (!Stable(5)) return true;
  AwaitFreshReading(5);
  w.ZeroPending3k = 5;
  Vars().ValveIdleTime = t.now;
  return Go(w, t, kStage2VesselWait);
}

// Waits for the stage-1 vessel to come back (over 50 g).
bool WaitForStage1Vessel(app::QXADWb& w, Tick& t) {
  w.SetBackColor(Color::Palette(5));
  if (w.ZeroPending3k > 0) return true;
  const int c = BlinkColour(t, w.ZeroWeight[kAlarmClock], 1, 12, 8);
  w.Label4(38).SetBackColor(c);
  w.Label2(3).SetBackColor(c);
  Vars().PlacementWeights[0] = w.ZeroWeight[5];
  const float net5 = Net5(w);
  ShowWeight(w.Label2(3), net5, 5);
  if (net5 > 50) {
    w.Command1(1).SetEnabled(true);
    w.SetBackColor(Color::Palette(8));
    AwaitFreshReading(5);
    w.ConfirmRequest = 1;
    return Go(w, t, kStage2VesselBack);
  }
  if (net5 < -10) return Go(w, t, kStage2BalanceZero, Leave::Keep);
  if (SecondsFrom(t, w.ZeroWeight[kAlarmClock]) > 2) {
    AlarmPulse(0.3f);
    w.ZeroWeight[kAlarmClock] = t.now;
  }
  return true;
}

// The vessel is back and stable: the water still missing to the final
// gross target, and the state that adds it.
bool WorkOutStage2Water(app::QXADWb& w, Tick& t) {
  if (!Stable(5)) return true;
  const auto rec = Batch(w, t);
  const float net5 = Net5(w);
  ShowWeight(w.Label2(3), net5, 5);
  ShowWeight(w.Label4(40), rec.stage1Gross, 5);
  w.Label2(2).SetCaption(Format(net5 - rec.stage1Gross, "##0.00"));
  if (SecondsFrom(t, w.ZeroWeight[kAlarmClock]) > 4) {
    AlarmPulse(0.1f);
    w.ZeroWeight[kAlarmClock] = t.now;
  }
  if (w.ConfirmRequest != 1) return true;
  w.Command1(1).SetEnabled(false);
  w.Command1(3).SetEnabled(true);
  w.SetBackColor(Color::Palette(0));
  ClearListedRow(w, t);
  rec.waterMissing =
      Finite(rec.stage1FinalGross - (BalanceSlot(5).latest - Vars().PlacementWeights[0]));
  w.Label4(40).SetCaption(Format(rec.waterMissing, "##0.00"));
  if (w.WaterStopMargin == kWaterByValveTime) return Go(w, t, kBulkTopUpPost);
  w.WaterPhase = kWaterIdle;
  w.ZeroPending3k = 5;
  return Go(w, t, rec.waterMissing > t.autoWaterLimit ? kStage2OpenEndedFill : kFineTopUpPost);
}

}  // namespace dp::run
