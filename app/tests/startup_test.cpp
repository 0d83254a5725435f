// Start-up, settings refresh, activation and the end of the program.
#include <filesystem>
#include <fstream>

#include "app/run_states.h"
#include "app/tests/app_fixture.h"
#include "core/log.h"
#include "plc/qx09plc.h"

namespace dp::app::test {
namespace {

using StartUp = MainWindowTest;

TEST_F(StartUp, FirstStartOnAnEmptyRoot) {
  QXADWb& w = Start();
  const char* folders[] = {
      "KORTexe",     "KORT09",       "KORT09/data",  "LINEAD",        "LINEAD2",     "kortexe/data",
      "kortexe/dat", "kortexe/Line", "kortexe/vbpp", "kortexe/QXDAT", "kortexe/plc", "QX07EXE",
      "QX07EXE/DAT", "QX07EXE/DATM", "QX07EXE/DATa", "pp235",         "pp235dat",    "LINE3",
      "kortline",    "kortqx",       "hqxdat",       "hqxdat/ccm",    "hqxdat/ccs",  "kortQX/NEQC"};
  for (const char* f : folders) {
    auto p = MapPath(std::string("c:\\") + f);
    ASSERT_TRUE(p) << f;
    EXPECT_TRUE(std::filesystem::is_directory(*p)) << f;
  }
  EXPECT_TRUE(w.IsVisible());
  EXPECT_EQ(w.Height(), 11300);
  EXPECT_EQ(w.Left(), (ui::Desktop::Get().ScreenWidth() - w.Width()) / 2);
  EXPECT_EQ(w.Text1(8).Text(), "100.0");  // record 51 blank reads 0
  EXPECT_EQ(w.Text1(7).Text(), "0.0");
  EXPECT_EQ(w.Text1(5).Text(), "");
  EXPECT_TRUE(w.Text1(5).Focused());
  // Only the status refresh ticks after a start. Timer2 and Timer3 stay at interval 0, which means
  // stopped, until a run or a metering cycle sets them.
  EXPECT_EQ(w.Timer1().Interval(), 30);
  EXPECT_EQ(w.Timer2().Interval(), 0);
  EXPECT_EQ(w.Timer3().Interval(), 0);
  EXPECT_EQ(w.ActivateRefresh, 0);  // the first activation ran the refresh
  EXPECT_EQ(w.Label6(0).Caption(), "1");
  EXPECT_EQ(w.Label6(37).Caption(), "38");
  EXPECT_EQ(BalancePollRange[0], 5);
  EXPECT_EQ(BalancePollRange[1], 6);
  // Both maxima are blank on an empty root, so these are the fallback values, the same ones
  // BalanceLimitsAreRaised expects for a blank record.
  EXPECT_EQ(BalanceMaxWeight[5], 2500);
  EXPECT_EQ(BalanceMaxWeight[6], 250);
  // No port: the port number in light red.
  EXPECT_EQ(w.Label4(55).Caption(), "0");
  EXPECT_EQ(w.Label4(55).BackColor(), Color::Palette(12));
  EXPECT_EQ(w.Label4(44).BackColor(), Color::Palette(12));
  EXPECT_TRUE(plc::PlcWindow().IsLoaded());
  EXPECT_FALSE(plc::PlcWindow().IsVisible());
}

// Each case writes three records, starts the program and reads back what the refresh made of them.
// The limits differ in kind: for record 36, 0 gives the default 75, 5 is raised to 10 and 300 is
// lowered to 200, yet 999 passes unchanged. For record 35, 3 becomes 6 and 20 becomes 12, while 0
// and -3 switch the automatic confirmation off. Record 38 is held between 0 and 5 and cut, not
// rounded, to one decimal: 4.56 shows 4.5.
TEST_F(StartUp, SettingsRefreshLimitsItsValues) {
  struct Case {
    const char* r36;
    int16_t margin;
    const char* r35;
    int16_t seconds;
    float autoOn;
    int autoColour;
    const char* r38;
    const char* bottom;
  };
  const Case cases[] = {
      {"999", 999, "3", 6, 1, 9, "7", "5.0"},     {"0", 75, "0", 0, 0, 0, "2.5", "2.5"},
      {"300", 200, "20", 12, 1, 9, "-1", "0.0"},  {"5", 10, "8", 8, 1, 9, "", "0.0"},
      {"150", 150, "-3", 0, 0, 0, "4.56", "4.5"},
  };
  for (const Case& c : cases) {
    Setting(36, c.r36);
    Setting(35, c.r35);
    Setting(38, c.r38);
    QXADWb& w = Start();
    EXPECT_EQ(w.WaterStopMargin, c.margin) << c.r36;
    EXPECT_EQ(w.AutoConfirmSeconds, c.seconds) << c.r35;
    EXPECT_EQ(w.AutoConfirm[0], c.autoOn) << c.r35;
    EXPECT_EQ(w.Label4(74).BackColor(), Color::Palette(c.autoColour)) << c.r35;
    EXPECT_EQ(w.Text1(7).Text(), c.bottom) << c.r38;
    // The program has to end here so that the next case's Start reads the records written for it.
    ui::Desktop::Get().EndProgram();
  }
}

// A limit from 10 to 100 is kept and cut to one decimal, so 49.96 shows 49.9. Values outside that
// range, here 5 and 150, fall back to 100.0 instead of moving to the nearer end.
TEST_F(StartUp, AutoWaterLimitFromRecord51) {
  struct Case {
    const char* r51;
    const char* shown;
    bool bottomCleared;
  };
  const Case cases[] = {{"40", "40.0", true},    {"60", "60.0", false}, {"5", "100.0", false},
                        {"150", "100.0", false}, {"10", "10.0", true},  {"49.96", "49.9", true}};
  for (const Case& c : cases) {
    Setting(51, c.r51);
    Setting(38, "2");
    QXADWb& w = Start();
    EXPECT_EQ(w.Text1(8).Text(), c.shown) << c.r51;
    // The first activation's refresh fills the bottom water box again.
    EXPECT_EQ(w.Text1(7).Text(), "2.0") << c.r51;
    ui::Desktop::Get().EndProgram();
  }
}

// Load and Show are called separately here, because Start would already have run the first
// activation and hidden the state in between.
TEST_F(StartUp, AutoWaterLimitBelow50ClearsTheBottomWaterAtLoad) {
  // The load clears the box; only the activation's refresh fills it again.
  Setting(51, "40");
  Setting(38, "2");
  QXADWb& w = MainWindow();
  Setting(1, "-1");
  ui::Desktop::Get().ResetEnded();
  w.ResetMembers();
  w.Load();
  EXPECT_EQ(w.Text1(7).Text(), "");
  // Load leaves the refresh armed. Show brings the first activation, which runs the refresh and
  // disarms it.
  EXPECT_EQ(w.ActivateRefresh, 1);
  w.Show();
  EXPECT_EQ(w.Text1(7).Text(), "2.0");
  EXPECT_EQ(w.ActivateRefresh, 0);
}

// A maximum that is too low is replaced by the default, not by the lowest accepted value: for
// balance 6, 200 is kept but 199 becomes 250.
TEST_F(StartUp, BalanceLimitsAreRaised) {
  struct Case {
    const char* max5;
    const char* max6;
    int16_t five, six;
  };
  const Case cases[] = {
      {"2400", "150", 2500, 250}, {"3000", "200", 3000, 200}, {"", "199", 2500, 250}};
  for (const Case& c : cases) {
    // Records are numbered ten to a balance: (5 - 1) * 10 + 6 = 46 here, and 56 for balance 6.
    Setting(46, c.max5, 22);  // balance 5, field 6
    Setting(56, c.max6, 22);  // balance 6, field 6
    Start();
    EXPECT_EQ(BalanceMaxWeight[5], c.five) << c.max5;
    EXPECT_EQ(BalanceMaxWeight[6], c.six) << c.max6;
    ui::Desktop::Get().EndProgram();
  }
}

// The valve records follow the same numbering, so valve 11, field 2 is (11 - 1) * 10 + 2 = 102.
TEST_F(StartUp, ActivationShowsTheValveCalibrationsAndReloadsTheSettingsAfterASettingsWindow) {
  Setting(102, "10", 33);    // valve 11, field 2
  Setting(112, "55.5", 33);  // valve 12, field 2
  QXADWb& w = Start();
  EXPECT_EQ(w.Label4(62).Caption(), "10.00");
  EXPECT_EQ(w.Label4(63).Caption(), "55.50");
  EXPECT_EQ(w.Label4(64).Caption(), "100.00");  // a blank amount gives 100
  // Button 8 arms the refresh; the next activation reloads the settings.
  Setting(112, "60", 33);
  w.Command1_Click(8);
  EXPECT_EQ(w.ActivateRefresh, 1);
  // With no window active, the call below stands for the operator coming back to the main window.
  ui::Desktop::Get().SetActive(nullptr);
  w.Activate();
  EXPECT_EQ(w.ActivateRefresh, 0);
  EXPECT_EQ(w.Label4(63).Caption(), "60.00");
  for (int button : {2, 6}) {
    w.Command1_Click(button);
    EXPECT_EQ(w.ActivateRefresh, 1) << button;
    // Disarmed by hand so that the next button has to arm it itself, and so that the loop after
    // this one starts from 0.
    w.ActivateRefresh = 0;
  }
  for (int button : {5, 7}) {
    w.Command1_Click(button);
    EXPECT_EQ(w.ActivateRefresh, 0) << button;
  }
}

// Button 0 ends the program without a question, unlike closing the window, which ClosingAsksFirst
// covers.
TEST_F(StartUp, EndStopsEverythingAtOnce) {
  QXADWb& w = Start();
  w.Command1_Click(0);
  EXPECT_TRUE(boxes_.shown.empty());
  EXPECT_FALSE(ProgramRunning());
  EXPECT_FALSE(w.IsLoaded());
  EXPECT_FALSE(plc::PlcWindow().IsLoaded());
  EXPECT_TRUE(ui::EventLoop::Get().QuitRequested());
}

TEST_F(StartUp, ClosingAsksFirst) {
  QXADWb& w = Start();
  // A run is under way, so the test can show that answering No leaves it untouched.
  w.RunState = kDyeBoxPour;
  boxes_.answers = {ui::MsgResult::No};
  EXPECT_FALSE(w.UserClose());
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].text, " <<Warning>> Stop running?");
  EXPECT_EQ(boxes_.shown[0].title, "close program?");
  EXPECT_EQ(boxes_.shown[0].buttons, ui::MsgButtons::YesNo);
  EXPECT_EQ(boxes_.shown[0].icon, ui::MsgIcon::Question);
  EXPECT_TRUE(w.IsLoaded());
  EXPECT_EQ(w.RunState, kDyeBoxPour);
  EXPECT_TRUE(ProgramRunning());
  // The refused close must not have stopped the timers. At 30 ms, one second gives about 33 ticks,
  // so 20 leaves room for slack.
  Run(1);
  EXPECT_GT(w.Timer1().Timer()->Ticks(), 20u);

