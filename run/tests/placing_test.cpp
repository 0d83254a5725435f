// Placing and zeroing: the limits of the dye box and the vessel, the
// 2-second acceptance, the batch record, a balance disturbed while waiting,
// a missing 3 kg target, bottom water across midnight, manual addition and
// the stage-2 start.
#include "app/batch_slots.h"
#include "plc/table_slots.h"
#include "run/run_vars.h"
#include "run/tests/run_fixture.h"

namespace dp::run::test {
namespace {

using Placing = RunTest;

// A box weighing exactly the limit keeps the run waiting, and only more than the limit lets it go
// on. A setting of 0 is replaced by 20 in DispenseOptions itself, so the 20 g box waits and the
// 20.5 g box passes.
TEST_F(Placing, DyeBoxLimitIsStrictlyGreaterAndAZeroSettingBecomes20) {
  struct Case {
    int16_t setting;
    float box;
    bool accepted;
    int16_t stored;
  };
  const Case cases[] = {
      {0, 20.0f, false, 20}, {0, 20.5f, true, 20}, {30, 25, false, 30}, {30, 30.5f, true, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    Ready(100, 10);
    // Ready clears all dispense options, so the setting has to follow it.
    DispenseOptions[5] = c.setting;
    Begin();
    ASSERT_TRUE(ReachState(kDyeBoxWait));
    Hold(3.5);  // the gate of kDyeBoxWait, and the empty balance zeroed
    EXPECT_EQ(w().ZeroPending300, 0);
    Steady(6, c.box);
    Hold(0.5);
    EXPECT_EQ(DispenseOptions[5], c.stored);
    if (c.accepted) {
      EXPECT_NE(w().RunState, kDyeBoxWait);
      EXPECT_EQ(w().Label4(40).Caption(), "---");
    } else {
      EXPECT_EQ(w().RunState, kDyeBoxWait);
      EXPECT_EQ(w().Label4(40).Caption(), "300g");
      // While the box is refused, the operator sees its present weight here in the format of
      // balance 6.
      EXPECT_EQ(w().Label2(2).Caption(), Format(c.box, BalanceFormat[6]));
    }
    // Ready starts the whole program again for the next case, so this one is ended first.
    ui::Desktop::Get().EndProgram();
  }
}

// The same strict comparison for the vessel on balance 5, where a setting of 0 becomes 200. 200 g
// waits and 200.01 g goes on.
TEST_F(Placing, VesselExactlyAtTheLimitIsNotAccepted) {
  struct Case {
    int16_t setting;
    float vessel;
    bool accepted;
  };
  const Case cases[] = {{0, 200, false}, {0, 200.01f, true}, {250, 250, false}, {250, 251, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vessel);
    Ready(100);
    DispenseOptions[6] = c.setting;
    Begin();
    ASSERT_TRUE(ReachState(kVesselWait));
    Hold(3.5);
    Steady(5, c.vessel);
    // Well beyond the 2 seconds of acceptance, so a run still waiting was held by the limit and
    // not by the time.
    Hold(4);
    EXPECT_EQ(DispenseOptions[6], c.setting == 0 ? 200 : c.setting);
    EXPECT_EQ(w().RunState, c.accepted ? kStockPour : kVesselWait);
    ui::Desktop::Get().EndProgram();
  }
}

// The 2 seconds count from the first sight of the vessel. Lifting it below the limit for a moment
// neither stops nor restarts them.
TEST_F(Placing, VesselIsAccepted2SecondsAfterItWasFirstSeenEvenIfLiftedBriefly) {
  Ready(100);
  Begin();
  ASSERT_TRUE(ReachState(kVesselWait));
  Hold(3.5);
  Steady(5, 300);
  Hold(0.5);
  // Element 1 holds a time of day here, not a weight: the moment the vessel was first seen over
  // its limit.
  const float firstSeen = w().ZeroWeight[1];
  EXPECT_GT(firstSeen, 0);
  // 150 g is under the 200 g limit that stands for the cleared setting, yet above zero, so the
  // balance does not count as disturbed.
  Steady(5, 150);  // lifted a little, still on the zeroed balance
  Hold(0.6);
  Steady(5, 300);
  Hold(0.5);
  // 0.5 + 0.6 + 0.5 s make about 1.6 s since the first sight, still short of 2.
  EXPECT_EQ(w().RunState, kVesselWait);
  EXPECT_EQ(w().ZeroWeight[1], firstSeen);
  ASSERT_TRUE(ReachState(kStockPour, 1));
  // Had the count restarted when the vessel came back, about 1.1 s in, acceptance would fall near
  // 3.1 s and miss this window.
  EXPECT_GE(SecondsSince(TimeOfDay(), firstSeen), 2.0f);
  EXPECT_LT(SecondsSince(TimeOfDay(), firstSeen), 2.1f);
}

// Acceptance copies the recipe into the row given to Begin, here row 3. An override in Label4(80)
// replaces the preparation percentage only if it is a number other than 0; empty, "0" and "abc"
// leave the 1 that Ready enters.
TEST_F(Placing, AcceptedVesselRecordsTheBatchInputsOnItsRow) {
  struct Case {
    const char* override;
    float prep;
  };
  const Case cases[] = {{"", 1}, {"0", 1}, {"abc", 1}, {"2.5", 2.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.override);
    Ready(100);
    w().Label4(80).SetCaption(c.override);
    w().SelectedBottle = 7;
    Begin(kRunStart, 3);
    ASSERT_TRUE(ReachState(kVesselWait));
    Hold(3.5);
    Steady(5, 321.5f);
    ASSERT_TRUE(ReachState(kStockPour, 5));
    const auto rec = app::BatchSlot(w(), 3);
    EXPECT_EQ(rec.capacity, 500);
    EXPECT_EQ(rec.stockPercent, 10);
    EXPECT_EQ(rec.prepPercent, c.prep);
    EXPECT_EQ(rec.coldPercent, 60);
    EXPECT_EQ(rec.hotPercent, 40);
    EXPECT_EQ(rec.bottle, 7);
    // The balance was zeroed empty at 0 g, so the net weight equals the reading.
    EXPECT_FLOAT_EQ(rec.vesselNet, 321.5f);
    EXPECT_FLOAT_EQ(Vars().PlacementWeights[1], 321.5f);
    EXPECT_EQ(w().Label4(72).Caption(), "-");
    EXPECT_EQ(w().BackColor(), Color::Palette(12));
    ui::Desktop::Get().EndProgram();
  }
}

// A reading below zero means the zero no longer holds. Both waits then go back one step, zero the
// balance at its new reading and wait again.
TEST_F(Placing, BalanceDisturbedWhileWaitingGoesBackAndZeroesAgain) {
  Ready(100, 10);
  Begin();
  ASSERT_TRUE(ReachState(kDyeBoxWait));
  Hold(3.5);
  Steady(6, -1.5f);
  Hold(0.3);  // back through kRunStart, which zeroes it again
  // The state looks as if nothing had happened, so only the new zero weight shows that the run
  // went back and returned.
  EXPECT_EQ(w().RunState, kDyeBoxWait);
  EXPECT_FLOAT_EQ(w().ZeroWeight[6], -1.5f);
  Hold(3.5);
  // 29 g over a zero of -1.5 g is 30.5 g net, above the default limit of 20.
  Steady(6, 29);
  ASSERT_TRUE(ReachState(kVesselWait, 2));
  Hold(3.5);
  Steady(5, -2);
  Hold(0.3);  // back through kVesselBalanceZero with a new zero request
  EXPECT_EQ(w().RunState, kVesselWait);
  EXPECT_FLOAT_EQ(w().ZeroWeight[5], -2);
}

// With a dye-box target of 0 the run passes straight to the vessel, leaving no zero request open
// for balance 6.
TEST_F(Placing, WithoutADyeBoxTargetBalance6IsNeverZeroed) {
  Ready(100, 0);
  Begin();
  Hold(0.2);
  EXPECT_EQ(w().RunState, kVesselWait);
  EXPECT_EQ(w().ZeroPending300, 0);
  EXPECT_EQ(app::BatchSlot(w(), 1).kind, 0);
}

// A stock target of 0 ends the run at once: the timer is stopped and the alarm gets one pattern of
// duration 1, sound 1 and pause 0.
TEST_F(Placing, NoStockTargetEndsTheRunWithTheMissingEntryAlarm) {
  Ready(0);
  Begin();
  Hold(0.2);
  EXPECT_EQ(w().RunState, kNoRun);
  EXPECT_EQ(w().Timer2().Interval(), 0);
  EXPECT_EQ(sent_[0], 1);
  EXPECT_EQ(sent_[1], 1);
  EXPECT_EQ(sent_[2], 0);
}

// Calls the step directly instead of through the timer, to see that one call moves the state on,
// asks for a new zero and leaves the state clock alone.
TEST_F(Placing, StateThreeGoesOnIntoStateFourInTheSameTick) {
  Ready(100);
  Vars().StateTime = TimeOfDay() - 10;  // the clock restarted long ago
  w().ZeroPending3k = 0;
  w().RunState = kVesselBalanceZero;
  app::CurrentBatchRow(w()) = 1;
  Tick t = TickNow();
  // The step takes the tick itself, so a copy keeps the time from before the call.
  const Tick before = t;
  EXPECT_FALSE(ZeroVesselBalance(w(), t));
  EXPECT_EQ(w().RunState, kVesselWait);
  // The clock is not restarted, so the next state begins with these 10 s already elapsed. Exact
  // equality holds because the virtual clock stands still between the two readings.
  EXPECT_EQ(Vars().StateTime, before.now - 10);
  EXPECT_EQ(w().ZeroPending3k, 5);
}

TEST_F(Placing, BottomWaterRunsItsTimeAcrossMidnightAndThenTheAddition) {
  // The 3.5 s hold and the 2 s acceptance put the start of the valve a few seconds before midnight
  // and the end of the wait after it.
  clock_.SetStart(DateTime{2026, 1, 5, 23, 59, 49, 0});
  Ready(100);
  w().Text1(1).SetText("100");
  w().Text1(7).SetText("3");
  w().Label4(71).SetCaption("1");
  Begin();
  ASSERT_TRUE(ReachState(kVesselWait));
  Hold(3.5);
  Steady(5, 300);
  ASSERT_TRUE(ReachState(kBottomWater, 5));
  EXPECT_EQ(w().BackColor(), Color::Palette(12));
  ASSERT_TRUE(ReachState(kBottomWaterSettling, 5));
  const float started = Vars().StateTime;
  EXPECT_GT(started, 86396.0f);  // the valve starts just before midnight
  // The request is the number of seconds entered in Text1(7).
  EXPECT_EQ(TimedOutputSlot(kColdWater).request, 3);
  // The PLC link runs the valve for 3 s and the water comes in.
  TimedOutputSlot(kColdWater).request = 0;
  TimedOutputSlot(kColdWater).startedAt = started;
  Steady(5, 330, false);
  Hold(3);
  plc::ClearOutputStartTime(12);
  Steady(5, 330);
  ASSERT_TRUE(ReachState(kManualAddition, 10));
  // A plain difference of the two times of day would be near -86394 here; SecondsSince has to
  // carry the wait over the change of day.
  const float waited = SecondsSince(TimeOfDay(), started);
  EXPECT_GE(waited, 5.5f);
  EXPECT_LT(waited, 5.7f);
  EXPECT_LT(TimeOfDay(), 100.0f);  // past midnight
  // 330 g on the balance less the 300 g vessel.
  EXPECT_FLOAT_EQ(Vars().BottomWaterWeight, 30);
  EXPECT_EQ(w().Label4(72).Caption(), "30.00");
  EXPECT_EQ(w().BackColor(), Color::Palette(14));
  EXPECT_TRUE(w().Command1(11).Enabled());
  // Manual addition: shown while it is added, taken when confirmed.
  Steady(5, 342.25f);
  Hold(0.2);
  // 342.25 - 330 = 12.25 g: the display counts from the weight after the bottom water, not from
  // the empty vessel.
  EXPECT_EQ(w().Label4(73).Caption(), "12.25");
  EXPECT_EQ(w().RunState, kManualAddition);
  w().Command1_Click(11);
  ASSERT_TRUE(ReachState(kStockPour, 1));
  // The confirmed addition joins the bottom water: 30 + 12.25 = 42.25 g.
  EXPECT_FLOAT_EQ(Vars().BottomWaterWeight, 42.25f);
  EXPECT_EQ(w().Label4(45).Caption(), "< 1 >");
  EXPECT_FALSE(w().Command1(11).Enabled());
}

// With 0 s of bottom water the valve states are passed over. Label4(71) alone then decides between
// the manual addition (68) and the pour (6).
TEST_F(Placing, StockAt100WithoutBottomWaterGoesToTheAdditionOrThePour) {
  for (const char* manual : {"0", "1"}) {
    SCOPED_TRACE(manual);
    Ready(100);
    w().Text1(1).SetText("100");
    w().Text1(7).SetText("0");
    w().Label4(71).SetCaption(manual);
    Begin();
    ASSERT_TRUE(ReachState(kVesselWait));
    Hold(3.5);
    Steady(5, 300);
    ASSERT_TRUE(HoldUntil([&] { return w().RunState != kVesselWait; }, 5));
    EXPECT_EQ(w().RunState, manual[0] == '1' ? 68 : 6);
    ui::Desktop::Get().EndProgram();
  }
}

// Both batches run without restarting the program, so whatever the first leaves in the shared run
// variables is still there when the second begins.
TEST_F(Placing, ABatchWithoutBottomWaterAfterOneWithItGetsAllItsWater) {
  // First batch: stock at 100 % with 3 s of bottom water (30 g come).
  Ready(100);
  w().Text1(1).SetText("100");
  w().Text1(7).SetText("3");
  Begin();
  ASSERT_TRUE(ReachState(kVesselWait));
  Hold(3.5);
  Steady(5, 300);
  ASSERT_TRUE(ReachState(kBottomWaterSettling, 10));
  const float started = Vars().StateTime;
  TimedOutputSlot(kColdWater).request = 0;
  TimedOutputSlot(kColdWater).startedAt = started;
  Steady(5, 330, false);
  Hold(3);
  plc::ClearOutputStartTime(12);
  Steady(5, 330);
  ASSERT_TRUE(ReachState(kStockPour, 10));
  ASSERT_FLOAT_EQ(Vars().BottomWaterWeight, 30);
  w().Command1_Click(3);  // the batch is ended
  ASSERT_EQ(w().RunState, kNoRun);

  // Second batch in the same run of the program, without bottom water.
  w().Text1(7).SetText("0");
  Targets(100, 0);
  Steady(5, 0);
  Begin();
  ASSERT_TRUE(ReachState(kVesselWait));
  Hold(3.5);
  Steady(5, 300);
  ASSERT_TRUE(ReachState(kStockPour, 10));
  // The second batch does not pass through the bottom-water states, so the 30 g of the first must
  // be cleared elsewhere on the way to the pour.
  EXPECT_FLOAT_EQ(Vars().BottomWaterWeight, 0);
  // The vessel has to be tared before the stock arrives, or the 98 g could become part of the
  // zero.
  ASSERT_TRUE(HoldUntil([&] { return w().ZeroPending3k == 0; }, 1));
  Steady(5, 300 + 98);
  Hold(0.2);
  w().Command1_Click(1);
  Hold(0.1);
  EXPECT_FLOAT_EQ(Rec().solutionTotal, 490)
      << "98 % of the 500 g, none of it counted as bottom water";
}

// Stage 2 chosen in the batch list: zero, the vessel back, the water missing.
class Stage2 : public RunTest {
 protected:
  // Makes a batch row look like one that finished stage 1. Rows count from 1 and the label arrays
  // from 0, hence row - 1.
  void ListStage1(int row, float listed) {
    // The object is const but its fields stand for the stored record, so the assignments below
    // change the row.
    const auto batch = app::BatchSlot(w(), row);
    // A final gross of 800 g against 600 g after stage 1 leaves 200 g of water for stage 2.
    batch.stage1FinalGross = 800;
    batch.stage1Gross = 600;
    // 0 means the batch has no line in the list to clear.
    batch.listedRow = listed;
    for (app::ControlArray* c :
         {&w().Label7, &w().Label8, &w().Label9, &w().Label11, &w().Label15, &w().Label17})
      (*c)(row - 1).SetCaption("x");
  }
};

// The 200 g missing are set against the automatic-water limit: above 100 the fill is open-ended,
// below 250 it is a fine top-up. A margin of 999 leads to the bulk top-up instead.
TEST_F(Stage2, VesselBackGivesTheMissingWaterAndClearsItsRow) {
  struct Case {
    int16_t margin;
    const char* autoLimit;
    RunStep next;
  };
  const Case cases[] = {
      {75, "100", kStage2OpenEndedFill}, {75, "250", kFineTopUpPost}, {999, "100", kBulkTopUpPost}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.next);
    Ready(100);
    w().WaterStopMargin = c.margin;
    w().Text1(8).SetText(c.autoLimit);
    ListStage1(2, 2);
    Steady(5, 0.5f);
    Begin(kStage2BalanceZero, 2);
    ASSERT_TRUE(ReachState(kStage2VesselWait, 5));
    Hold(3.5);
    EXPECT_FLOAT_EQ(w().ZeroWeight[5], 0.5f);
    // 600.5 g over the zero of 0.5 g is exactly the 600 g noted after stage 1, which is how the
    // vessel is recognised.
    Steady(5, 600.5f);
    ASSERT_TRUE(ReachState(kStage2VesselBack, 2));
    // Recognition raises the confirmation itself; no button is pressed in this test.
    EXPECT_EQ(w().ConfirmRequest, 1);
    ASSERT_TRUE(HoldUntil([&] { return w().RunState != kStage2VesselBack; }, 2));
    EXPECT_EQ(w().RunState, c.next);
    EXPECT_FLOAT_EQ(app::BatchSlot(w(), 2).waterMissing, 200);
    EXPECT_EQ(w().Label4(40).Caption(), "200.00");
    EXPECT_EQ(app::BatchSlot(w(), 2).listedRow, 0);
    EXPECT_EQ(w().Label7(1).Caption(), "");
    EXPECT_EQ(w().Label15(1).Caption(), "");
    EXPECT_EQ(w().Label17(1).Caption(), "x");  // not a column stage 2 clears
    ui::Desktop::Get().EndProgram();
  }
}

TEST_F(Stage2, BatchWithoutAListedRowSkipsTheClearing) {
  Ready(100);
  ListStage1(1, 0);
  Steady(5, 600);
  Vars().PlacementWeights[0] = 0;
  Begin(kStage2VesselBack, 1);  // the vessel recognised on the balance
  // Starting in the middle of the sequence skips the step that recognises the vessel, so its
  // confirmation is set by hand.
  w().ConfirmRequest = 1;
  ASSERT_TRUE(HoldUntil([&] { return w().RunState != kStage2VesselBack; }, 2));
  EXPECT_EQ(w().Label7(0).Caption(), "x");
  EXPECT_EQ(w().Label15(0).Caption(), "x");
  EXPECT_FLOAT_EQ(app::BatchSlot(w(), 1).waterMissing, 200);
}

// The negative reading sends stage 2 back to its zeroing state, just as in the first placing.
TEST_F(Stage2, VesselLiftedBeforeItIsBackZeroesAgain) {
  Ready(100);
  Begin(kStage2BalanceZero, 1);
  ASSERT_TRUE(ReachState(kStage2VesselWait, 5));
  Hold(3.5);
  const float idleBefore = Vars().ValveIdleTime;
  Steady(5, -11);
  Hold(0.3);  // back through kStage2BalanceZero, which zeroes it again
  EXPECT_EQ(w().RunState, kStage2VesselWait);
  // The state reads the same before and after, so the later idle time and the new zero are the
  // evidence of the way back.
  EXPECT_GT(Vars().ValveIdleTime, idleBefore);
  EXPECT_FLOAT_EQ(w().ZeroWeight[5], -11);
}

}  // namespace
}  // namespace dp::run::test
