// The calibration record of the balance calibration window: the weight in
// characters 13..22 with "0000000.00" and the date and time in characters
// 1..12, appended to the item's log; and, on the simulated machine, the key
// requests the window posts: one already named in the mailbox survives the
// window's closing, and the record waits until the calibrate key reached
// the PLC.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "app/tests/app_fixture.h"
#include "core/clock.h"
#include "core/paths.h"
#include "core/scratch_root.h"
#include "plc/tables.h"
#include "sim/machine_control.h"
#include "station/station.h"
#include "store/table_slots.h"
#include "store/time_log.h"
#include "windows/qx09f.h"

namespace dp::windows {
namespace {

std::string LogBytes(int16_t number) {
  auto p = MapPath(TimeLogFileName(number));
  std::ifstream in(*p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(CalibrationRecord, IsStampedAndAppended) {
  ScratchRoot root("dp_cal");
  DateTime start;
  start.year = 2026;
  start.month = 3;
  start.day = 9;
  start.hour = 14;
  start.minute = 7;
  VirtualClock clock(start);
  InstallClock(&clock);
  MakeDir("C:\\KORTEXE");
  MakeDir("C:\\KORTEXE\\PLC");
  AppendCalibrationRecord(5, 50.01f);
  clock.AdvanceBy(3600);
  AppendCalibrationRecord(5, 2000.02f);
  AppendCalibrationRecord(5, 123456789.0f);  // too wide: cut at the field's ten characters
  InstallClock(nullptr);
  const std::string bytes = LogBytes(5);
  ASSERT_EQ(bytes.size(), 90u);
  EXPECT_EQ(bytes.substr(0, 30), "2026030914070000050.01        ");
  EXPECT_EQ(bytes.substr(30, 30), "2026030915070002000.02        ");
  EXPECT_EQ(bytes.substr(82, 8), "        ");
  EXPECT_EQ(TimeLogCount(5), 3);
}

// The program with the simulated machine on its line and the calibration
// window open on balance 5.
class CalibrationKeys : public app::test::MainWindowTest {
 protected:
  void TearDown() override {
    app::test::MainWindowTest::TearDown();
    machine_.reset();
  }
  QX09F& OpenOnBalance5() {
    machine_ = sim::CreateVirtualMachine();
    Setting(1, "1");
    station::StartStation();
    Run(2);
    app::MainWindow().Command1_Click(7);
    auto* f = dynamic_cast<QX09F*>(ui::Desktop::Get().FindForm("QX09F"));
    EXPECT_NE(f, nullptr);
    f->Label1_Click(5);
    Run(1);  // the zero of the opening is sent
    return *f;
  }
  void Machine(const std::vector<std::string>& words) {
    std::string error;
    ASSERT_TRUE(machine_->Command(words, error)) << error;
  }
  std::unique_ptr<sim::MachineControl> machine_;
};

TEST_F(CalibrationKeys, AKeyTheMailboxAlreadyNamesIsSentAfterTheWindowClosed) {
  QX09F& f = OpenOnBalance5();
  const int before = machine_->WriteCount(600);
  f.Command1_Click(3);  // zero balance 5
  ASSERT_EQ(BalanceZeroRequest[0], 5);
  f.Unload();  // before any poll
  EXPECT_EQ(BalanceZeroRequest[5], 0.5f) << "not withdrawn: element 0 names it";
  Run(1);
  EXPECT_EQ(machine_->WriteCount(600), before + 1) << "the zero key reached the PLC";
  EXPECT_EQ(BalanceZeroRequest[5], 0);
}

TEST_F(CalibrationKeys, TheCalibrationRecordWaitsUntilTheKeyReachedThePlc) {
  QX09F& f = OpenOnBalance5();
  Machine({"load", "5", "100"});
  Run(2);
  ASSERT_GT(BalanceSlot(5).latest, 50);
  f("Text1", 6).SetText("8061739258");
  f.Text1_LostFocus(6);
  const int16_t records = TimeLogCount(5);
  f.Command1_Click(1);  // calibrate with 100 g already on the balance
  f.Timer1_Timer();     // a tick before any poll
  EXPECT_EQ(TimeLogCount(5), records) << "no record while the key is unsent";
  ASSERT_TRUE(f.IsLoaded()) << "the window stays open";
  EXPECT_EQ(f("Label1", 0).Caption(), "=====");
  Run(1);
  EXPECT_EQ(BalanceCalRequest[5], 0) << "the key was sent";
  EXPECT_EQ(TimeLogCount(5), records + 1);
  EXPECT_FALSE(f.IsLoaded()) << "the record closes the window";
}

}  // namespace
}  // namespace dp::windows
