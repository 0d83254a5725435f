// The buttons: start conditions and the batch row of a new run, the
// confirmation of a running run, cancel, metering start, the recipe program
// and the copy-target reset.
#include <fstream>
#include <initializer_list>

#include "app/batch_slots.h"
#include "app/run_states.h"
#include "app/tests/app_fixture.h"
#include "plc/table_slots.h"

namespace dp::app::test {
namespace {

using Buttons = MainWindowTest;

// The arguments follow the order of the boxes Text1(0) to Text1(4); the other boxes keep what they
// hold. An empty string stands for an entry not made.
void Entries(QXADWb& w, const char* cup, const char* stock, const char* prep, const char* cold,
             const char* hot) {
  w.Text1(0).SetText(cup);
  w.Text1(1).SetText(stock);
  w.Text1(2).SetText(prep);
  w.Text1(3).SetText(cold);
  w.Text1(4).SetText(hot);
}

TEST_F(Buttons, StartNeedsItsEntriesAndCorrectsTheWaterShare) {
  struct Case {
    const char *stock, *prep, *cold, *hot;
    RunStep state;
    const char* coldAfter;
    float alarm;
  };
  // Water is cold plus hot. 60 + 35 = 95 is filled up to 100 by the cold share, 100 - 35 = 65.0,
  // while 40 + 40 = 80 stays as typed. 3 + 2 = 5 is refused, as the sum has to be above 5. An
  // alarm of -1 means that the click set none.
  const Case cases[] = {
      {"5", "10", "60", "35", kRunStart, "65.0", -1},  // water 95: cold := 100 - hot
      {"5", "10", "50", "50", kRunStart, "50", -1},    // exactly 100: unchanged
      {"5", "10", "40", "40", kRunStart, "40", -1},    // 80: a two-stage batch
      {"5", "10", "3", "2", kNoRun, "3", 1},           // water 5 is not above 5
      {"", "10", "60", "40", kNoRun, "60", 1},         // no stock percent
      {"5", "0", "60", "40", kNoRun, "60", 1},         // no preparation percent
  };
  for (const Case& c : cases) {
    QXADWb& w = Start();
    Entries(w, "500", c.stock, c.prep, c.cold, c.hot);
    // -1 is put in first, so a slot the click leaves alone differs from one where it sets a
    // duration.
    SignalSlot(kAlarmChannel).duration = -1;
    w.Command1_Click(1);
    EXPECT_EQ(w.RunState, c.state) << c.cold << "+" << c.hot;
    EXPECT_EQ(w.Text1(3).Text(), c.coldAfter) << c.cold << "+" << c.hot;
    EXPECT_EQ(SignalSlot(kAlarmChannel).duration, c.alarm) << c.cold << "+" << c.hot;
    if (c.state == kRunStart) {
      EXPECT_EQ(app::CurrentBatchRow(w), 1);
      EXPECT_EQ(w.Timer2().Interval(), 30);
      EXPECT_FALSE(w.Command1(1).Enabled());
      EXPECT_TRUE(w.Command1(3).Enabled());
      EXPECT_EQ(w.Label4(48).Caption(), "---");
      for (int i = 0; i <= 5; ++i) EXPECT_EQ(w.Label16(i).BackColor(), Color::Palette(1));
    } else {
      EXPECT_EQ(SignalSlot(kAlarmChannel).sound, 1);
      EXPECT_EQ(SignalSlot(kAlarmChannel).pause, 0);
      EXPECT_EQ(w.Timer2().Interval(), 0);
    }
    ui::Desktop::Get().EndProgram();
  }
}

// te1010 gives a row number from 1 to 10, while the labels count from 0, so entry 5 of rows is row
// 6. 0 means that no row can be taken.
TEST_F(Buttons, BatchRowChoice) {
  QXADWb& w = Start();
  struct Row {
    const char *code, *minutes, *kind;
  };
  auto fill = [&](const std::vector<Row>& rows) {
    for (int i = 0; i < 10; ++i) {
      w.Label7(i).SetCaption(rows[i].code);
      w.Label10(i).SetCaption(rows[i].minutes);
      w.Label15(i).SetCaption(rows[i].kind);
    }
  };
  std::vector<Row> rows(10, Row{"R-1", "3.00", "1"});
  fill(rows);
  rows[5].code = "  ";  // a blank row is free
  fill(rows);
  EXPECT_EQ(w.te1010(), 6);

  // With every code filled in, the minutes decide. Entry 8 has the most, 40.00, but its kind 2
  // rules it out; entries 3 and 6 share 12.50, and the lower one gives row 4.
  rows[5].code = "R-6";
  rows[3] = {"R-4", "12.50", "1"};
  rows[6] = {"R-7", "12.50", ""};   // a tie keeps the lower row
  rows[8] = {"R-9", "40.00", "2"};  // still waiting for its second stage
  fill(rows);
  EXPECT_EQ(w.te1010(), 4);

  for (auto& r : rows) r = {"R", "0.00", "1"};  // 0 minutes is never taken
  rows[2].kind = "2";
  rows[2].minutes = "99";
  fill(rows);
  EXPECT_EQ(w.te1010(), 0);
  // 60 + 40 = 100 and both percents are present, so these entries would start a run; the refusal
  // comes from the missing row alone.
  Entries(w, "500", "5", "10", "60", "40");
  SignalSlot(kAlarmChannel).duration = -1;
  w.Command1_Click(1);
  EXPECT_EQ(w.RunState, kNoRun);
  EXPECT_EQ(SignalSlot(kAlarmChannel).duration, 10);
  EXPECT_EQ(SignalSlot(kAlarmChannel).sound, 10);
  EXPECT_EQ(SignalSlot(kAlarmChannel).pause, 0);
}

// While a run is active the start button confirms instead of starting. The states are set directly
// and Run is not called, so what changes between the checks comes from the click.
TEST_F(Buttons, ConfirmWhileARunIsActive) {
  QXADWb& w = Start();
  for (RunStep state : {kStockPour, kDyeBoxPour, kStage2VesselBack}) {
    w.RunState = state;
    w.ConfirmRequest = 0;
    w.Command1(1).SetEnabled(true);
    w.Command1(3).SetEnabled(false);
    SignalSlot(kAlarmChannel).duration = -1;
    w.Command1_Click(1);
    EXPECT_EQ(w.ConfirmRequest, 1) << state;
    EXPECT_EQ(SignalSlot(kAlarmChannel).duration, 2) << state;
    EXPECT_FALSE(w.Command1(1).Enabled()) << state;
    EXPECT_TRUE(w.Command1(3).Enabled()) << state;
    // Pressed again with the confirmation pending: no second alarm.
    SignalSlot(kAlarmChannel).duration = -1;
    // The button is disabled by now, but Command1_Click is called directly, so the handler itself
    // has to hold back the second request.
    w.Command1_Click(1);
    EXPECT_EQ(SignalSlot(kAlarmChannel).duration, -1) << state;
  }
  // This step takes no confirmation: the click only makes cancel available. The duration is still
  // the -1 set in the last pass of the loop above.
  w.RunState = kVesselBalanceZero;
  w.ConfirmRequest = 0;
  w.Command1(1).SetEnabled(true);
  w.Command1(3).SetEnabled(false);
  w.Command1_Click(1);
  EXPECT_EQ(w.ConfirmRequest, 0);
  EXPECT_EQ(SignalSlot(kAlarmChannel).duration, -1);
  EXPECT_TRUE(w.Command1(1).Enabled());
  EXPECT_TRUE(w.Command1(3).Enabled());
}

// A run and a metering cycle are both set up here, though the metering button refuses to start
// during a run; one cancel has to clear both, with their timers and outputs.
TEST_F(Buttons, CancelStopsRunWaterAndMetering) {
  QXADWb& w = Start();
  TimedOutputStampBase = 13;
  for (int ch = 11; ch <= 13; ++ch) {
    TimedOutputSlot(ch).request = 5;
    TimedOutputSlot(ch).startedAt = 100;
  }
  w.RunState = kStage1WaterRunning;
  w.WaterPhase = kWaterStopped;
  w.ConfirmRequest = 1;
  app::MeteringJob(w).state = 4;
  app::MeteringJob(w).storeShot = 1;
  w.MeterSeconds = 2;
  w.Timer2().SetInterval(30);
  w.Timer3().SetInterval(30);
  w.Command1(1).SetEnabled(false);
  w.Command1(4).SetEnabled(false);
  w.Label4(46).SetBackColor(12);
  w.Label2(3).SetCaption("12.00");
  w.Command1_Click(3);
  EXPECT_EQ(w.RunState, kNoRun);
  EXPECT_EQ(w.WaterPhase, kWaterIdle);
  EXPECT_EQ(w.ConfirmRequest, 0);
  // A cancelled output is left with request -1, not 0, and its start time goes back to 0.
  for (int ch = 11; ch <= 13; ++ch) {
    EXPECT_EQ(TimedOutputSlot(ch).request, -1) << ch;
    EXPECT_EQ(TimedOutputSlot(ch).startedAt, 0) << ch;
  }
  EXPECT_EQ(w.BackColor(), Color::Palette(8));
  EXPECT_EQ(w.Label2(3).Caption(), "---");
  EXPECT_EQ(w.Label2(2).Caption(), "---");
  EXPECT_EQ(w.Label2(3).ForeColor(), Color::Palette(7));
  EXPECT_EQ(w.Label4(46).BackColor(), Color::Palette(0));
  for (int i : {42, 48, 8, 43, 49, 38}) EXPECT_EQ(w.Label4(i).BackColor(), Color::Palette(8)) << i;
  EXPECT_EQ(w.Label4(48).Caption(), "---");
  EXPECT_EQ(w.ZeroPending3k, 5);
  EXPECT_EQ(w.Timer2().Interval(), 0);
  EXPECT_EQ(w.Timer3().Interval(), 0);
  EXPECT_EQ(app::MeteringJob(w).state, 0);
  EXPECT_EQ(app::MeteringJob(w).storeShot, 0);
  EXPECT_EQ(w.MeterSeconds, 0);
  EXPECT_TRUE(w.Command1(1).Enabled());
  EXPECT_TRUE(w.Command1(4).Enabled());
  EXPECT_TRUE(w.Command1(1).Focused());
}

TEST_F(Buttons, MeteringStartsOnlyWhenNothingRuns) {
  QXADWb& w = Start();
  w.Label13(3).SetCaption("2.00");
  // The blank before the number and the letter after it do not matter: " 2.5 s" gives 2.5 seconds.
  w.Text1(6).SetText(" 2.5 s");
  w.RunState = kVesselWait;
  w.Command1_Click(4);
  EXPECT_EQ(w.Label13(3).Caption(), "");  // cleared even when refused
  EXPECT_EQ(app::MeteringJob(w).state, 0);
  EXPECT_TRUE(w.Command1(4).Enabled());
  w.RunState = kNoRun;
  w.MeterCount = 7;
  w.Command1_Click(4);
  EXPECT_EQ(app::MeteringJob(w).state, 1);
  EXPECT_EQ(w.MeterSeconds, 2.5f);
  EXPECT_EQ(w.MeterCount, 0);
  EXPECT_EQ(w.Timer3().Interval(), 30);
  EXPECT_FALSE(w.Command1(4).Enabled());
  EXPECT_FALSE(w.Command1(1).Enabled());
  EXPECT_TRUE(w.Command1(3).Enabled());
  // Already running: a second press changes nothing.
  w.Text1(6).SetText("9");
  // The box now says 9, yet 2.5 stays: the shot time is taken from the box when the cycle starts.
  w.Command1_Click(4);
  EXPECT_EQ(w.MeterSeconds, 2.5f);
}

// Found by the soak: "119E64" read as a single is infinite, which became the
// cycle's shot time and the valve's requested time.
TEST_F(Buttons, MeteringRefusesAShotTimeBeyondSingleRange) {
  QXADWb& w = Start();
  // A single ends near 3.4E38, so both texts lie outside it, one on each side of zero. The second
  // pass relies on the first leaving the cycle at state 0.
  for (const char* text : {"119E64", "-1E39"}) {
    w.Text1(6).SetText(text);
    w.Command1_Click(4);
    EXPECT_EQ(app::MeteringJob(w).state, 0) << text;
    EXPECT_EQ(w.MeterSeconds, 0) << text;
    EXPECT_TRUE(w.Command1(4).Enabled()) << text;
    EXPECT_TRUE(w.Command1(1).Enabled()) << text;
  }
}

TEST_F(Buttons, RecipeProgramStartsWithItsCommandLine) {
  QXADWb& w = Start();
  w.Command1_Click(10);
  ASSERT_EQ(launcher_.started.size(), 1u);
  EXPECT_EQ(ui::LastStartedCommandLine(), "c:\\kortexe\\qxkort.exe P");
  EXPECT_EQ(launcher_.lastArgs, std::vector<std::string>{"P"});
  // A failing start is told to the operator, with the command line.
  launcher_.succeed = false;
  // The launcher now reports a failure. One box in all also shows that the first start, which
  // succeeded, brought none.
  w.Command1_Click(10);
  EXPECT_TRUE(w.IsLoaded());
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_NE(boxes_.shown[0].text.find("qxkort.exe"), std::string::npos) << boxes_.shown[0].text;
  // The command line is a setting of the installation.
  ui::Desktop::Get().EndProgram();
  // The stream is a temporary and closes at the end of this statement, so the text is written
  // before Start. The folder is there because the first Start made it through Setting.
  std::ofstream(*MapPath("C:\\KORTEXE\\QXDAT\\dyeprep.toml"))
      << "[programs]\nrecipe_entry = '\"c:\\recipes\\entry tool.exe\" /station 1'\n";
  QXADWb& again = Start();
  again.Command1_Click(10);
  EXPECT_EQ(ui::LastStartedCommandLine(), "\"c:\\recipes\\entry tool.exe\" /station 1");
  // The inner quotes keep the blank in the program's path; what follows them is split at the blank
  // into two arguments.
  EXPECT_EQ(launcher_.lastArgs, (std::vector<std::string>{"/station", "1"}));
}

TEST_F(Buttons, ExtraConfirmAndCopyTargetReset) {
  QXADWb& w = Start();
  w.Command1_Click(11);
  EXPECT_EQ(w.ExtraConfirm, 1);
  for (int i = 0; i <= 5; ++i) w.Label16(i).SetBackColor(3);
  w.Command1(9).SetEnabled(false);
  w.AdSelection = 3;
  w.Command1_Click(12);
  // The reset reaches Label16(0) to Label16(3); Label16(4) must keep the 3 it was given.
  for (int i = 0; i <= 3; ++i) EXPECT_EQ(w.Label16(i).BackColor(), Color::Palette(0)) << i;
  EXPECT_EQ(w.Label16(4).BackColor(), Color::Palette(3));
  EXPECT_TRUE(w.Command1(9).Enabled());
  EXPECT_EQ(w.AdSelection, 0);
}

}  // namespace
}  // namespace dp::app::test
