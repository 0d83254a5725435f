// The status refresh: balances and their colours, the overload stop, the
// water output countdown, stand times and their alarm (across midnight), the
// recognition of a stage-1 vessel, and the pending tares.
#include "app/batch_slots.h"
#include "app/run_states.h"
#include "app/tests/app_fixture.h"
#include "plc/table_slots.h"

namespace dp::app::test {
namespace {

// The tests call the tick themselves; the window's own timer stays off so
// that the tick's yield does not run a second one inside it.
class StatusRefresh : public MainWindowTest {
 protected:
  QXADWb& StartStill() {
    QXADWb& w = Start();
    w.Timer1().SetInterval(0);
    return w;
  }
};

TEST_F(StatusRefresh, ShowsBalancesInTheirFormatAndStatusColour) {
  QXADWb& w = Start();
  BalanceFormat[5] = "######0.00";
  BalanceFormat[6] = "######0.000";
  Weigh(5, 1234.5f, true);
  Weigh(6, 12.3456f, false);
  BalanceReadErrors[6] = 4;
  w.RunState = kStage2VesselBack;
  Run(0.1);
  EXPECT_EQ(w.Label2(0).Caption(), "1234.50");
  EXPECT_EQ(w.Label2(0).BackColor(), Color::Palette(3));
  EXPECT_EQ(w.Label2(1).Caption(), "12.346");
  EXPECT_EQ(w.Label2(1).BackColor(), Color::Palette(12));
  EXPECT_EQ(w.Label4(43).Caption(), "300g 讀值錯誤 4");
  EXPECT_EQ(w.Label4(42).Caption(), "");
  EXPECT_EQ(w.Label4(10).Caption(), "18");
}

TEST_F(StatusRefresh, OverloadShowsTheLimitAndCancels) {
  struct Case {
    int balance;
    float weight;
    int16_t limit;
    const char* text;
  };
  // A reading exactly at the limit is still usable: no message, the run goes on.
  const Case cases[] = {{6, 310, 300, " (   >300.000    )"},
                        {5, 2600, 2500, " (   >2500.000    )"},
                        {6, 300, 300, nullptr},
                        {5, 2500, 2500, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weight);
    QXADWb& w = StartStill();
    BalanceMaxWeight[c.balance] = c.limit;
    w.RunState = kStage1WaterRunning;
    w.Timer2().SetInterval(30);
    Weigh(c.balance, c.weight);
    boxes_.shown.clear();
    w.Timer1_Timer();
    if (c.text != nullptr) {
      ASSERT_EQ(boxes_.shown.size(), 1u) << c.text;
      EXPECT_EQ(boxes_.shown[0].text, c.text);
      EXPECT_EQ(boxes_.shown[0].buttons, ui::MsgButtons::Ok);
      EXPECT_EQ(w.RunState, kNoRun);
      EXPECT_EQ(w.Timer2().Interval(), 0);
    } else {
      EXPECT_TRUE(boxes_.shown.empty());
      EXPECT_EQ(w.RunState, kStage1WaterRunning);
      EXPECT_EQ(w.Timer2().Interval(), 30);
    }
    Weigh(c.balance, 0);
    ui::Desktop::Get().EndProgram();
  }
}

TEST_F(StatusRefresh, WaterOutputCountdown) {
  QXADWb& w = StartStill();
  w.Timer1_Timer();
  for (int label : {32, 33, 34}) {
    EXPECT_EQ(w.Label4(label).Caption(), "--") << label;
    EXPECT_EQ(w.Label4(label).BackColor(), Color::Palette(1)) << label;
  }
  TimedOutputSlot(kColdWater).request = 10;
  TimedOutputSlot(kColdWater).startedAt = TimeOfDay() - 4.0f;
  w.Timer1_Timer();
  EXPECT_EQ(w.Label4(33).Caption(), "6.0");
  EXPECT_EQ(w.Label4(33).BackColor(), Color::Palette(12));
  EXPECT_EQ(w.Label4(32).Caption(), "--");
}

TEST_F(StatusRefresh, StandTimeAcrossMidnightAndItsAlarm) {
  clock_.SetStart(DateTime{2026, 1, 5, 0, 0, 20, 0});
  QXADWb& w = StartStill();
  // Row 3 completed at 23:59:50 the day before.
  app::BatchSlot(w, 3).listedRow = 1;
  app::BatchSlot(w, 3).recordedAt = 86390;
  w.Label8(2).SetCaption("12");
  w.Timer1_Timer();
  EXPECT_EQ(w.Label10(2).Caption(), "0.50");
  // A row without a bottle number or not completed is left alone.
  w.Label8(2).SetCaption("");
  w.Label10(2).SetCaption("x");
  w.Timer1_Timer();
  EXPECT_EQ(w.Label10(2).Caption(), "x");
}

TEST_F(StatusRefresh, StandTimeAlarmBeepsEveryThreeSecondsForSixMinutes) {
  QXADWb& w = Start();
  const float completed = TimeOfDay() - 650;  // limit 600 s, 650 s standing
  app::BatchSlot(w, 1).listedRow = 1;         // row 1
  app::BatchSlot(w, 1).recordedAt = completed;
  app::StandTimeSlot(w, 1).limit = 600;
  w.Label8(0).SetCaption("7");
  int beeps = 0;
  bool sawRed = false, sawBlue = false;
  // Count the alarm requests over the next 400 s of standing.
  for (int step = 0; step < 400 * 100 / 3; ++step) {
    SignalSlot(kAlarmChannel).duration = -1;
    Run(0.03);
    if (SignalSlot(kAlarmChannel).duration == 1) ++beeps;
    if (w.Label10(0).BackColor() == Color::Palette(12)) sawRed = true;
    if (w.Label10(0).BackColor() == Color::Palette(9)) sawBlue = true;
  }
  // Beeps from 650 s to 960 s, one every 3 s or a little more.
  EXPECT_GE(beeps, 95);
  EXPECT_LE(beeps, 105);
  EXPECT_TRUE(sawRed);
  EXPECT_TRUE(sawBlue);
  // Past 960 s: no more beeps, the label stays blue.
  SignalSlot(kAlarmChannel).duration = -1;
  Run(10);
  EXPECT_EQ(SignalSlot(kAlarmChannel).duration, -1);
  EXPECT_EQ(w.Label10(0).BackColor(), Color::Palette(9));
}

TEST_F(StatusRefresh, VesselRecognitionStartsTheSecondStageOfOneMatchingRow) {
  QXADWb& w = StartStill();
  DispenseOptions[3] = 1;
  w.ZeroWeight[5] = 0;
  for (int i = 0; i < 10; ++i) {
    w.Label11(i).SetCaption("");
    w.Label10(i).SetCaption("");
  }
  w.Label11(3).SetCaption("812.40");
  w.Label10(3).SetCaption("5.00");
  w.Label11(6).SetCaption("814.00");
  w.Label10(6).SetCaption("0.50");  // only half a minute standing: not taken
  Weigh(5, 810);
  w.Timer1_Timer();
  EXPECT_EQ(w.RunState, kStage2VesselBack);
  EXPECT_EQ(app::CurrentBatchRow(w), 4);
  EXPECT_EQ(w.ConfirmRequest, 1);
  EXPECT_EQ(w.Timer2().Interval(), 30);
  EXPECT_EQ(w.Label7(3).BackColor(), Color::Palette(9));
  EXPECT_EQ(w.Label7(6).BackColor(), Color::Palette(0));

  // Two rows within 5 g: both marked, no run.
  w.Command1_Click(3);
  w.ZeroWeight[5] = 0;
  w.ZeroPending3k = 0;
  w.Label10(6).SetCaption("3.00");
  w.Timer1_Timer();
  EXPECT_EQ(w.RunState, kNoRun);
  EXPECT_EQ(w.Label7(3).BackColor(), Color::Palette(9));
  EXPECT_EQ(w.Label7(6).BackColor(), Color::Palette(9));

  // Not while unstable, below 200 g, or with the option off.
  for (int variant = 0; variant < 3; ++variant) {
    DispenseOptions[3] = variant == 2 ? 0 : 1;
    Weigh(5, variant == 1 ? 150.0f : 812.0f, variant != 0);
    w.Label10(6).SetCaption("0.00");
    w.Timer1_Timer();
    EXPECT_EQ(w.RunState, kNoRun) << variant;
  }
}

TEST_F(StatusRefresh, VesselRecognitionFrom200GramsOnTheGrossReading) {
  // One stage-1 row standing 5 minutes; the balance tared with something
  // on it (tare 12 g) in some cases. The vessel must weigh at least 200 g
  // above the tare, and the gross reading is what matches the row's weight.
  struct Case {
    const char* what;
    float tare, gross;
    const char* recorded;
    bool starts;
  };
  const Case cases[] = {
      {"exactly 200 g placed", 0, 200, "202.00", true},
      {"just under 200 g placed", 0, 199.5f, "202.00", false},
      {"exactly 200 g above a tare", 12, 212, "210.00", true},
      {"gross within 5 g, net 10 g off", 12, 812, "810.00", true},
      {"net matches, gross 12 g off", 12, 812, "800.00", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QXADWb& w = StartStill();
    DispenseOptions[3] = 1;
    w.ZeroWeight[5] = c.tare;
    for (int i = 0; i < 10; ++i) {
      w.Label11(i).SetCaption("");
      w.Label10(i).SetCaption("");
    }
    w.Label11(2).SetCaption(c.recorded);
    w.Label10(2).SetCaption("5.00");
    Weigh(5, c.gross);
    w.Timer1_Timer();
    EXPECT_EQ(w.RunState, c.starts ? kStage2VesselBack : kNoRun);
    EXPECT_EQ(app::CurrentBatchRow(w), c.starts ? 3 : 0);
    EXPECT_EQ(w.Label7(2).BackColor().Index(), c.starts ? 9 : 0);
    ui::Desktop::Get().EndProgram();
  }
}

TEST_F(StatusRefresh, PendingTaresWaitForAStableBalance) {
  QXADWb& w = StartStill();
  BalanceFormat[5] = "######0.00";
  BalanceFormat[6] = "######0.000";
  Weigh(5, 321.25f, false);
  Weigh(6, 45.5f, true);
  w.ZeroPending3k = 5;
  w.ZeroPending300 = 6;
  w.Timer1_Timer();
  EXPECT_EQ(w.ZeroPending300, 0);
  EXPECT_EQ(w.ZeroWeight[6], 45.5f);
  EXPECT_EQ(w.Label4(48).Caption(), "45.500");
  EXPECT_EQ(w.Label4(48).BackColor(), Color::Palette(8));
  EXPECT_EQ(w.ZeroPending3k, 5);
  EXPECT_EQ(w.Label4(49).BackColor(), Color::Palette(14));
  Weigh(5, 321.25f, true);
  w.Timer1_Timer();
  EXPECT_EQ(w.ZeroPending3k, 0);
  EXPECT_EQ(w.ZeroWeight[5], 321.25f);
  EXPECT_EQ(w.Label4(49).Caption(), "321.25");
  EXPECT_EQ(w.Label4(49).BackColor(), Color::Palette(8));
  // A request for a balance that does not exist is dropped, not followed.
  w.ZeroPending3k = 42;
  w.Timer1_Timer();
  EXPECT_EQ(w.ZeroPending3k, 0);
}

}  // namespace
}  // namespace dp::app::test
