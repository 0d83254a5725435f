// The water states against the simulated machine on the virtual clock: the
// open-ended fill with the fine top-up, timed water, hot-only water through
// the bulk job on output 11, a fine job that runs out of time, cancel while a
// job runs (no water follows), and a line that falls silent during the fill.
#include <cmath>
#include <cstdio>

#include "app/batch_slots.h"
#include "plc/table_slots.h"
#include "plc/water_outputs.h"
#include "run/tests/water_fixture.h"
#include "store/table_slots.h"
#include "ui/form.h"

namespace dp::run::test {
namespace {

class WaterOnMachine : public WaterTest {
 protected:
  // The machine's valves: 10 g/s hot and cold; the small valve set to 3 g/s
  // and calibrated so, with the shortest useful pulse of 0.06 s.
  void Valves() {
    Machine("flow 13 3");
    Calibrate(11, 10, 100);
    Calibrate(12, 10, 100);
    Calibrate(13, 10, 30);
    ValveSlot(kSmallColdWater).minPulseFull = 0.06f;
    ValveSlot(kSmallColdWater).minPulseWeak = 0.06f;
  }
};

float W5() { return BalanceSlot(5).latest; }

TEST_F(WaterOnMachine, WholeWaterOfABatch) {
  struct Case {
    const char* name;
    RunStep state;
    int16_t margin;
    float cold, hot;
    bool bulkOn11;  // hot only: the bulk job runs on output 11, never 12
  };
  const Case cases[] = {
      {"open-ended then fine", kOpenEndedFill, 75, 60, 40, false},
      {"timed (margin 999)", kTimedWater, 999, 60, 40, false},
      {"hot 100 %", kTimedWater, 999, 0, 100, true},
  };
  for (const Case& c : cases) {
    QXADWb& w = StartWithMachine(300);
    Valves();
    w.WaterStopMargin = c.margin;
    w.Text1(8).SetText("50");
    const float start = W5();
    w.ZeroWeight[5] = start;
    Batch b;
    b.cold = c.cold;
    b.hot = c.hot;
    b.total = 500;
    b.poured = 50;
    b.waterToAdd = 450;
    const int writes522 = machine->WriteCount(522);
    const float began = TimeOfDay();
    Enter(w, c.state, b);
    ASSERT_TRUE(RunUntilResult(w, 900)) << c.name << ": in state " << w.RunState;
    Run(3);
    const float added = W5() - start;
    // The fine job's end: within its 0.025 g, or past it by what the last
    // pulse brought beyond.
    EXPECT_NEAR(added, 450, 0.15) << c.name;
    EXPECT_LT(app::BatchSlot(w, 1).waterMissing, 0.1f) << c.name;
    EXPECT_NEAR(app::BatchSlot(w, 1).waterMissing, 450 - added, 0.06) << c.name;
    std::printf("[ figures  ] %s: %.2f g of 450 g in %.0f s\n", c.name, added,
                SecondsSince(TimeOfDay(), began));
    EXPECT_FALSE(plc::WaterOutputRunning());
    if (c.bulkOn11) {
      EXPECT_GT(machine->WriteCount(520), 0) << c.name;
      EXPECT_EQ(machine->WriteCount(522), writes522) << c.name << ": valve 12 was opened";
    } else {
      EXPECT_GT(machine->WriteCount(522), 0) << c.name;
    }
    ui::Desktop::Get().EndProgram();
    machine.reset();
  }
}

// Far more water missing than the small valve gives in 100 s (300 g at
// 3 g/s in pulses of at most 30 s): the fine job meets its time limit, the
// run says so, books what came and goes on to the result.
TEST_F(WaterOnMachine, FineJobEndingWith997) {
  QXADWb& w = StartWithMachine(300);
  Valves();
  const float start = W5();
  Batch b;
  b.waterToAdd = 300;
  Enter(w, kFineTopUpPost, b);
  ASSERT_TRUE(RunUntilResult(w, 200)) << "in state " << w.RunState;
  EXPECT_EQ(DoseJobSlot(kRunDoseSlot).status, kDoseTimeLimit);
  ASSERT_FALSE(boxes_.shown.empty());
  EXPECT_EQ(boxes_.shown.back().text, "997 (  997 >100 )( 998 > 15 )");
  Run(3);
  EXPECT_NEAR(app::BatchSlot(w, 1).waterMissing, 300 - (W5() - start), 0.06);
  EXPECT_GT(W5() - start, 150);
}

// Cancel while a top-up job runs: the job ends (status -1111) before the
// outputs are stopped, and no water follows.
TEST_F(WaterOnMachine, CancelDuringATopUpJob) {
  for (RunStep enter : {kBulkTopUpPost, kFineTopUpPost}) {
    QXADWb& w = StartWithMachine(300);
    Valves();
    w.Text1(8).SetText("50");
    Batch b;
    b.waterToAdd = enter == kBulkTopUpPost ? 300 : 40;
    Enter(w, enter, b);
    const int channel = enter == kBulkTopUpPost ? kColdWater : kSmallColdWater;
    for (int i = 0; i < 100 && plc::OutputStartTime(channel) == 0; ++i) Run(0.1);
    ASSERT_NE(plc::OutputStartTime(channel), 0) << "no pulse in state " << w.RunState;
    Run(1);
    const RunStep running = enter == kBulkTopUpPost ? kBulkTopUp : kFineTopUp;
    EXPECT_EQ(w.RunState, running);
    w.Command1_Click(3);
    EXPECT_EQ(DoseJobSlot(kRunDoseSlot).request, 0);
    EXPECT_EQ(DoseJobSlot(kRunDoseSlot).status, kDoseAborted);
    Run(2);
    const float after = W5();
    const int writes = machine->WriteCount(500 + 2 * (channel - 1));
    Run(15);
    EXPECT_NEAR(W5(), after, 0.05) << "water after the cancel in state " << running;
    EXPECT_EQ(machine->WriteCount(500 + 2 * (channel - 1)), writes) << "a pulse after the cancel";
    EXPECT_EQ(machine->LastWrite(500 + 2 * (channel - 1)), 0);
    ui::Desktop::Get().EndProgram();
    machine.reset();
  }
}

// The line falls silent during the open-ended fill: the old weight is never
// taken as stable, the run waits, the window says the machine is not
// answering, and cancel commands every water output off.
TEST_F(WaterOnMachine, LineSilentDuringTheFill) {
  QXADWb& w = StartWithMachine(300);
  Valves();
  w.WaterStopMargin = 75;
  Batch b;
  b.waterToAdd = 450;
  Enter(w, kOpenEndedFill, b);
  for (int i = 0; i < 100 && W5() < 400; ++i) Run(0.2);
  ASSERT_EQ(w.WaterPhase, 1);
  Machine("fault silent");
  Run(20);
  EXPECT_EQ(w.RunState, kOpenEndedFill);
  EXPECT_EQ(w.WaterPhase, 2) << "the watch cannot see the water: it stops it";
  EXPECT_EQ(TimedOutputSlot(kColdWater).request, -1)
      << "a stop the PLC never confirmed stays posted";
  EXPECT_FALSE(Stable(5));
  EXPECT_EQ(w.Label2(0).Caption(), Tr(app::kSilentBalanceText));
  w.Command1_Click(3);
  EXPECT_EQ(w.RunState, kNoRun);
  for (int ch = kHotWater; ch <= kSmallColdWater; ++ch)
    EXPECT_EQ(TimedOutputSlot(ch).request, -1) << ch;
  Machine("fault none");
  Run(3);
  EXPECT_EQ(machine->LastWrite(520), 0);
  EXPECT_EQ(machine->LastWrite(522), 0);
  const float after = W5();
  Run(5);
  EXPECT_NEAR(W5(), after, 0.05);
  EXPECT_NE(w.Label2(0).Caption(), Tr(app::kSilentBalanceText));
}

}  // namespace
}  // namespace dp::run::test
