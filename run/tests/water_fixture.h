// Fixture of the water and monitor tests: the whole program started on a scratch
// root with a virtual clock (see app/tests/app_fixture.h), either without a
// machine (the tests set the shared tables as the PLC link would) or with
// the simulated machine on its line. A run is entered in a chosen state with
// its batch record filled by hand.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/batch_slots.h"
#include "app/run_states.h"
#include "app/tests/app_fixture.h"
#include "plc/table_slots.h"
#include "plc/valve_learning.h"
#include "run/run_common.h"
#include "run/run_vars.h"
#include "sim/machine_control.h"
#include "store/table_slots.h"

namespace dp::run::test {

using app::QXADWb;

// The batch record of row 1 as a test fills it.
struct Batch {
  float capacity = 500, stock = 10, prep = 1, cold = 60, hot = 40;
  float total = 500;       // base + 9: solution weight to reach
  float poured = 50;       // base + 10
  float waterToAdd = 450;  // base + 14
  float bottle = 7;        // base + 6
};

// Valve v calibrated to grams in seconds (what the run reads as its rate).
inline void Calibrate(int valve, float seconds, float grams) {
  const ValveFields cal = ValveSlot(valve);
  cal.calSeconds = seconds;
  cal.calGrams = grams;
}

// The water steps as the calibration times them (the station's valve
// learning off), unless a test turns the learning on.
class WaterTest : public app::test::MainWindowTest {
 protected:
  void SetUp() override {
    app::test::MainWindowTest::SetUp();
    plc::ForceLearning(0);
  }
  void TearDown() override {
    plc::ForceLearning(-1);
    app::test::MainWindowTest::TearDown();
    machine.reset();
  }

  // The program with the simulated machine on its line, the balances read
  // and settled, an empty vessel of vesselGrams on balance 5.
  QXADWb& StartWithMachine(float vesselGrams = 300) {
    machine = sim::CreateVirtualMachine();
    Setting(1, "1");
    station::StartStation();
    Machine("place vessel " + std::to_string(vesselGrams));
    Run(4);
    return app::MainWindow();
  }

  void Machine(const std::string& command) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < command.size()) {
      size_t j = command.find(' ', i);
      if (j == std::string::npos) j = command.size();
      if (j > i) words.push_back(command.substr(i, j - i));
      i = j + 1;
    }
    std::string error;
    ASSERT_TRUE(machine->Command(words, error)) << command << ": " << error;
  }

  // Row 1 filled, the shares in the entry boxes, the run in state with its
  // gate long passed.
  static void Enter(QXADWb& w, RunStep state, const Batch& b = {}) {
    w.Text1(3).SetText(Shown(b.cold));
    w.Text1(4).SetText(Shown(b.hot));
    const auto rec = app::BatchSlot(w, 1);
    rec.capacity = b.capacity;
    rec.stockPercent = b.stock;
    rec.prepPercent = b.prep;
    rec.coldPercent = b.cold;
    rec.hotPercent = b.hot;
    rec.bottle = b.bottle;
    rec.solutionTotal = b.total;
    rec.stockPoured = b.poured;
    rec.waterMissing = b.waterToAdd;
    w.ZeroPending3k = 0;
    for (int ch = kHotWater; ch <= kSmallColdWater; ++ch)
      TimedOutputSlot(ch).request = 0;  // nothing left from an earlier start
    ASSERT_TRUE(w.BeginRun(state, 1));
    Vars().StateTime = TimeOfDay() - 10;
  }

  // Runs until the run reaches state (or leaves the run); false when it did
  // not within seconds.
  // At the result: kResult, or 31 once the result is shown (kResult's
  // step follows at once when the clock was kept).
  static bool AtResult(const QXADWb& w) {
    return w.RunState == kResult || w.RunState == kResultStands;
  }
  bool RunUntilResult(QXADWb& w, double seconds) {
    for (double t = 0; t < seconds && !AtResult(w); t += 0.1) Run(0.1);
    return AtResult(w);
  }
  bool RunUntilState(QXADWb& w, RunStep state, double seconds) {
    for (double t = 0; t < seconds; t += 0.1) {
      if (w.RunState == state) return true;
      Run(0.1);
    }
    return w.RunState == state;
  }

  static std::string Shown(float v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }

  std::unique_ptr<sim::MachineControl> machine;
};

}  // namespace dp::run::test
