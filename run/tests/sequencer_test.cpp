// The tick as a whole: the cancel command ends the run in every state of
// placing, pouring and completion and nothing acts afterwards; a batch row
// outside the list and targets that are no finite number end the run
// instead of reaching a step.
#include "app/batch_slots.h"
#include "plc/table_slots.h"
#include "run/tests/run_fixture.h"

namespace dp::run::test {
namespace {

using Sequencer = RunTest;

TEST_F(Sequencer, CancelEndsTheRunInEveryStateAndNothingActsAfterwards) {
  struct Case {
    RunStep state;
    float target300;
  };
  const Case cases[] = {{kRunStart, 10},         {kDyeBoxWait, 10},      {kVesselBalanceZero, 0},
                        {kVesselWait, 0},        {kBottomWater, 0},      {kBottomWaterSettling, 0},
                        {kManualAddition, 0},    {kStockPour, 0},        {kDyeBoxPour, 10},
                        {kStage2BalanceZero, 0}, {kStage2VesselWait, 0}, {kStage2VesselBack, 0},
                        {kStage1Done, 0},        {kResult, 0},           {kResultStands, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    Ready(100, c.target300);
    w().Text1(1).SetText("100");
    w().Text1(7).SetText("3");
    app::BatchSlot(w(), 1).capacity = 500;
    app::BatchSlot(w(), 1).solutionTotal = 500;
    app::BatchSlot(w(), 1).bottle = 1;
    Steady(5, 300);
    Begin(c.state, 1);
    w().ConfirmRequest = 1;
    w().ExtraConfirm = 1;
    Hold(0.1);
    w().Command1_Click(3);
    EXPECT_EQ(w().RunState, kNoRun);
    EXPECT_EQ(w().Timer2().Interval(), 0);
    for (int ch = kHotWater; ch <= kSmallColdWater; ++ch)
      EXPECT_EQ(TimedOutputSlot(ch).request, -1) << ch;
    const int patterns = patterns_;
    Hold(10);
    EXPECT_EQ(w().RunState, kNoRun);
    for (int ch = kHotWater; ch <= kSmallColdWater; ++ch)
      EXPECT_EQ(TimedOutputSlot(ch).request, -1) << ch;
    EXPECT_EQ(patterns_, patterns);
    ui::Desktop::Get().EndProgram();
  }
}

TEST_F(Sequencer, RowOutsideTheBatchListEndsTheRun) {
  for (float row : {0.0f, 11.0f, -3.0f}) {
    Ready(100);
    Begin(kRunStart, 1);
    app::CurrentBatchRow(w()) = row;
    Hold(0.1);
    EXPECT_EQ(w().RunState, kNoRun) << row;
    ui::Desktop::Get().EndProgram();
  }
}

TEST_F(Sequencer, TargetsThatAreNoFiniteNumberReadAsZero) {
  Ready(100);
  w().Label4(47).SetCaption("1e39");  // beyond single precision
  w().Label4(46).SetCaption("3e40");
  Begin(kRunStart, 1);
  Hold(0.1);
  EXPECT_EQ(w().RunState, kNoRun);  // no stock target: the run ends
  EXPECT_EQ(w().ZeroPending300, 0);
  EXPECT_EQ(sent_[0], 1);
}

}  // namespace
}  // namespace dp::run::test
