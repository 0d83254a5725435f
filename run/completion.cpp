// Completion: the end of stage 1 (kStage1Done), the result of a finished batch
// shown and stored (kResult), and the wait until the vessel is taken away
// (kResultStands).
#include <cmath>

#include "app/qxadwb.h"
#include "core/format.h"
#include "core/log.h"
#include "run/batch_records.h"
#include "run/current_batch.h"
#include "run/run_common.h"
#include "run/run_prompt.h"
#include "run/run_steps.h"
#include "run/states.h"
#include "run/water_run.h"
#include "store/settings.h"
#include "store/table_slots.h"
#include "ui/msgbox.h"

namespace dp::run {

namespace {

// Below this net weight the vessel counts as taken off the balance.
constexpr float kVesselRemoved = -50;

bool VesselOn(const app::QXADWb& w) { return Net5(w) >= kVesselRemoved; }

// After the result: the vessel counts as on while balance 5 reads no less
// than it did with the vessel at the result, less the same limit. That is
// what the zero that kResult asks for measures once it is taken on the vessel,
// and it still holds when the vessel was lifted before the zero was taken
// (the zero would then be the empty pan's, and net 0 would pass for a
// vessel).
bool VesselStillOn(const app::QXADWb& w) {
  const WaterRun& water = ThisRunsWater();
  if (!water.resultShown) return VesselOn(w);
  return BalanceSlot(5).latest - water.resultGross >= kVesselRemoved;
}

void ShowResult(app::QXADWb& w, const BatchResult& r, const std::string& date, float transfer) {
  w.Label4(58).SetCaption(Format(r.concentration, "#0.000"));
  w.Label4(59).SetCaption(Format(r.errorPercent, "#0.000") + "%");
  w.Label4(60).SetCaption(date);
  w.Label4(65).SetCaption(Format(Finite(transfer), "#0.00%"));
}

}  // namespace

// Stage 1 done: a 3 s pulse every 10 s until the vessel is lifted, then
// the batch waits in the batch list for its stage 2.
bool EndStage1(app::QXADWb& w, Tick& t) {
  if (VesselOn(w)) {
    if (SecondsFrom(t, w.ZeroWeight[kAlarmClock]) > 10) {
      w.ZeroWeight[kAlarmClock] = t.now;
      AlarmPulse(3);
    }
    return Go(w, t, kStage1Done);
  }
  w.SetBackColor(Color::Palette(8));
  EnterInBatchList(w, t, kKindStage1);
  EndRun(w);
  return true;
}

bool StoreResult(app::QXADWb& w, Tick& t) {
  const auto rec = Batch(w, t);
  w.Label2(2).SetCaption(Tr(Text::ResultOk));
  const BatchResult r = ResultOf(rec.solutionTotal, rec.waterMissing, rec.prepPercent);
  // A batch without a positive total counts as out of tolerance: it made
  // nothing that can be called in tolerance.
  const bool good = InTolerance(r);
  PromptResult(good);
  w.ZeroWeight[kRunMarker] = good ? kGoodMarker : kBadMarker;
  for (int i : {58, 59}) w.Label4(i).SetForeColor(good ? 11 : 12);
  const std::string date = ResultDateText();
  ShowResult(w, r, date, rec.transferRatio);
  if (!StoreSolutionRecord(w, t, r, date))
    ui::MsgBox(Tr(Text::ResultNotStored), ui::MsgButtons::Ok);
  if (ValueOf(w.Text1(1).Text()) == 100 && w.SelectedBottle >= 1) StoreStrengthRecord(w);
  Log().info("batch row {} bottle {}: made {} g of {} g, {}% reached, error {}%",
             app::CurrentBatchRow(w), rec.bottle, r.made, rec.solutionTotal, r.concentration,
             r.errorPercent);
  WaterRun& water = ThisRunsWater();
  water.resultGross = BalanceSlot(5).latest;
  water.resultShown = true;
  w.ZeroPending3k = 5;
  if (w.BottleGridRefresh) {
    w.BottleGridRefresh(w);
  } else {
    Log().error("the bottle grid has no refresh: the recipe entry is not installed");
  }
  w.SetBackColor(Color::Palette(1));
  return Go(w, t, kResultStands);
}

// The result stands: pulses (1 s every 2 s when good, 3 s every 6 s when
// not) until the vessel is lifted; an undiluted batch then enters the
// batch list.
bool WaitForVesselTaken(app::QXADWb& w, Tick& t) {
  // A vessel lifted before its zero was taken ends the batch as any lift
  // does: the zero is not taken on the empty pan for it.
  const bool on = VesselStillOn(w);
  if (on && w.ZeroPending3k > 0) return true;
  if (!on) w.ZeroPending3k = 0;
  const float marker = w.ZeroWeight[kRunMarker];
  if (marker == kBadMarker) {
    const int c = BlinkColour(t, w.ZeroWeight[kAlarmClock], 2.5f, 9, 12);
    for (int i : {37, 56}) w.Label4(i).SetBackColor(c);
  }
  if (on) {
    if (SecondsFrom(t, w.ZeroWeight[kAlarmClock]) > 2 * marker) {
      w.ZeroWeight[kAlarmClock] = t.now;
      AlarmPulse(marker);
    }
    return Go(w, t, kResultStands);
  }
  const auto rec = Batch(w, t);
  if (rec.stockPercent == 100 && FullStrengthMode == 0 && rec.coldPercent + rec.hotPercent > 99)
    EnterInBatchList(w, t, kKindUndiluted);
  w.ZeroWeight[kRunMarker] = kNoMarker;
  EndRun(w);
  return true;
}

}  // namespace dp::run
