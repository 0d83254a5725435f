// Shared fixture of the run's tests: the whole program started through the
// wiring place on a fresh root and a virtual clock, with no machine attached,
// so the tests give the balances their readings and stability themselves as
// the PLC link would, and take the alarm patterns as the link would.
#pragma once

#include <functional>

#include "app/batch_slots.h"
#include "app/run_states.h"
#include "app/tests/app_fixture.h"
#include "core/format.h"
#include "core/text.h"
#include "plc/table_slots.h"
#include "plc/water_outputs.h"
#include "run/states.h"

namespace dp::run::test {

class RunTest : public app::test::MainWindowTest {
 protected:
  // The program with the recipe of a run ready in the entry boxes and the
  // two targets shown, as the weight calculation leaves them.
  app::QXADWb& Ready(float target3k, float target300 = 0) {
    app::QXADWb& w = Start();
    w_ = &w;
    BalanceFormat[5] = "###0.00";
    BalanceFormat[6] = "##0.000";
    for (int16_t& d : DispenseOptions) d = 0;
    const char* entries[] = {"500", "10", "1", "60", "40", "", "", "0", "100", "1"};
    for (int i = 0; i <= 9; ++i) w.Text1(i).SetText(entries[i]);
    Targets(target3k, target300);
    w.Label4(68).SetCaption(target300 > 0 ? "1" : "0");
    w.Label4(71).SetCaption("0");
    w.Label4(80).SetCaption("");
    w.WaterStopMargin = 75;
    w.AutoConfirm[0] = 0;
    w.AutoConfirmSeconds = 0;
    SignalSlot(kAlarmChannel).duration = -1;
    Steady(5, 0);
    Steady(6, 0);
    return w;
  }
  app::QXADWb& w() { return *w_; }
  void Targets(float target3k, float target300) {
    w().Label4(47).SetCaption(Format(target3k, "###0.00"));
    w().Label4(46).SetCaption(Format(target300, "##0.000"));
  }
  // Starts the run in `state` on batch row `row`.
  void Begin(RunStep state = kRunStart, int16_t row = 1) { ASSERT_TRUE(w().BeginRun(state, row)); }

  // Balance b reads `grams`; it stays stable (every fresh reading agrees)
  // unless told otherwise.
  void Steady(int b, float grams, bool stable = true) {
    gross_[b] = grams;
    stable_[b] = stable;
    Weigh(b, grams, stable);
  }
  // The program runs for `seconds`; between its ticks the balances give
  // their readings, and an alarm pattern is taken as the PLC link takes it.
  void Hold(double seconds) {
    const double end = clock_.Monotonic() + seconds;
    while (clock_.Monotonic() < end - 1e-9) {
      for (int b : {5, 6}) Weigh(b, gross_[b], stable_[b]);
      TakeAlarm();
      Run(0.01);
    }
  }
  // Holds until `done` or `limit` seconds; true when done.
  bool HoldUntil(const std::function<bool()>& done, double limit) {
    const double end = clock_.Monotonic() + limit;
    while (!done()) {
      if (clock_.Monotonic() >= end) return false;
      Hold(0.01);
    }
    return true;
  }
  bool ReachState(RunStep state, double limit = 30) {
    return HoldUntil([&] { return w().RunState == state; }, limit);
  }
  // The last pattern the run sent (duration, sound, pause), then free again.
  void TakeAlarm() {
    if (SignalSlot(kAlarmChannel).duration >= 0) {
      sent_[0] = SignalSlot(kAlarmChannel).duration;
      sent_[1] = SignalSlot(kAlarmChannel).sound;
      sent_[2] = SignalSlot(kAlarmChannel).pause;
      ++patterns_;
      SignalSlot(kAlarmChannel).duration = -1;
    }
  }
  // One tick of the run timer as the sequencer makes it.
  Tick TickNow() {
    Tick t;
    t.now = TimeOfDay();
    t.row = static_cast<int16_t>(app::CurrentBatchRow(w()));
    t.target300 = SingleOf(w().Label4(46).Caption());
    t.target3k = SingleOf(w().Label4(47).Caption());
    t.autoWaterLimit = SingleOf(w().Text1(8).Text());
    return t;
  }
  // The batch record of the current row.
  app::BatchFields Rec() {
    return app::BatchSlot(w(), static_cast<int>(app::CurrentBatchRow(w())));
  }
  int Back() { return w().BackColor().Index(); }
  // Brings the run through placing to the start of the pour into the vessel
  // (kStockPour), a vessel of `vessel` grams on balance 5.
  void PlaceVessel(float vessel = 300) {
    Begin();
    ASSERT_TRUE(ReachState(kVesselWait));
    Hold(3.5);
    Steady(5, vessel);
    ASSERT_TRUE(HoldUntil([&] { return w().RunState != kVesselWait; }, 10));
  }

  app::QXADWb* w_ = nullptr;
  float gross_[7] = {};
  bool stable_[7] = {true, true, true, true, true, true, true};
  float sent_[3] = {};
  int patterns_ = 0;
};

}  // namespace dp::run::test
