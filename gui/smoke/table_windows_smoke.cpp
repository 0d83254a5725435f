// The bottle table, bottle status list, 180-entry editor and settings window
// on Qt's offscreen platform, on a demo installation: a screenshot of each
// (kept in the build folder's shots/windows for a look), each fitting a
// 1280-pixel screen; and PRINT of the bottle status list writing its page as
// a PDF file.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/program.h"
#include "app/qxadwb.h"
#include "core/clock.h"
#include "core/paths.h"
#include "gui/gui.h"
#include "gui/qt_app.h"
#include "sim/machine_control.h"
#include "station/station.h"
#include "store/demo_captions.h"
#include "store/demo_install.h"
#include "ui/event_loop.h"
#include "ui/form.h"
#include "ui/msgbox.h"
#include "ui/screenshot.h"

namespace {

namespace fs = std::filesystem;

// Builds a fresh demo installation in a temporary folder for each test, starts the station on a
// virtual machine and a virtual clock, and lets the event loop run before a test opens its
// windows. The tests then check what lands on disk, the PNG and PDF files, rather than the forms
// themselves.
class TableWindowsSmoke : public ::testing::Test {
 protected:
  void SetUp() override {
    dp::gui::EnsureApplication(/*offscreen=*/true);
    ASSERT_TRUE(dir_.isValid());
    root_ = fs::path(dir_.filePath("c").toStdString());
    fs::create_directories(root_);
    dp::SetRoots({root_, root_ / "network"});
    // Installed before the station starts, so the times it takes are counted from the fixed
    // 08:00:00 and not from the real clock.
    dp::InstallClock(&clock_);
    dp::CreateDemoInstallation();
    dp::store::WriteDemoCaptionFiles();
    machine_ = dp::sim::CreateVirtualMachine();
    dp::station::StartStation();
    dp::ui::EventLoop::Get().RunFor(1.0);
    dp::gui::InstallScreenshots();
  }
  void TearDown() override {
    // The program ends while the clock is still installed; the clock is then taken out because
    // clock_ dies with the fixture.
    dp::ui::Desktop::Get().EndProgram();
    dp::InstallClock(nullptr);
  }

  dp::ui::Form& Open(const char* name) {
    EXPECT_TRUE(dp::ui::Desktop::Get().Show(name)) << name;
    dp::ui::EventLoop::Get().RunFor(0.2);
    return *dp::ui::Desktop::Get().FindForm(name);
  }

  QTemporaryDir dir_;
  fs::path root_;
  dp::VirtualClock clock_{dp::DateTime{2026, 1, 5, 8, 0, 0, 0}};
  std::unique_ptr<dp::sim::MachineControl> machine_;
};

TEST_F(TableWindowsSmoke, ScreenshotsFitTheOperatorScreen) {
  const fs::path shots = fs::path(DP_SHOTS_DIR) / "windows";
  fs::create_directories(shots);
  for (const char* name : {"QXADX", "QXADY", "pu180", "QX09C"}) {
    dp::ui::Form& f = Open(name);
    const std::string png = (shots / (std::string(name) + ".png")).string();
    std::string error;
    ASSERT_TRUE(dp::ui::Screenshot(f, png, error)) << name << ": " << error;
    // Read back from disk, so a file that does not decode fails too.
    QImage shot(QString::fromStdString(png));
    ASSERT_FALSE(shot.isNull()) << name;
    EXPECT_LE(shot.width(), 1280) << name;
    EXPECT_LE(shot.height(), 1024) << name;
    // A lower bound as well, since a tiny picture would pass the two limits above.
    EXPECT_GE(shot.width(), 500) << name;
  }
}

TEST_F(TableWindowsSmoke, PrintWritesThePageAsPdf) {
  dp::gui::InstallPrinting();
  dp::ui::Form& status = Open("QXADY");
  status.Click(status("Command1", 1));
  const fs::path folder = root_ / "kortexe" / "print";
  // Fatal, because the directory_iterator below throws on a missing folder.
  ASSERT_TRUE(fs::is_directory(folder));
  int pdfs = 0;
  for (const auto& e : fs::directory_iterator(folder)) {
    ++pdfs;
    // The stamp follows from the virtual clock: 08:00:00, plus 1.0 s in SetUp and 0.2 s in Open,
    // gives 08:00:01.2, written 080001.
    EXPECT_EQ(e.path().filename().string(), "QXADY_1_1_20260105_080001.pdf");
    std::ifstream in(e.path(), std::ios::binary);
    std::string head(5, '\0');
    in.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
    EXPECT_GT(fs::file_size(e.path()), 1000u);
  }
  // Without the count an empty folder would pass, as the loop would check nothing.
  EXPECT_EQ(pdfs, 1);
  EXPECT_NE(dp::ui::LastMsgBox().text.find("printed to"), std::string::npos)
      << dp::ui::LastMsgBox().text;
}

}  // namespace
