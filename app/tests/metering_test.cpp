// The metering cycle, driven through the shared tables as the PLC link would
// fill them: calibration shot and its store, repeated shots and their
// colours, the missing vessel.
#include "app/batch_slots.h"
#include "app/tests/app_fixture.h"
#include "plc/table_slots.h"
#include "plc/valve_learning.h"
#include "store/station_history.h"

namespace dp::app::test {
namespace {

constexpr int kValve12OnLabel = 25;   // Label4: the manual shot of valve 12...
constexpr int kValve12OffLabel = 26;  // ...and its stop

class Metering : public MainWindowTest {
 protected:
  QXADWb& StartWithVessel(float grams) {
    QXADWb& w = Start();
    BalanceFormat[5] = "######0.00";
    Weigh(5, grams);
    Run(0.5);  // the load's own cancel asked for a tare; let it happen
    return w;
  }
  // Runs until the cycle reaches state s (or the time is up).
  bool RunUntilState(QXADWb& w, float s, double limit = 30) {
    for (double t = 0; t < limit; t += 0.03) {
      if (app::MeteringJob(w).state == s) return true;
      Run(0.03);
    }
    return app::MeteringJob(w).state == s;
  }
};

TEST_F(Metering, CalibrationShotIsStoredWhenUnlocked) {
  struct Case {
    int valve;
    const char* unlock;
    bool stored;
  };
  const Case cases[] = {{4, "ok", true}, {12, "ok", true}, {13, "", false}};
  for (const Case& c : cases) {
    QXADWb& w = StartWithVessel(300);
    w.UnlockText = c.unlock;
    app::MeteringJob(w).output = static_cast<float>(c.valve);
    app::MeteringJob(w).seconds = 10;
    app::MeteringJob(w).storeShot = 1;
    app::MeteringJob(w).state = 1;
    w.Timer3().SetInterval(30);
    ASSERT_TRUE(RunUntilState(w, 3)) << c.valve;
    EXPECT_EQ(TimedOutputSlot(c.valve).request, 10) << c.valve;  // the shot was requested
    EXPECT_EQ(w.ZeroWeight[5], 300);
    Weigh(5, 358.3f);  // what the shot poured
    ASSERT_TRUE(RunUntilState(w, 0)) << c.valve;
    EXPECT_EQ(w.Timer3().Interval(), 0);
    const int16_t first = static_cast<int16_t>((c.valve - 1) * 10 + 1);
    EXPECT_EQ(ReadParamText(33, first, 20), c.stored ? "10" : "") << c.valve;
    EXPECT_EQ(ReadParamText(33, static_cast<int16_t>(first + 1), 20), c.stored ? "58.30" : "")
        << c.valve;
    if (c.valve >= 11) {
      // Reloaded at once, and shown beside the label while the shot ran.
      EXPECT_FLOAT_EQ(ValveSlot(c.valve).calGrams, c.stored ? 58.3f : 100.0f);
      EXPECT_EQ(w.Label4(51 + c.valve).Caption(), "58.30");
      EXPECT_EQ(w.Label4(51 + c.valve).BackColor(), Color::Palette(0));
    } else {
      EXPECT_EQ(w.Label4(55).Caption(), "0");  // the port number stays where it is
    }
    ui::Desktop::Get().EndProgram();
  }
}

TEST_F(Metering, RepeatedShotsAreColouredByRepeatability) {
  QXADWb& w = StartWithVessel(300);
  w.Text1(6).SetText("2");
  w.Command1_Click(4);
  EXPECT_EQ(w.MeterOutput, 13);
  float gross = 300;
  // Each shot pours 2.00 g, but the sixth pours 2.05 g (0.05 g off: not
  // repeatable) and the eleventh 2.042 g (0.042 g off: still repeatable).
  for (int shot = 0; shot < 38; ++shot) {
    ASSERT_TRUE(RunUntilState(w, 4)) << shot;
    EXPECT_EQ(TimedOutputSlot(kSmallColdWater).request, 2) << shot;
    TimedOutputSlot(kSmallColdWater).request = 0;
    gross += shot == 5 ? 2.05f : shot == 10 ? 2.042f : 2.0f;
    Weigh(5, gross);
    ASSERT_TRUE(RunUntilState(w, shot == 37 ? 0.0f : 1.0f)) << shot;
    Weigh(5, gross);  // stable again after the reset of the readings
  }
  EXPECT_EQ(w.MeterCount, 38);
  EXPECT_EQ(w.Timer3().Interval(), 0);
  EXPECT_TRUE(w.Command1(4).Enabled());
  EXPECT_EQ(w.Label13(0).Caption(), "2.00");
  EXPECT_EQ(w.Label13(5).Caption(), "2.05");
  EXPECT_EQ(w.Label13(10).Caption(), "2.04");
  for (int i = 0; i < 38; ++i) {
    bool odd = i == 5 || i == 6;  // 2.05 after 2.00, then 2.00 after 2.05
    EXPECT_EQ(w.Label13(i).ForeColor(), Color::Palette(odd ? 15 : 11)) << i;
  }
  // Every shot taught the valve learning: 2 g in 2 s, the 2.05 g and 2.042 g
  // ones dropped as outliers.
  const plc::ValveEstimate e = plc::LearnedValve(13);
  EXPECT_EQ(e.stored, 38);
  EXPECT_NEAR(e.flow, 1.0f, 1e-3);
  EXPECT_EQ(e.outliers, 2);
}

TEST_F(Metering, AShotStoppedByHandIsNoMeasureOfItsValve) {
  // A whole shot, then one stopped by hand: both stored, one evidence.
  for (const bool stopped : {false, true}) {
    QXADWb& w = StartWithVessel(300);
    plc::ResetValveLearning();
    w.ShotSeconds = 10;
    w.Label4_Click(kValve12OnLabel);
    ASSERT_TRUE(RunUntilState(w, 3));
    if (stopped) w.Label4_Click(kValve12OffLabel);
    Weigh(5, stopped ? 330 : 400);
    ASSERT_TRUE(RunUntilState(w, 0));
    std::vector<store::ValveShotRow> shots;
    ASSERT_TRUE(store::OpenedStationHistory());
    ASSERT_TRUE(store::OpenedStationHistory()->Shots({12, 0, "", 1}, shots).ok());
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].kind, "metering");
    EXPECT_EQ(shots[0].seconds, 10.0f);
    EXPECT_EQ(shots[0].grams, stopped ? 30.0f : 100.0f);
    EXPECT_EQ(shots[0].disturbed, stopped);
    const plc::ValveEstimate e = plc::LearnedValve(12);  // read again from the database
    EXPECT_EQ(e.stored, stopped ? 2 : 1);
    EXPECT_EQ(e.shots, 1);
    EXPECT_EQ(e.why, plc::NotLearned::TooFew);
    ui::Desktop::Get().EndProgram();
  }
}

