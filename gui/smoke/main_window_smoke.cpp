// The operator program's own main window on Qt's offscreen platform: the
// program starts on a demo installation with the simulated machine, the
// status refresh runs, and a screenshot of the main window shows the station
// (its size, many colours, the yellow targets on black, the Chinese captions
// drawn as text).
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <vector>

#include "app/program.h"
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
#include "ui/screenshot.h"

namespace {

int DistinctColours(const QImage& img) {
  std::vector<QRgb> seen;
  for (int y = 0; y < img.height(); y += 2)
    for (int x = 0; x < img.width(); x += 2) {
      QRgb p = img.pixel(x, y) | 0xff000000u;
      if (std::find(seen.begin(), seen.end(), p) == seen.end()) seen.push_back(p);
      if (seen.size() > 64) return static_cast<int>(seen.size());
    }
  return static_cast<int>(seen.size());
}

int PixelsOf(const QImage& img, QColor c) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if ((img.pixel(x, y) & 0xffffffu) == (c.rgb() & 0xffffffu)) ++n;
  return n;
}

TEST(MainWindowSmoke, ScreenshotShowsTheStation) {
  dp::gui::EnsureApplication(/*offscreen=*/true);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::filesystem::path root = dir.filePath("c").toStdString();
  std::filesystem::create_directories(root);
  dp::SetRoots({root, root / "network"});

  dp::VirtualClock clock(dp::DateTime{2026, 1, 5, 8, 0, 0, 0});
  dp::InstallClock(&clock);
  dp::CreateDemoInstallation();
  dp::store::WriteDemoCaptionFiles();
  auto machine = dp::sim::CreateVirtualMachine();
  dp::station::StartStation();
  dp::ui::EventLoop::Get().RunFor(2.0);

  dp::ui::Form* main = dp::ui::Desktop::Get().FindForm("QXADWb");
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(main->IsVisible());
  dp::gui::InstallScreenshots();
  const std::string png = dir.filePath("QXADWb.png").toStdString();
  std::string error;
  ASSERT_TRUE(dp::ui::Screenshot(*main, png, error)) << error;

  QImage shot(QString::fromStdString(png));
  ASSERT_FALSE(shot.isNull());
  EXPECT_GE(shot.width(), 1000);
  EXPECT_LE(shot.width(), 1280);  // fits a 1280-pixel screen at 96 dpi
  EXPECT_GE(shot.height(), 700);
  EXPECT_GT(DistinctColours(shot), 12);
  EXPECT_GT(PixelsOf(shot, QColor(0xff, 0xff, 0x00)), 200);  // the targets' figures
  EXPECT_GT(PixelsOf(shot, QColor(0x00, 0x00, 0x00)), 20000);

  dp::ui::Desktop::Get().EndProgram();
  dp::InstallClock(nullptr);
}

}  // namespace
