// The link against the simulated machine on the virtual clock, the way the
// program runs it: the PLC window loads (settings, port, first write), its
// poll timer runs in the event loop, and the machine answers on its line.
// Weights, keys, timed water, a closed-loop dose job, the stop input, and
// every line fault with the recovery after it.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "plc/frame.h"
#include "plc/table_slots.h"
#include "plc/tests/plc_fixture.h"
#include "sim/machine_control.h"
#include "store/file44.h"
#include "store/param_record.h"
#include "store/table_slots.h"
#include "ui/event_loop.h"

namespace dp::plc::test {
namespace {

class MachineTest : public PlcTest {
 protected:
  MachineTest() {
    w->MSComm1.reset();
    line = nullptr;
    machine = sim::CreateVirtualMachine();
  }
  ~MachineTest() override {
    if (w && w->IsLoaded()) w->Unload();
    w.reset();
    machine.reset();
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
  void Start() {
    w->Load();
    ASSERT_EQ(PlcPortInUse(), 1);
    BalancePollRange[0] = 5;  // as the main window's load sets it
    BalancePollRange[1] = 6;
  }
  void Run(double seconds) { ui::EventLoop::Get().RunFor(seconds); }
  float Weight(int b) const { return BalanceSlot(b).latest; }
  bool Stable(int b) const { return BalanceSlot(b).state == 3; }

  TempRoot root_;
  std::unique_ptr<sim::MachineControl> machine;
};

TEST_F(MachineTest, LinkStartsAndBalancesSettle) {
  Machine("load 5 120.5");
  Machine("load 6 12.345");
  Start();
  EXPECT_EQ(machine->LastWrite(310), 1);
  Run(5);
  EXPECT_FLOAT_EQ(Weight(5), 120.5f);
  EXPECT_FLOAT_EQ(Weight(6), 12.345f);
  EXPECT_TRUE(Stable(5));
  EXPECT_TRUE(Stable(6));
  EXPECT_EQ(BalanceReadErrors[5], 0);
  EXPECT_EQ(Counters().Timeouts, 0);
  // The first tick's sends, once each.
  for (int reg : {300, 302, 1648, 1654, 1660, 1604, 1606, 1608})
    EXPECT_EQ(machine->WriteCount(reg), 1) << reg;
  EXPECT_GT(machine->WriteCount(1600), 5);  // the idle write of every tick
  // The line sets the pace: a quiet tick moves about 330 characters.
  EXPECT_GT(w->Timer1().Timer()->Ticks(), 20u);
}

TEST_F(MachineTest, ZeroKeyReachesTheBalance) {
  Machine("load 5 250");
  Start();
  Run(3);
  ASSERT_FLOAT_EQ(Weight(5), 250.0f);
  BalanceZeroRequest[5] = 0.5f;
  BalanceZeroRequest[0] = 5;
  Run(5);
  EXPECT_EQ(machine->LastWrite(600), 5);
  EXPECT_EQ(BalanceZeroRequest[0], 0);
  EXPECT_NEAR(Weight(5), 0.0f, 0.005);
}

TEST_F(MachineTest, TimedWaterOutputPoursIntoTheVessel) {
  Machine("place vessel 200");
  Start();
  Run(3);
  TimedOutputSlot(11).request = 2;
  Run(0.5);
  EXPECT_EQ(machine->LastWrite(520), 200);
  EXPECT_GT(TimedOutputSlot(11).startedAt, 0);
  Run(10);
  EXPECT_EQ(TimedOutputSlot(11).startedAt, 0);
  EXPECT_EQ(TimedOutputSlot(11).request, 0);
  EXPECT_NEAR(Weight(5), 220.0f, 2.0f);  // 2 s at 10 g/s (valve delay and drip aside)
  EXPECT_TRUE(Stable(5));
}

TEST_F(MachineTest, DoseJobReachesItsTarget) {
  Machine("place vessel 300");
  Start();
  ValveSlot(13).calSeconds = 10;  // output 13 calibrated at 1 g/s, as the machine pours
  ValveSlot(13).calGrams = 10;
  Run(3);
  ASSERT_TRUE(Stable(5));
  const DoseJobFields job = DoseJobSlot(5);
  job.grossAtPulse = Weight(5);
  job.channel = 13;
  job.timeLimit = 100;
  job.status = -77;
  job.target = 15;
  job.tolerance = 0.02f;
  job.firstPulseAt = TimeOfDay();
  job.pulses = 0;
  job.balance = 5;
  job.referenceGross = Weight(5);
  job.delivered = 0;
  ResetBalanceReadings(5);
  job.request = 1;
  Run(100);
  EXPECT_EQ(job.request, 0);
  EXPECT_EQ(job.status, 10);
  EXPECT_NEAR(job.delivered, 15.0f, 0.025f);
  EXPECT_LE(job.pulses, 15);
}

TEST_F(MachineTest, StopInputHaltsTheAxisStep) {
  WriteParamText(file44::kFile, file44::kStopInput, "999");
  Start();
  Run(2);
  const int idle = machine->WriteCount(1600);
  EXPECT_GT(idle, 0);
  Machine("stop on");
  Run(2);
  EXPECT_EQ(MachineHalt, 1);
  const int after = machine->WriteCount(1600);
  Run(2);
  EXPECT_EQ(machine->WriteCount(1600), after);
  Machine("stop off");
  Run(2);
  EXPECT_EQ(MachineHalt, 1);  // only a restart clears it
}

TEST_F(MachineTest, EveryLineFaultKeepsTheCycleAndTheTablesSound) {
  const char* faults[] = {"silent", "late 500", "short 9", "corrupt", "badsum", "noise"};
  Machine("load 5 100");
  Machine("load 6 10");
  Start();
  Run(3);
  for (const char* f : faults) {
    SCOPED_TRACE(f);
    ASSERT_FLOAT_EQ(Weight(5), 100.0f);
    const auto ticks = w->Timer1().Timer()->Ticks();
    const int32_t errors = BalanceReadErrors[5];
    Machine(std::string("fault ") + f);
    Machine("load 5 150");  // changes under the fault
    for (int i = 0; i < 30; ++i) {
      Run(0.1);
      // Never a weight the machine did not show.
      EXPECT_TRUE(Weight(5) == 100.0f || Weight(5) == 150.0f) << Weight(5);
      EXPECT_TRUE(Weight(6) == 10.0f) << Weight(6);
      EXPECT_TRUE(BalanceSlot(5).state == 3 || BalanceSlot(5).state == 12);
    }
    EXPECT_GT(w->Timer1().Timer()->Ticks(), ticks + 2);  // the cycle goes on
    if (std::string(f) != "noise") {
      EXPECT_GT(BalanceReadErrors[5], errors);
    }
    Machine("fault none");
    Run(4);
    EXPECT_FLOAT_EQ(Weight(5), 150.0f);
    EXPECT_TRUE(Stable(5));
    Machine("load 5 100");
    Run(4);
  }
  EXPECT_EQ(MachineHalt, 0);
  for (int a = 1; a <= 5; ++a) EXPECT_TRUE(AxisSlot(a).running == 0 || AxisSlot(a).running == 1);
}

}  // namespace
}  // namespace dp::plc::test