  boxes_.answers = {ui::MsgResult::Yes};
  EXPECT_TRUE(w.UserClose());
  EXPECT_FALSE(ProgramRunning());
  EXPECT_FALSE(plc::PlcWindow().IsLoaded());
}

}  // namespace
}  // namespace dp::app::test

namespace dp::app::test {
namespace {

TEST_F(StartUp, InstallationThatCannotKeepItsFilesIsTold) {
  // A file where the settings folder belongs: nothing can be stored there.
  MakeDir("c:\\kortexe");
  // The temporary stream closes at the end of this statement, so the file is in place before the
  // station starts.
  std::ofstream(*MapPath("c:\\kortexe") / "QXDAT") << "not a folder";
  // No settings can say "no port" here: let no serial port exist.
  setenv("DYEPREP_SERIAL_DEVICES", "9=/nonexistent/tty", 1);
  station::StartStation();
  // Removed before the first assertion, since a failed ASSERT returns at once and would leave the
  // variable set for later tests.
  unsetenv("DYEPREP_SERIAL_DEVICES");
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_NE(boxes_.shown[0].text.find("cannot be written"), std::string::npos)
      << boxes_.shown[0].text;
  EXPECT_NE(boxes_.shown[0].text.find("QXDAT"), std::string::npos) << boxes_.shown[0].text;
  bool logged = false;
  // The message may be followed by other log lines, so all recent ones are searched.
  for (const std::string& line : RecentLogLines())
    if (line.find("station's files cannot be written") != std::string::npos) logged = true;
  EXPECT_TRUE(logged);
}

TEST_F(StartUp, AWindowThatIsNotPartOfTheProgramIsALoggedError) {
  Start();
  EXPECT_FALSE(ui::Desktop::Get().Show("NOSUCHWINDOW"));
  const auto lines = RecentLogLines();
  // Guards the back() below, which is undefined on an empty list.
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("NOSUCHWINDOW"), std::string::npos) << lines.back();
}

}  // namespace
}  // namespace dp::app::test