TEST_F(Metering, CalibrationShotIsWeighedFiveSecondsAfterItStarted) {
  QXADWb& w = StartWithVessel(300);
  w.UnlockText = "ok";
  app::MeteringJob(w).output = 4;
  app::MeteringJob(w).seconds = 2;  // a 2 s shot
  app::MeteringJob(w).storeShot = 1;
  app::MeteringJob(w).state = 1;
  w.Timer3().SetInterval(30);
  ASSERT_TRUE(RunUntilState(w, 3));
  Weigh(5, 358.3f);  // poured and settled at once
  Run(3);
  EXPECT_EQ(app::MeteringJob(w).state, 3);
  EXPECT_EQ(ReadParamText(33, 32, 20), "");
  Run(2.5);
  EXPECT_EQ(app::MeteringJob(w).state, 0);
  EXPECT_EQ(ReadParamText(33, 32, 20), "58.30");
}

TEST_F(Metering, ShotStartsOnlyOnceTheVesselIsTared) {
  QXADWb& w = StartWithVessel(300);
  // The status refresh is ticked by hand here, so the tare stays pending
  // until the test lets it look at the balance.
  w.Timer1().SetInterval(0);
  TimedOutputSlot(kSmallColdWater).request = 0;  // the link has served the stop of the load
  w.Text1(6).SetText("2");
  w.Command1_Click(4);
  ASSERT_TRUE(RunUntilState(w, 2));
  EXPECT_EQ(w.ZeroPending3k, 5);
  // The balance is still settling: no tare, and no shot after 2 s.
  Weigh(5, 300.4f, false);
  w.Timer1_Timer();
  Run(3);
  w.Timer1_Timer();
  EXPECT_EQ(w.ZeroPending3k, 5);
  EXPECT_EQ(app::MeteringJob(w).state, 2);
  EXPECT_EQ(TimedOutputSlot(kSmallColdWater).request, 0);
  // Settled: tared on the settled weight, then the shot.
  Weigh(5, 300.5f, true);
  w.Timer1_Timer();
  EXPECT_EQ(w.ZeroPending3k, 0);
  EXPECT_EQ(w.ZeroWeight[5], 300.5f);
  Run(0.1);
  EXPECT_EQ(app::MeteringJob(w).state, 4);
  EXPECT_EQ(TimedOutputSlot(kSmallColdWater).request, 2);
}

