// Water by valve time: the first water of a two-stage batch (states 8, 9)
// and, with WaterStopMargin 999, 95 % of the batch's water before the
// top-up (states 111, 12). Each valve opens for its share of the grams
// divided by its calibrated rate.
#include "app/qxadwb.h"
#include "core/clock.h"
#include "core/format.h"
#include "plc/tables.h"
#include "plc/water_outputs.h"
#include "run/run_common.h"
#include "run/states.h"
#include "run/water.h"
#include "store/settings.h"

namespace dp::run {

namespace {

// Opens the hot and cold valves for their shares of water grams. False
// (nothing opened) when a valve that has grams to pour has no rate; valve
// is then the one missing.
bool OpenValvesFor(const WaterShares& shares, float water, const Tick& t, int& valve) {
  float hotSeconds = 0, coldSeconds = 0;
  if (!ValveSeconds(shares.HotGrams(water), t.hotRate, hotSeconds)) {
    valve = 11;
    return false;
  }
  if (!ValveSeconds(shares.ColdGrams(water), t.coldRate, coldSeconds)) {
    valve = 12;
    return false;
  }
  TimedOutputTable[11] = hotSeconds;
  TimedOutputTable[12] = coldSeconds;
  return true;
}

bool HotOrColdRunning() { return plc::OutputStartTime(11) != 0 || plc::OutputStartTime(12) != 0; }

}  // namespace

bool State8(app::QXADWb& w, Tick& t) {
  if (w.ZeroPending3k > 0) return true;
  ShowWaterRunning(w);
  const WaterShares shares = ReadShares(w);
  const float water = (Record(w, t, 9) - Record(w, t, 10) - w.BottomWaterWeight) * shares.Sum() / 100;
  int valve = 0;
  if (!OpenValvesFor(shares, water, t, valve)) return EndForMissingCalibration(w, valve);
  w.Command1(1).SetEnabled(false);
  w.Command1(3).SetEnabled(true);
  w.ConfirmRequest = 0;
  w.ValveIdleTime = t.now;
  return Go(w, t, 9);
}

bool State9(app::QXADWb& w, Tick& t) {
  ShowWaterRunning(w);
  w.Label2(3).SetCaption(Format(Net5(w), BalanceFormat[5]));
  const float gross = BalanceTable[50] - w.PlacementWeights[0];
  w.Label2(2).SetCaption(Format(gross, BalanceFormat[5]));
  Record(w, t, 8) = gross;
  const int row = static_cast<int>(w.BatchTable[0]) - 1;
  if (row >= 0 && row < w.Label11.Count() && row < w.Label17.Count()) {
    w.Label11(row).SetCaption(Format(Record(w, t, 8), BalanceFormat[5]));
    w.Label17(row).SetCaption(Format(Record(w, t, 16) - gross, "##0.00"));
  }
  if (HotOrColdRunning()) {
    w.ValveIdleTime = t.now;
    AwaitFreshReading(5);  // the weight to book is the one after the valves closed
    return true;
  }
  if (!(SecondsSince(t.now, w.ValveIdleTime) >= 6) || !Stable(5)) return true;
  ShowWaterDone(w);
  w.SetBackColor(Color::Palette(1));
  Record(w, t, 9) = Record(w, t, 9) - (BalanceTable[50] - w.PlacementWeights[1]);
  return Go(w, t, 10);
}

bool State111(app::QXADWb& w, Tick& t) {
  if (w.ZeroPending3k > 0 || !Stable(5)) return true;
  ShowWaterRunning(w);
  const WaterShares shares = ReadShares(w);
  if (shares.hot == 100 || shares.cold == 100) {
    if (shares.hot == 100) w.HotOnlyFlag = 11;
    return Go(w, t, 19, Leave::Keep);
  }
  const float water = (Record(w, t, 9) - Record(w, t, 10)) * 0.95f;
  int valve = 0;
  if (!OpenValvesFor(shares, water, t, valve)) return EndForMissingCalibration(w, valve);
  w.Command1(1).SetEnabled(false);
  w.Command1(3).SetEnabled(true);
  w.ConfirmRequest = 0;
  return Go(w, t, 12);
}

bool State12(app::QXADWb& w, Tick& t) {
  ShowWaterRunning(w);
  w.Label2(3).SetCaption(Format(Record(w, t, 9) - Net5(w), BalanceFormat[5]));
  if (HotOrColdRunning()) {
    AwaitFreshReading(5);
    return true;
  }
  if (!Stable(5)) return true;
  ShowWaterDone(w);
  Record(w, t, 14) = Record(w, t, 14) - Net5(w);
  return Go(w, t, 19);
}

}  // namespace dp::run
