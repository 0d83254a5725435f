// The settings window's buttons to windows of other subsystems (shown by
// name: the calibration window modal, the coefficient windows not), the
// fast-stir countdown across midnight, where the windows stand, and the line
// naming the valves that drifted from their calibration.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/tests/app_fixture.h"
#include "plc/table_slots.h"
#include "plc/valve_learning.h"
#include "store/captions.h"
#include "store/settings.h"
#include "store/table_slots.h"
#include "ui/form_desc.h"
#include "windows/qx09c.h"
#include "windows/valve_drift_line.h"
#include "windows/windows.h"

namespace dp::windows {
namespace {

using app::test::MainWindowTest;

// A stand-in for a window another subsystem installs under that name.
class StubWindow : public ui::Form {
 public:
  explicit StubWindow(const std::string& name) : ui::Form(name, Desc()) {}
  static const ui::FormDesc& Desc() {
    static const ui::FormDesc d = ui::ParseFormDesc("[form]\ncaption = \"stub\"\n", "stub.toml");
    return d;
  }
};

class SettingsWindowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    Start();
    // After the start, so that the stand-ins replace whatever the program
    // installed under those names.
    for (const char* name : {"QX09A2", "QX09A3", "QX09F"})
      ui::Desktop::Get().Install(name, [name] { return std::make_unique<StubWindow>(name); });
    Run(0.5);
    app::MainWindow().Command1_Click(8);
    settings_ = ui::Desktop::Get().FindForm("QX09C");
    ASSERT_NE(settings_, nullptr);
  }
  void TearDown() override {
    ui::Desktop::Get().DestroyInstalled();
    // The real windows again for the tests that follow in this process.
    Install(app::MainWindow());
    MainWindowTest::TearDown();
  }
  void Click(const char* control, int index) { settings_->Click((*settings_)(control, index)); }
  ui::Form* settings_ = nullptr;
};

TEST_F(SettingsWindowTest, OpensTheCoefficientWindowsAndTheCalibrationWindowModal) {
  ui::Desktop& d = ui::Desktop::Get();
  EXPECT_TRUE(settings_->IsVisible());
  EXPECT_EQ(settings_->Left(), (d.ScreenWidth() - settings_->Width()) / 2);
  EXPECT_EQ(settings_->Top(), (d.ScreenHeight() - settings_->Height()) / 2);
  EXPECT_EQ(settings_->Height(), 10800);

  Click("Command1", 7);
  ASSERT_NE(d.FindForm("QX09A2"), nullptr);
  EXPECT_TRUE(d.FindForm("QX09A2")->IsVisible());
  EXPECT_FALSE(d.FindForm("QX09A2")->IsModal());
  Click("Command1", 8);
  EXPECT_TRUE(d.FindForm("QX09A3")->IsVisible());
  EXPECT_FALSE(d.FindForm("QX09A3")->IsModal());

  // The calibration button is disabled until the code or a shortcut enables it; the
  // window is shown modal from here.
  EXPECT_FALSE((*settings_)("Command1", 9).Enabled());
  static_cast<QX09C*>(settings_)->Command1_Click(9);
  ui::Form* cal = d.FindForm("QX09F");
  ASSERT_NE(cal, nullptr);
  EXPECT_TRUE(cal->IsModal());
  EXPECT_EQ(d.ModalForm(), cal);
  EXPECT_FALSE(d.AcceptsInput(*settings_));
  cal->Unload();
  EXPECT_TRUE(d.AcceptsInput(*settings_));
}

TEST_F(SettingsWindowTest, OffersTheBottleStatusListAndTheEntryTableCentred) {
  ui::Desktop& d = ui::Desktop::Get();
  Click("Command2", 0);
  Click("Command2", 1);
  for (const char* name : {"QXADY", "pu180"}) {
    ui::Form* f = d.FindForm(name);
    ASSERT_NE(f, nullptr) << name;
    EXPECT_TRUE(f->IsVisible()) << name;
    EXPECT_FALSE(f->IsModal()) << name;
    EXPECT_EQ(f->Left(), (d.ScreenWidth() - f->Width()) / 2) << name;
    EXPECT_EQ(f->Top(), (d.ScreenHeight() - f->Height()) / 2) << name;
  }
  app::MainWindow().Command1_Click(5);
  ui::Form* table = d.FindForm("QXADX");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->Left(), (d.ScreenWidth() - table->Width()) / 2);
}

TEST_F(SettingsWindowTest, NamesTheValvesThatDriftedFromTheirCalibration) {
  const ui::Control& line = (*settings_)("Label10", 0);
  EXPECT_EQ(line.Caption(), "");
  // Valve 12 (calibrated 10 g/s) gives 11.5 g/s, valve 13 its 1 g/s, valve
  // 11 is 8 % slow: only valve 12 is named.
  ValveSlot(kSmallColdWater).calGrams = 10;  // 10 g in 10 s
  for (float seconds : {2.0f, 4.0f, 6.0f, 8.0f, 3.0f, 5.0f}) {
    plc::NoteValveShot({12, seconds, 11.5f * seconds, true, false, plc::ShotKind::Pulse});
    plc::NoteValveShot({13, seconds, 1.0f * seconds, true, false, plc::ShotKind::Pulse});
    plc::NoteValveShot({11, seconds, 9.2f * seconds, true, false, plc::ShotKind::Pulse});
  }
  struct Case {
    int16_t language;
    const char* caption;  // the caption file's record, "" for none
    const char* shown;
  };
  const Case cases[] = {
      {2, "", "閥 12 實際 11.50 g/s, 校正 10.00 g/s (+15.0 %) - 已偏移, 請重新校正"},
      {1, "", "Valve 12 delivers 11.50 g/s, calibrated 10.00 g/s (+15.0 %) - drifted: recalibrate"},
      {1, "V%1 %2/%3 %4", "V12 11.50/10.00 +15.0 - drifted: recalibrate"},
  };
  for (const Case& c : cases) {
    LanguageNumber = c.language;
    SetCaptionRecordText(c.caption);
    AccessCaptionRecord(kCaptionPut, kDriftValveCaption, c.language);
    Run(1.2);  // the line looks at the valves about once a second
    EXPECT_EQ(line.Caption(), c.shown) << c.language << " " << c.caption;
  }
  // Recalibrated: the line goes.
  ValveSlot(kColdWater).calGrams = 115;
  Run(1.2);
  EXPECT_EQ(line.Caption(), "");
}

TEST(FastStirCountdown, CountsAcrossMidnight) {
  struct Case {
    float duration, start, now, left;
  };
  const Case cases[] = {
      {3, 86340, 60, 1.0f},     // started 23:59:00, now 00:01:00
      {3, 86340, 86370, 2.5f},  // half a minute later, before midnight
      {3, 86340, 0, 2.0f},      // at midnight
      {2, 36000, 36120, 0.0f},  // two minutes of two
      {2, 36000, 36000, 2.0f},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(FastStirMinutesLeft(c.duration, c.start, c.now), c.left)
        << c.start << " -> " << c.now;
}

}  // namespace
}  // namespace dp::windows