TEST_F(Metering, NextShotWaitsForFreshStableReadings) {
  QXADWb& w = StartWithVessel(300);
  w.Text1(6).SetText("2");
  w.Command1_Click(4);
  ASSERT_TRUE(RunUntilState(w, 4));
  TimedOutputSlot(kSmallColdWater).request = 0;  // the shot has run
  Weigh(5, 302);
  ASSERT_TRUE(RunUntilState(w, 1));
  EXPECT_EQ(w.MeterCount, 1);
  // The PLC link has not yet reported three fresh readings that agree: the
  // cycle neither tares nor shoots.
  Run(3);
  EXPECT_EQ(app::MeteringJob(w).state, 1);
  EXPECT_EQ(w.ZeroWeight[5], 300);
  EXPECT_EQ(TimedOutputSlot(kSmallColdWater).request, 0);
  EXPECT_EQ(w.Label2(0).BackColor(), Color::Palette(12));
  // Fresh stable readings: the vessel is tared again and the next shot runs.
  Weigh(5, 302);
  ASSERT_TRUE(RunUntilState(w, 4));
  EXPECT_EQ(w.ZeroWeight[5], 302);
  EXPECT_EQ(TimedOutputSlot(kSmallColdWater).request, 2);
}

TEST_F(Metering, NoVesselSoundsTheAlarmAndCancels) {
  QXADWb& w = StartWithVessel(12);
  w.Text1(6).SetText("2");
  SignalSlot(kAlarmChannel).duration = -1;
  w.Command1_Click(4);
  ASSERT_TRUE(RunUntilState(w, 0));
  EXPECT_EQ(SignalSlot(kAlarmChannel).duration, 5);
  EXPECT_EQ(SignalSlot(kAlarmChannel).sound, 1);
  EXPECT_EQ(SignalSlot(kAlarmChannel).pause, 1);
  EXPECT_EQ(w.Timer3().Interval(), 0);
  EXPECT_TRUE(w.Command1(4).Enabled());
}

TEST_F(Metering, WaitsForTheWaterOutputsAndAStableBalance) {
  QXADWb& w = StartWithVessel(300);
  w.Text1(6).SetText("2");
  w.Command1_Click(4);
  ASSERT_TRUE(RunUntilState(w, 4));
  TimedOutputStampBase = 13;
  TimedOutputSlot(kSmallColdWater).startedAt = TimeOfDay();  // output 13 still running
  Run(5);
  EXPECT_EQ(app::MeteringJob(w).state, 4);
  EXPECT_EQ(w.MeterCount, 0);
  TimedOutputSlot(kSmallColdWater).startedAt = 0;
  Weigh(5, 302, false);
  Run(5);
  EXPECT_EQ(app::MeteringJob(w).state, 4);
  EXPECT_EQ(w.Label13(0).Caption(), "2.00");  // shown while waiting
  Weigh(5, 302, true);
  ASSERT_TRUE(RunUntilState(w, 1));
  EXPECT_EQ(w.MeterCount, 1);
}

}  // namespace
}  // namespace dp::app::test
