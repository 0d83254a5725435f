// Placing and zeroing: the empty balances are zeroed, the dye box (when the
// batch takes dye from it) and the vessel are waited for and tared, and the
// batch inputs are recorded when the vessel is accepted (kRunStart to kVesselWait).
#include "app/qxadwb.h"
#include "core/text.h"
#include "run/current_batch.h"
#include "run/run_common.h"
#include "run/run_steps.h"
#include "run/run_vars.h"
#include "run/states.h"
#include "store/settings.h"
#include "store/table_slots.h"

namespace dp::run {

namespace {

// Seconds a vessel must stay over the limit before it is accepted.
constexpr float kVesselAcceptSeconds = 2;

void ResetResultDisplays(app::QXADWb& w) {
  for (int i : {2, 3}) {
    w.Label2(i).SetForeColor(7);
    w.Label2(i).SetBackColor(0);
  }
  for (int i : {37, 56}) w.Label4(i).SetBackColor(8);
  for (int i : {58, 59}) w.Label4(i).SetForeColor(11);
}

// The batch inputs as they stand in the entry boxes when the vessel is
// accepted.
void RecordBatchInputs(app::QXADWb& w, const Tick& t, float vesselNet) {
  const auto rec = Batch(w, t);
  rec.capacity = ValueOf(w.Text1(0).Text());
  rec.stockPercent = ValueOf(w.Text1(1).Text());
  rec.prepPercent = ValueOf(w.Text1(2).Text());
  Vars().ConcentrationOverride = ValueOf(w.Label4(80).Caption());
  if (Vars().ConcentrationOverride > 0) rec.prepPercent = Vars().ConcentrationOverride;
  rec.coldPercent = ValueOf(w.Text1(3).Text());
  rec.hotPercent = ValueOf(w.Text1(4).Text());
  rec.bottle = w.SelectedBottle;
  rec.vesselNet = vesselNet;
}

bool ReadsOne(const ui::Control& c) { return Trimmed(c.Caption()) == "1"; }

// The vessel is on and recorded: bottom water, manual addition or pouring.
bool AcceptVessel(app::QXADWb& w, Tick& t, float vesselNet) {
  for (int i : {43, 49, 38}) w.Label4(i).SetBackColor(8);
  w.Label2(3).SetForeColor(7);
  w.Label2(3).SetBackColor(0);
  w.Label4(47).SetBackColor(0);
  RecordBatchInputs(w, t, vesselNet);
  w.n5600(5);
  Vars().BottomWaterWeight = 0;
  w.Label4(72).SetCaption("-");
  w.Label4(73).SetCaption("-");
  const float bottom = ValueOf(w.Text1(7).Text());
  if (ValueOf(w.Text1(1).Text()) == 100 && bottom > 0) {
    w.ZeroPending3k = 5;
    w.SetBackColor(Color::Palette(12));
    w.Command1(1).SetEnabled(false);
    w.Command1(3).SetEnabled(true);
    return Go(w, t, kBottomWater);
  }
  if (!ReadsOne(w.Label4(71))) {
    w.Command1(1).SetEnabled(true);
    w.ConfirmRequest = 0;
    w.ZeroWeight[kRunMarker] = kNoMarker;
    AlarmPulse(0.2f);
    w.SetBackColor(Color::Rgb(50, 60, 70));
    return ToPouring(w, t, PourFrom::Vessel);
  }
  w.Command1(11).SetEnabled(true);
  AlarmPulse(0.5f);
  w.ExtraConfirm = 0;
  return Go(w, t, kManualAddition);
}

}  // namespace

// Start: the result displays cleared; the empty dye-box balance zeroed
// when the batch uses it.
bool StartRun(app::QXADWb& w, Tick& t) {
  w.Command1(1).SetEnabled(false);
  w.Command1(3).SetEnabled(true);
  w.ZeroLock300 = 0;
  Batch(w, t).kind = 0;
  ResetResultDisplays(w);
  if (!(t.target300 > 0)) {
    AwaitFreshReading(5);
    return Go(w, t, kVesselBalanceZero, Leave::Keep);
  }
  if (!Stable(6)) return true;
  AwaitFreshReading(6);
  w.ZeroPending300 = 6;
  return Go(w, t, kDyeBoxWait);
}

// The dye box: its balance zeroed, the box waited for and tared.
bool WaitForDyeBox(app::QXADWb& w, Tick& t) {
  w.SetBackColor(Color::Palette(5));
  w.Label4(45).SetCaption("---");
  if (w.ZeroPending300 > 0) return true;
  w.Picture1().Cls();
  const int c = BlinkColour(t, w.ZeroWeight[kAlarmClock], 2, 12, 0);
  w.Label4(40).SetCaption("300g");
  for (int i : {42, 48, 46, 8}) w.Label4(i).SetBackColor(c);
  w.Label2(2).SetBackColor(c);
  const float net6 = Net6(w);
  ShowWeight(w.Label2(2), net6, 6);
  if (net6 < -1)
    return Go(w, t, kRunStart, Leave::Keep);  // something lifted off the zeroed balance
  if (SecondsFrom(t, w.ZeroWeight[kAlarmClock]) > 4) {
    w.ZeroWeight[kAlarmClock] = t.now;
    AlarmPulse(0.1f);
  }
  if (!(net6 > DyeBoxLimit())) return true;
  w.Label4(40).SetCaption("---");
  for (int i : {42, 48, 8}) w.Label4(i).SetBackColor(8);
  w.Label2(2).SetForeColor(7);
  w.Label2(2).SetBackColor(0);
  w.Label4(46).SetBackColor(0);
  w.ZeroPending300 = 6;  // tare the dye box
  AwaitFreshReading(6);
  AwaitFreshReading(5);
  return Go(w, t, kVesselBalanceZero, Leave::Keep);
}

// The empty 3 kg balance zeroed.
bool ZeroVesselBalance(app::QXADWb& w, Tick& t) {
  w.Label4(45).SetBackColor(7);
  w.Label4(45).SetCaption("---");
  w.Command1(1).SetEnabled(false);
  w.Command1(3).SetEnabled(true);
  if (w.ZeroPending3k > 0) return true;
  w.ZeroLock3k = 0;
  if (!(t.target3k > 0)) {
    EndRunForMissingEntry(w, "the 3 kg target");
    return true;
  }
  if (!Stable(5)) return true;
  w.ZeroPending3k = 5;
  w.ZeroWeight[kVesselSeenAt] = 0;
  return Go(w, t, kVesselWait, Leave::GoOn);
}

// The vessel: waited for, accepted after 2 s over the limit, tared.
bool WaitForVessel(app::QXADWb& w, Tick& t) {
  w.SetBackColor(Color::Palette(5));
  if (w.ZeroPending3k > 0 || !Stable(5)) return true;
  w.Picture1().Cls();
  const int c = BlinkColour(t, w.ZeroWeight[kAlarmClock], 2, 12, 0);
  for (int i : {43, 49, 47, 38}) w.Label4(i).SetBackColor(c);
  w.Label2(3).SetBackColor(c);
  const float net5 = Net5(w);
  ShowWeight(w.Label2(3), net5, 5);
  if (net5 < -1) {  // lifted off the zeroed balance: zero again
    AwaitFreshReading(5);
    w.ZeroPending3k = 5;
    return Go(w, t, kVesselBalanceZero, Leave::Keep);
  }
  Vars().PlacementWeights[0] = w.ZeroWeight[5];
  Vars().PlacementWeights[1] = BalanceSlot(5).latest;
  const float limit = VesselLimit();
  float seen = net5;
  // A batch for the 300 g balance with automatic water: the vessel stands
  // on the water station and counts as present.
  if (ValueOf(w.Label4(68).Caption()) > 0 && w.PourOverride == 0 && t.autoWaterLimit < 50)
    seen = limit + 1;
  if (!(seen > limit)) {
    if (SecondsFrom(t, w.ZeroWeight[kAlarmClock]) > 4) {
      AlarmPulse(1);
      w.ZeroWeight[kAlarmClock] = t.now;
    }
    return false;
  }
  if (w.PourOverride == 2) {  // back from a forced dye-box pour: on to water
    w.Label4(8).SetBackColor(8);
    w.PourOverride = 0;
    w.ZeroWeight[kVesselSeenAt] = t.now;
    const float missing = Batch(w, t).waterMissing;
    return Go(w, t, missing > t.autoWaterLimit ? kOpenEndedFill : kFineTopUpPost, Leave::Keep);
  }
  w.PourOverride = 0;
  if (w.ZeroWeight[kVesselSeenAt] == 0) {
    w.ZeroWeight[kVesselSeenAt] = t.now;
    return true;
  }
  if (SecondsFrom(t, w.ZeroWeight[kVesselSeenAt]) < kVesselAcceptSeconds) return true;
  return AcceptVessel(w, t, net5);
}

}  // namespace dp::run
