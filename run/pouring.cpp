// Guided pouring: the stock poured by hand into the vessel (kStockPour) or the
// weighed dye tipped from the dye box into it (kDyeBoxPour), with the window's
// colour and the alarm telling how near the target the pour is, accepted by
// the confirm button, after a stable spell, or by force; then the choice of
// how the water goes in.
#include <cmath>

#include "app/qxadwb.h"
#include "core/format.h"
#include "core/text.h"
#include "plc/table_slots.h"
#include "plc/tables.h"
#include "run/current_batch.h"
#include "run/guidance.h"
#include "run/run_common.h"
#include "run/run_steps.h"
#include "run/run_vars.h"
#include "run/states.h"
#include "store/settings.h"

namespace dp::run {

namespace {

// Seconds of a stable spell after which kStockPour starts counting again.
constexpr float kAutoConfirmRestart = 30;
// Seconds both balances must be stable before a reached dye-box pour is
// accepted by itself.
constexpr float kDyeBoxHold = 5;
constexpr float kTransferCheckLimit = 1.2f;
constexpr float kDyeRatioMax = 1.05f;

bool AlarmFree() { return SignalSlot(kAlarmChannel).duration < 0; }

}  // namespace

bool GuideStockPour(app::QXADWb& w, Tick& t) {
  if (!(t.target3k > 0)) {
    EndRunForMissingEntry(w, "the 3 kg target");
    return true;
  }
  if (w.ZeroPending3k > 0) return true;
  w.Label4(45).SetBackColor(7);
  w.Command1(1).SetEnabled(true);
  w.Command1(1).SetFocus();
  w.Label2(3).SetForeColor(0);
  w.Label2(3).SetBackColor(11);
  const PourLimits limits = ReadPourLimits();
  const auto rec = Batch(w, t);
  float poured = Net5(w);
  const float ratio = poured / t.target3k;
  float total = ratio * rec.capacity;
  ShowWeight(w.Label2(3), t.target3k - poured, 5);
  w.Label4(45).SetCaption(Format(ratio, "##0.0%"));

  float held = 0;
  Guidance g;  // colour 0, no alarm
  if (w.AutoConfirm[0] == 1) {
    if (!Stable(5)) {
      w.AutoConfirm[2] = 0;
    } else if (w.AutoConfirm[2] == 0) {
      w.AutoConfirm[2] = t.now;
    }
    w.AutoConfirm[1] = poured;
    held = SecondsFrom(t, w.AutoConfirm[2]);
    if (held > kAutoConfirmRestart || ratio < limits.band) {
      held = 0;
      w.AutoConfirm[2] = 0;
    }
    w.Label2(2).SetCaption(Format(w.AutoConfirmSeconds - held, "#0.0"));
    if (held > 1) {
      g.colour = 14;
      if (AlarmFree()) g = {14, 2, 8};
    }
  }
  if (held < 0.5f) g = GuidanceFor(ratio);
  SendGuidance(g);
  w.SetBackColor(Color::Palette(g.colour));
  ShowWeight(w.Label4(40), total, 5);
  if (!Stable(5)) return true;
  if (w.AutoConfirm[0] == 1 && w.AutoConfirm[2] > 0 && held > w.AutoConfirmSeconds)
    w.ConfirmRequest = 1;
  if (w.ConfirmRequest != 1) return true;
  // Nothing in the vessel on the balance (it was lifted off, or nothing is
  // poured yet): there is no pour to accept, and a batch scaled to it would
  // be negative. The confirm button is offered again.
  if (!(poured > 0)) {
    w.ConfirmRequest = 0;
    return true;
  }

  // The pour is booked from the mean of the settled readings, not one noisy
  // reading; the batch is scaled to it.
  const float settledPour = plc::SettledWeight(5) - w.ZeroWeight[5];
  if (poured > 0 && std::fabs(settledPour - poured) < 1) {
    total = total * (settledPour / poured);
    poured = settledPour;
  }
  w.Command1(1).SetEnabled(false);
  w.Command1(3).SetEnabled(true);
  w.SetBackColor(Color::Palette(0));
  ShowWeight(w.Label4(47), poured, 6);
  w.Label2(2).SetForeColor(15);
  w.Label2(2).SetBackColor(0);
  rec.stockPoured = poured;
  return ChooseWaterAfterPour(w, t, false, poured, total);
}

bool GuideDyeBoxPour(app::QXADWb& w, Tick& t) {
  if (!(t.target300 > 0)) return Go(w, t, kBulkTopUp, Leave::Keep);
  if (w.ZeroPending300 > 0 || w.ZeroPending3k > 0) return true;
  w.Command1(1).SetEnabled(true);
  w.Command1(1).SetFocus();
  for (int i : {2, 3}) {
    w.Label2(i).SetForeColor(0);
    w.Label2(i).SetBackColor(11);
  }
  const PourLimits limits = ReadPourLimits();
  const auto rec = Batch(w, t);
  const float taken = TakenFromDyeBox(w);
  const float received = Net5(w);
  const float ratio = received / t.target300;
  const float dyeRatio = taken / t.target300;
  ShowWeight(w.Label2(3), t.target300 - received, 5);

  // What reached the vessel of what left the box; with far more taken
  // than the target the box's loss is no measure, and the target is used.
  float transfer = 0;
  bool transferValid = false;
  if (received > 0 && taken > 0) {
    if (dyeRatio < kTransferCheckLimit) {
      transferValid = true;
      transfer = received / taken;
      rec.transferRatio = transfer;
    } else {
      transfer = received / t.target300;
    }
  }
  w.Label4(45).SetCaption(Format(transfer, "##0.0%"));
  w.Label4(43).SetCaption(Format(ratio, "##0.00%"));
  w.Label4(42).SetCaption(Format(dyeRatio, "##0.00%"));
  float total = ratio * rec.capacity;
  const float cold = ValueOf(w.Text1(3).Text());
  const float hot = ValueOf(w.Text1(4).Text());
  const float water = (cold + hot) / 100 * total - taken - Vars().BottomWaterWeight;
  ShowWeight(w.Label4(40), total, 5);
  w.ZeroWeight[kRunMarker] = kNoMarker;
  w.Label4(45).SetBackColor(transferValid && transfer < limits.transferMin ? 12 : 7);

  Guidance g{Vars().PourColour, 0, 0};
  const bool reached = limits.pass > 0 && limits.pass < dyeRatio && dyeRatio < kDyeRatioMax &&
                       limits.transferMin <= transfer && transfer <= kDyeRatioMax;
  if (!reached) {
    ShowWeight(w.Label2(2), t.target300 - taken, 6);
    g = GuidanceFor(ratio);
    Vars().PourColour = static_cast<int16_t>(g.colour);
  } else {
    const float held = SecondsFrom(t, app::PourSettledSince(w));
    if (held > 0.5f && AlarmFree()) {
      g = {14, 2, 8};
      Vars().PourColour = 14;
    }
    if (held > kDyeBoxHold) w.ZeroWeight[kRunMarker] = kDyeBoxPourHeld;
    w.Label2(2).SetCaption(Format(kDyeBoxHold - held, "#0"));
  }
  SendGuidance(g);
  w.SetBackColor(Color::Palette(Vars().PourColour));
  if (!Stable(6) || !Stable(5)) {
    app::PourSettledSince(w) = t.now;
    return true;
  }
  if (t.autoWaterLimit < 50) {  // only a forced acceptance ends this pour
    w.ConfirmRequest = 0;
    w.ZeroWeight[kRunMarker] = kNoMarker;
  }
  const bool accepted =
      w.ZeroWeight[kRunMarker] == kDyeBoxPourHeld ||
      (dyeRatio <= kDyeRatioMax && w.ConfirmRequest == 1 && transfer >= limits.transferMin) ||
      w.PourOverride == 1;
  if (!accepted) return true;

  w.PourOverride = 0;
  w.Command1(1).SetEnabled(false);
  w.Command1(3).SetEnabled(true);
  ShowWeight(w.Label4(47), taken, 6);
  ShowWeight(w.Label2(3), water, 5);
  w.SetBackColor(Color::Palette(0));
  w.Label2(2).SetForeColor(15);
  w.Label2(2).SetBackColor(0);
  rec.stockPoured = taken;
  total = dyeRatio * rec.capacity;
  ShowWeight(w.Label4(40), total, 5);
  return ChooseWaterAfterPour(w, t, true, taken, total);
}

bool ChooseWaterAfterPour(app::QXADWb& w, Tick& t, bool fromDyeBox, float poured, float total) {
  const auto rec = Batch(w, t);
  rec.solutionTotal = Finite(total - Vars().BottomWaterWeight);
  float cold = ValueOf(w.Text1(3).Text());
  const float hot = ValueOf(w.Text1(4).Text());
  const float sum = cold + hot;
  if (!(sum > 90)) {  // two-stage batch: stage 1 water by valve time
    if (fromDyeBox) w.Label4(45).SetCaption("< 2 >");
    rec.solutionTotal = Finite(total);
    rec.stage1FinalGross = Finite(Vars().PlacementWeights[1] - Vars().PlacementWeights[0] + total);
    w.ZeroPending3k = 5;
    return Go(w, t, kStage1Water);
  }
  if (sum != 100) {
    cold = 100 - hot;
    w.Text1(3).SetText(Format(cold, "#0.0"));
    rec.coldPercent = ValueOf(w.Text1(3).Text());
  }
  rec.waterMissing = Finite(rec.solutionTotal - poured);
  if (fromDyeBox) w.Label4(45).SetBackColor(7);
  w.ZeroPending3k = 5;  // tare again with the stock in the vessel
  if (w.WaterStopMargin == kWaterByValveTime) return Go(w, t, kTimedWater);
  if (fromDyeBox && t.autoWaterLimit < 50) {
    w.PourOverride = 2;
    return Go(w, t, kVesselWait);
  }
  return Go(w, t, rec.waterMissing > t.autoWaterLimit ? kOpenEndedFill : kFineTopUpPost);
}

}  // namespace dp::run
