// Guided pouring: the ladder at its boundaries, the pattern and colour of a
// pour, automatic acceptance and its restart, the dye-box transfer check,
// forced acceptance, the progress bar and the choice after the pour.
#include "app/batch_slots.h"
#include "plc/table_slots.h"
#include "run/guidance.h"
#include "run/run.h"
#include "run/run_steps.h"
#include "run/run_vars.h"
#include "run/tests/run_fixture.h"

namespace dp::run::test {
namespace {

// Steps up to 0.9 include their lower edge, while 0.95 and 1.045 still belong to the step below.
// The ratio must be compared in single precision: 0.9f is about 0.89999998, so against a double
// 0.9 it would drop back to colour 6.
TEST(GuidanceLadder, ColoursAndPulsesAtTheBoundariesInSinglePrecision) {
  struct Case {
    float r;
    int colour;
    float sound, pause;
  };
  const Case cases[] = {
      {0.0f, 8, 0, 0},         {0.7999f, 8, 0, 0},         {0.8f, 2, 0.5f, 4},
      {0.8499f, 2, 0.5f, 4},   {0.85f, 6, 0.05f, 2},       {0.8999f, 6, 0.05f, 2},
      {0.9f, 1, 0.05f, 1},     {90.0f / 100, 1, 0.05f, 1}, {0.95f, 1, 0.05f, 1},
      {0.9501f, 14, 2, 8},     {1.045f, 14, 2, 8},         {1.0451f, 12, 0.1f, 0.23f},
      {7.0f, 12, 0.1f, 0.23f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r);
    const Guidance g = GuidanceFor(c.r);
    EXPECT_EQ(g.colour, c.colour);
    EXPECT_EQ(g.sound, c.sound);
    EXPECT_EQ(g.pause, c.pause);
  }
}

// Percentages become fractions. The band is held between 0.5 and 0.95 and falls back to 0.9 for 0
// or less; the transfer minimum also takes 0.9 for 0 and stops at 1.1. The pass limit is taken as
// it is, 0 included.
TEST(PourLimitsOfTheSettings, BandAndTransferMinimumAreKeptInTheirRanges) {
  struct Case {
    int16_t band, pass, transfer;
    float wantBand, wantPass, wantTransfer;
  };
  const Case cases[] = {{0, 0, 0, 0.9f, 0, 0.9f},
                        {30, 95, 95, 0.5f, 0.95f, 0.95f},
                        {99, 80, 150, 0.95f, 0.8f, 1.1f},
                        {-5, 0, 100, 0.9f, 0, 1.0f}};
  for (const Case& c : cases) {
    DispenseOptions[1] = c.band;
    DispenseOptions[2] = c.pass;
    DispenseOptions[4] = c.transfer;
    const PourLimits l = ReadPourLimits();
    EXPECT_FLOAT_EQ(l.band, c.wantBand) << c.band;
    EXPECT_FLOAT_EQ(l.pass, c.wantPass) << c.pass;
    EXPECT_FLOAT_EQ(l.transferMin, c.wantTransfer) << c.transfer;
  }
  // The options are global and this test has no fixture to reset them, so they are cleared for
  // whatever runs next.
  for (int16_t& d : DispenseOptions) d = 0;
}

class Pouring : public RunTest {
 protected:
  // The vessel (300 g) accepted and tared; the pour into it begins.
  void StartPour(float target = 100) {
    Ready(target);
    PlaceVessel(300);
    ASSERT_EQ(w().RunState, kStockPour);
    // Stock poured before the tare is done could be weighed into the zero and be missing from the
    // pour.
    ASSERT_TRUE(HoldUntil([&] { return w().ZeroPending3k == 0; }, 1));
  }
  // Takes the grams in the vessel and adds the 300 g of the vessel itself, as the balance reads
  // gross.
  void Pour(float grams, bool stable = true) { Steady(5, 300 + grams, stable); }
};

TEST_F(Pouring, NinetyThreeOfAHundredShowsBlueAndTheOneSecondPulse) {
  StartPour(100);
  Pour(93);
  Hold(0.2);
  EXPECT_EQ(Back(), 1);
  EXPECT_EQ(w().Label4(45).Caption(), "93.0%");
  // The duration is one whole pulse: 0.05 s of sound plus 1 s of pause.
  EXPECT_FLOAT_EQ(sent_[0], 1.05f);
  EXPECT_FLOAT_EQ(sent_[1], 0.05f);
  EXPECT_FLOAT_EQ(sent_[2], 1);
  EXPECT_EQ(w().Label2(3).Caption(), Format(7.0f, BalanceFormat[5]));
  // 93 % of the 500 g capacity, the total this pour would make if confirmed now.
  EXPECT_EQ(w().Label4(40).Caption(), Format(465.0f, BalanceFormat[5]));
  EXPECT_EQ(w().RunState, kStockPour);  // waits for the confirmation
  // The pattern is sent only when the alarm is free.
  const int before = patterns_;
  // A duration of 0 or more marks the channel as taken. The step is called directly because Hold
  // would free the channel first; a pattern sent in spite of it would replace the 5.
  SignalSlot(kAlarmChannel).duration = 5;
  Tick t = TickNow();
  GuideStockPour(w(), t);
  EXPECT_EQ(SignalSlot(kAlarmChannel).duration, 5);
  SignalSlot(kAlarmChannel).duration = -1;
  EXPECT_EQ(patterns_, before);
}

// 98 g of 100 g make 0.98 x 500 = 490 g of solution, so 392 g of water are missing. That is above
// a limit of 100 and below one of 500, which picks the open-ended fill or the fine top-up; a
// margin of 999 picks timed water.
TEST_F(Pouring, ConfirmedPourGoesToTheWaterItNeeds) {
  struct Case {
    const char* cold;
    const char* hot;
    int16_t margin;
    const char* autoLimit;
    RunStep next;
    const char* coldShown;
  };
  const Case cases[] = {
      {"60", "40", 75, "100", kOpenEndedFill, "60"},
      {"60", "40", 75, "500", kFineTopUpPost, "60"},
      {"60", "40", 999, "100", kTimedWater, "60"},
      {"70", "25", 75, "100", kOpenEndedFill, "75.0"},
      {"30", "20", 75, "100", kStage1Water, "30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.next);
    StartPour(100);
    w().Text1(3).SetText(c.cold);
    w().Text1(4).SetText(c.hot);
    w().Text1(8).SetText(c.autoLimit);
    w().WaterStopMargin = c.margin;
    Pour(98);
    Hold(0.2);
    w().Command1_Click(1);
    EXPECT_EQ(w().ConfirmRequest, 1);
    Hold(0.1);
    EXPECT_EQ(w().RunState, c.next);
    // 70 + 25 falls a little short of 100, so cold is raised to 75. 30 + 20 is left as it is and
    // sends the batch to stage 1.
    EXPECT_EQ(w().Text1(3).Text(), c.coldShown);
    EXPECT_FLOAT_EQ(Rec().stockPoured, 98);
    EXPECT_EQ(w().Label4(47).Caption(), Format(98.0f, BalanceFormat[6]));
    if (c.next == 8) {
      EXPECT_FLOAT_EQ(Rec().solutionTotal, 490);
      EXPECT_FLOAT_EQ(Rec().stage1FinalGross, 300 + 490);
    } else {
      EXPECT_FLOAT_EQ(Rec().solutionTotal, 490);
      EXPECT_FLOAT_EQ(Rec().waterMissing, 490 - 98);
      EXPECT_FLOAT_EQ(Rec().coldPercent, SingleOf(c.coldShown));
    }
    Hold(0.1);
    // 300 g of vessel and 98 g of stock become the new zero, from which the water is weighed.
    EXPECT_FLOAT_EQ(w().ZeroWeight[5], 398);  // tared again with the stock in it
    ui::Desktop::Get().EndProgram();
  }
}

TEST_F(Pouring, AutomaticAcceptanceAfterTheStableSpell) {
  struct Case {
    float poured;
    double hold;
    bool accepted;
  };
  // Band 0.9, 8 s: 95 g stable for 8.1 s goes on by itself; 85 g never.
  const Case cases[] = {{95, 8.3, true}, {95, 7.5, false}, {85, 40, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.poured);
    StartPour(100);
    w().AutoConfirm[0] = 1;
    w().AutoConfirmSeconds = 8;
    // Unstable readings come first so that the stable spell starts at a known moment, when the
    // balance settles.
    Pour(c.poured, false);
    Hold(0.5);
    Pour(c.poured);
    Hold(c.hold);
    EXPECT_EQ(w().RunState != kStockPour, c.accepted);
    if (!c.accepted && c.poured == 95) {
      EXPECT_EQ(Back(), 14);  // held over 1 s: yellow
      EXPECT_FLOAT_EQ(sent_[1], 2);
      EXPECT_FLOAT_EQ(sent_[2], 8);
    }
    ui::Desktop::Get().EndProgram();
  }
}

// In the first second of a stable spell the display goes quiet before turning yellow. By the
// ladder alone, 95 % would be blue with a pulse.
TEST_F(Pouring, StableSpellBetweenHalfASecondAndOneShowsNothing) {
  StartPour(100);
  w().AutoConfirm[0] = 1;
  w().AutoConfirmSeconds = 8;
  Pour(95, false);
  Hold(0.5);
  Pour(95);
  ASSERT_TRUE(HoldUntil(
      [&] { return w().AutoConfirm[2] > 0 && SecondsFrom(TickNow(), w().AutoConfirm[2]) > 0.6f; },
      2));
  const int before = patterns_;
  Tick t = TickNow();
  GuideStockPour(w(), t);
  EXPECT_EQ(Back(), 0);
  // Counts a pattern only if the step just sent one, so an unchanged counter means silence.
  TakeAlarm();
  EXPECT_EQ(patterns_, before);
}

// A spell is counted for 30 s at most and then starts afresh. An acceptance time of 40 s is
// therefore out of reach, and the run stays in the pour.
TEST_F(Pouring, StableSpellOver30SecondsStartsCountingAgain) {
  StartPour(100);
  w().AutoConfirm[0] = 1;
  w().AutoConfirmSeconds = 40;  // beyond the restart: never reached
  Pour(95);
  Hold(1);
  const float first = w().AutoConfirm[2];
  ASSERT_GT(first, 0);
  ASSERT_TRUE(HoldUntil([&] { return w().AutoConfirm[2] != first; }, 32));
  EXPECT_GT(SecondsSince(TimeOfDay(), first), 30.0f);
  EXPECT_LT(SecondsSince(TimeOfDay(), first), 30.2f);
  EXPECT_EQ(w().RunState, kStockPour);
  // The countdown shows what is left of the 40 s, taken from the new start, so it has jumped back
  // to nearly 40.
  EXPECT_EQ(w().Label2(2).Caption(),
            Format(40.0f - SecondsFrom(TickNow(), w().AutoConfirm[2]), "#0.0"));
}

// The bar grows upwards from 10545, with y counted downwards. 50 of 100 g fill half of the scale,
// 4481.6 rounded to 4482, so its top lies at 6063.
TEST_F(Pouring, ProgressBarFollowsThePour) {
  StartPour(100);
  Pour(50);
  Hold(0.1);
  const auto& ops = w().Picture1().Drawing();
  ASSERT_EQ(ops.size(), 3u);
  EXPECT_EQ(ops[0].y1, 1482);
  EXPECT_EQ(ops[0].color, Color::Palette(12));
  EXPECT_EQ(ops[1].y1, 2378);
  EXPECT_EQ(ops[2].color, Color::Palette(10));
  EXPECT_EQ(ops[2].y1, 10545 - 4482);  // half of 8963.25
  EXPECT_EQ(ops[2].y2, 10545);
}

// The transfer from the dye box: 10 g target.
class DyeBox : public RunTest {
 protected:
  // Goes through both placings to the dye-box pour and returns once both balances are tared, with
  // 40 g on balance 6 and 300 g on balance 5.
  void StartTransfer(const char* autoLimit = "100") {
    Ready(100, 10);
    w().Text1(8).SetText(autoLimit);
    // Set after Ready, which clears the options, and before Begin starts the run.
    DispenseOptions[2] = 95;  // pass
    DispenseOptions[4] = 95;  // transfer minimum
    Begin();
    ASSERT_TRUE(ReachState(kDyeBoxWait));
    Hold(3.5);
    Steady(6, 40);  // the dye box with its dye
    ASSERT_TRUE(ReachState(kVesselWait, 2));
    Hold(3.5);
    Steady(5, 300);
    ASSERT_TRUE(ReachState(kDyeBoxPour, 5));
    // Both zeros must be taken first, since the transfer is measured as a loss on one balance and
    // a gain on the other.
    ASSERT_TRUE(HoldUntil([&] { return w().ZeroPending3k == 0 && w().ZeroPending300 == 0; }, 1));
    BalanceSign[6] = 1;
  }
  // What leaves the box and what reaches the vessel are given apart, so a test can lose dye on the
  // way.
  void Transfer(float out, float in, bool stable = true) {
    Steady(6, 40 - out, stable);
    Steady(5, 300 + in, stable);
  }
};

TEST_F(DyeBox, TransferIsCheckedAndAcceptedAfterFiveStableSeconds) {
  StartTransfer();
  Transfer(10.2f, 9.9f, false);
  Hold(0.3);
  Transfer(10.2f, 9.9f);
  Hold(0.2);
  // 9.9 g arrived of 10.2 g taken, about 0.9706, above the transfer minimum of 0.95. The two
  // amounts are also shown against the 10 g target, as 99 % and 102 %.
  EXPECT_NEAR(Rec().transferRatio, 9.9 / 10.2, 1e-5);
  EXPECT_EQ(w().Label4(45).Caption(), "97.1%");
  EXPECT_EQ(w().Label4(45).BackColor(), Color::Palette(7));
  EXPECT_EQ(w().Label4(43).Caption(), "99.00%");
  EXPECT_EQ(w().Label4(42).Caption(), "102.00%");
  Hold(4.5);
  // 4.7 s of the stable spell have passed, just short of the 5 needed.
  EXPECT_EQ(w().RunState, kDyeBoxPour);
  EXPECT_EQ(Back(), 14);
  ASSERT_TRUE(HoldUntil([&] { return w().RunState != kDyeBoxPour; }, 1));
  EXPECT_EQ(w().RunState, kOpenEndedFill);
  // The dye counts as poured by what left the box, not by the 9.9 g in the vessel; so the total is
  // 1.02 x 500 = 510 g.
  EXPECT_FLOAT_EQ(Rec().stockPoured, 10.2f);
  EXPECT_FLOAT_EQ(Rec().solutionTotal, 1.02f * 500);
  EXPECT_EQ(w().Label4(47).Caption(), Format(10.2f, BalanceFormat[6]));
}

TEST_F(DyeBox, APourOverTheUpperBoundOfTheTargetIsNeitherReachedNorConfirmed) {
  struct Case {
    float taken;  // of the 10 g target
    bool accepted;
  };
  // 1.04 of the target is within the bound and goes on after the stable
  // spell; 1.06 is over it: neither the spell nor the confirm button ends it.
  const Case cases[] = {{10.4f, true}, {10.6f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.taken);
    StartTransfer();
    // Only 0.1 g is lost, a transfer of about 99 % in both cases, so the outcome depends on the
    // target bound alone.
    Transfer(c.taken, c.taken - 0.1f);
    Hold(6);
    EXPECT_EQ(w().RunState != kDyeBoxPour, c.accepted) << "after the stable spell";
    if (!c.accepted) {
      w().Command1_Click(1);
      Hold(1);
      EXPECT_EQ(w().RunState, kDyeBoxPour) << "after the confirm button";
      EXPECT_EQ(Back(), 12) << "shown as over the target";
    }
    ui::Desktop::Get().EndProgram();
  }
}

// A transfer of 90 % is under the minimum of 95 %, which blocks both the stable spell and the
// button, although the full 10 g left the box. Only the forced acceptance gets past it.
TEST_F(DyeBox, DyeLostOnTheWayIsRedAndTheConfirmButtonCannotEndIt) {
  StartTransfer();
  Transfer(10, 9);  // 90 % reached the vessel
  Hold(0.3);
  EXPECT_EQ(w().Label4(45).BackColor(), Color::Palette(12));
  w().Command1_Click(1);
  // Longer than the 5 s spell, so the automatic way has had its chance as well.
  Hold(7);
  EXPECT_EQ(w().RunState, kDyeBoxPour);
  w().Label4(8).SetEnabled(true);
  w().Label4(8).SetVisible(true);
  run::Label4_Click(w(), 8);  // forced
  EXPECT_EQ(w().PourOverride, 1);
  EXPECT_EQ(w().Label4(8).BackColor(), Color::Palette(9));
  Hold(0.1);
  EXPECT_EQ(w().RunState, kOpenEndedFill);
}

// Here 99 % of the dye arrived, which would otherwise be accepted; with the limit at 30 the spell
// and the button no longer end the pour. Forcing it leads back to the vessel wait with override 2,
// not straight to the water with 1.
TEST_F(DyeBox, WithAutomaticWaterOnlyTheForcedAcceptanceEndsThePour) {
  StartTransfer("30");
  Transfer(10, 9.9f);
  Hold(0.3);
  w().Command1_Click(1);
  Hold(7);
  EXPECT_EQ(w().RunState, kDyeBoxPour);
  // The refused click leaves no request behind that could act later.
  EXPECT_EQ(w().ConfirmRequest, 0);
  run::Label4_Click(w(), 8);
  Hold(0.1);
  EXPECT_EQ(w().RunState, kVesselWait);
  EXPECT_EQ(w().PourOverride, 2);
}

TEST_F(DyeBox, AfterAForcedPourTheVesselGoesOnToTheWaterItsAmountNeeds) {
  struct Case {
    float missing;  // water still to add
    RunStep next;
  };
  // Above the auto-water limit (30 g) the open-ended fill, below it the
  // fine top-up (kFineTopUpPost posts its job in the same tick and waits in 23).
  const Case cases[] = {{400, kOpenEndedFill}, {20, kFineTopUp}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    StartTransfer("30");
    Transfer(10, 9.9f);
    Hold(0.3);
    run::Label4_Click(w(), 8);
    Hold(0.1);
    ASSERT_EQ(w().RunState, kVesselWait);
    // Written over the computed amount so that the same pour can be tried on either side of the 30
    // g limit.
    app::BatchSlot(w(), 1).waterMissing = c.missing;
    ASSERT_TRUE(HoldUntil([&] { return w().ZeroPending3k == 0; }, 1));
    // The first 309.9 g are already in the zero, so the vessel wait sees 300 g net, above its 200
    // g limit.
    Steady(5, 300 + 9.9f + 300);  // the vessel on the water station
    ASSERT_TRUE(HoldUntil([&] { return w().RunState != kVesselWait; }, 10));
    EXPECT_EQ(w().RunState, c.next);
    // The override is used up once the vessel has gone on to the water.
    EXPECT_EQ(w().PourOverride, 0);
    if (c.next == 23) {
      EXPECT_EQ(DoseJobSlot(kRunDoseSlot).channel, 13) << "the fine job on the small valve";
      EXPECT_FLOAT_EQ(DoseJobSlot(kRunDoseSlot).target, 20);
    }
    ui::Desktop::Get().EndProgram();
  }
}

// The target is taken away in the middle of the pour. The step then leaves for the bulk top-up
// without restarting the state clock.
TEST_F(DyeBox, NoDyeBoxTargetLeavesThePourAndTheBarHasNoScale) {
  StartTransfer();
  Targets(100, 0);
  // The tick reads the targets from their labels, so it has to be made after they change.
  Tick t = TickNow();
  DrawPourProgress(w(), t);
  const auto& ops = w().Picture1().Drawing();
  ASSERT_EQ(ops.size(), 3u);
  EXPECT_EQ(ops[2].y1, 10545);  // an empty bar, not a division by 0
  const float before = Vars().StateTime;
  EXPECT_TRUE(GuideDyeBoxPour(w(), t));
  EXPECT_EQ(w().RunState, kBulkTopUp);
  EXPECT_EQ(Vars().StateTime, before);
}

}  // namespace
}  // namespace dp::run::test
