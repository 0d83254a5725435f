// The station's main window as the operator sees it on the two usual
// monitors, 1280 x 800 and 1920 x 1080 (the offscreen platform's screens):
// the program starts on a demo installation with the simulated machine, a
// screenshot of every window is written (build/gui/screens/WxH/), and the
// live weights' displays are measured in the pictures themselves.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "core/clock.h"
#include "core/paths.h"
#include "gui/gui.h"
#include "gui/qt_app.h"
#include "gui/renderer.h"
#include "gui/sim_panel.h"
#include "gui/sim_panel_place.h"
#include "sim/machine_control.h"
#include "station/station.h"
#include "store/demo_captions.h"
#include "store/demo_install.h"
#include "ui/event_loop.h"
#include "ui/form.h"
#include "ui/screenshot.h"

namespace dp::gui::test {
namespace {

QScreen* ScreenNamed(const QString& name) {
  for (QScreen* s : QGuiApplication::screens())
    if (s->name() == name) return s;
  return nullptr;
}

bool Same(QRgb a, QRgb b) { return (a & 0xffffffu) == (b & 0xffffffu); }

// The height of the run of the background colour through (x, y): the
// display's own height in the picture.
int RunHeight(const QImage& img, int x, int y) {
  const QRgb back = img.pixel(x, y);
  int top = y, bottom = y;
  while (top > 0 && Same(img.pixel(x, top - 1), back)) --top;
  while (bottom + 1 < img.height() && Same(img.pixel(x, bottom + 1), back)) ++bottom;
  return bottom - top + 1;
}

// The height of what is drawn inside a display (its figures): the rows
// between the first and the last one holding a pixel of another colour.
int FigureHeight(const QImage& img, const QRect& display) {
  const QRgb back = img.pixel(display.left() + 2, display.center().y());
  int first = -1, last = -1;
  for (int y = display.top() + 2; y < display.bottom() - 1; ++y)
    for (int x = display.left() + 2; x < display.right() - 1; ++x)
      if (!Same(img.pixel(x, y), back)) {
        if (first < 0) first = y;
        last = y;
        break;
      }
  return first < 0 ? 0 : last - first + 1;
}

struct Measured {
  QSize window;
  int weightHeight = 0;  // the smallest of the four weight displays
  int figureHeight = 0;  // the smallest figures of the two live weights (Label2(0..1))
};

class GuiScreenSizes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureApplication(/*offscreen=*/true); }

  // Starts the station with its windows on the screen of that name, writes a
  // picture of every window shown and measures the main window's.
  Measured ShootOn(const QString& name) {
    QScreen* screen = ScreenNamed(name);
    EXPECT_NE(screen, nullptr) << "the offscreen platform has no screen " << name.toStdString();
    if (!screen) return {};
    QTemporaryDir dir;
    const std::filesystem::path root = dir.filePath("c").toStdString();
    std::filesystem::create_directories(root);
    SetRoots({root, root / "network"});
    VirtualClock clock(DateTime{2026, 1, 5, 8, 0, 0, 0});
    InstallClock(&clock);
    CreateDemoInstallation();
    store::WriteDemoCaptionFiles();
    auto machine = sim::CreateVirtualMachine();
    machine->Command({"place", "vessel", "250"}, error_);
    Measured m;
    {
      Renderer renderer(screen, /*remember=*/false);
      InstallScreenshots();
      station::StartStation();
      ui::EventLoop::Get().RunFor(3.0);
      const std::filesystem::path out = std::filesystem::path(DP_SCREENS_DIR) / name.toStdString();
      std::filesystem::create_directories(out);
      for (ui::Form* f : ui::Desktop::Get().Forms()) {
        if (!f->IsLoaded() || !f->IsVisible()) continue;
        const std::string png = (out / (f->Name() + ".png")).string();
        std::string error;
        EXPECT_TRUE(ui::Screenshot(*f, png, error)) << error;
        std::printf("screenshot at %s: %s\n", name.toStdString().c_str(), png.c_str());
      }
      ui::Form* main = ui::Desktop::Get().FindForm("QXADWb");
      EXPECT_NE(main, nullptr);
      if (main) m = Measure(*main, renderer, (out / "QXADWb.png").string());
      // The simulated machine's panel, where it stands beside or over the main window.
      if (main) {
        SimPanel panel(*machine);
        PanelPlacer placer(panel);
        const PanelSpot spot = placer.Place(renderer.WindowOf(*main));
        EXPECT_TRUE(panel.isVisible());
        EXPECT_TRUE(screen->availableGeometry().contains(panel.frameGeometry()))
            << "all of it on the screen";
        const std::string png = (out / "sim-panel.png").string();
        EXPECT_TRUE(panel.grab().save(QString::fromStdString(png), "PNG"));
        std::printf("screenshot at %s: %s (%s, %dx%d)\n", name.toStdString().c_str(), png.c_str(),
                    spot == PanelSpot::Docked ? "docked" : "beside the main window", panel.width(),
                    panel.height());
      }
      ui::Desktop::Get().EndProgram();
    }
    ui::SetScreenshotFn({});
    InstallClock(nullptr);
    return m;
  }

  Measured Measure(ui::Form& main, Renderer& renderer, const std::string& png) {
    Measured m;
    const QImage img(QString::fromStdString(png));
    EXPECT_FALSE(img.isNull()) << png;
    if (img.isNull()) return m;
    m.window = img.size();
    FormWindow* w = renderer.WindowOf(main);
    m.weightHeight = 1 << 30;
    m.figureHeight = 1 << 30;
    for (int i : {0, 1, 2, 3}) {
      // Where the display is, from the window; how tall it is, from the picture.
      const QRect where = w->ViewOf(main("Label2", i))->geometry();
      const int h = RunHeight(img, where.left() + 3, where.center().y());
      const int f = FigureHeight(img, where);
      std::printf("weight display Label2(%d): %d px tall, figures %d px\n", i, h, f);
      m.weightHeight = std::min(m.weightHeight, h);
      if (i < 2) m.figureHeight = std::min(m.figureHeight, f);  // the others show "---" now
    }
    return m;
  }

  std::string error_;
};

TEST_F(GuiScreenSizes, MainWindowFillsEachScreenWithBigWeights) {
  const Measured big = ShootOn("1920x1080");
  std::printf("1920x1080: main window %dx%d\n", big.window.width(), big.window.height());
  // It fills the screen (the height; the proportions leave a margin at the sides).
  EXPECT_EQ(big.window.height(), 1080);
  EXPECT_GE(big.window.width(), 1800);
  EXPECT_LE(big.window.width(), 1920);
  EXPECT_GE(big.weightHeight, 60) << "the live weights' displays";
  EXPECT_GE(big.figureHeight, 30) << "the live weights' figures";

  const Measured small = ShootOn("1280x800");
  std::printf("1280x800: main window %dx%d\n", small.window.width(), small.window.height());
  EXPECT_LE(small.window.width(), 1280) << "all of it on the screen";
  EXPECT_LE(small.window.height(), 800);
  EXPECT_GE(small.window.width(), 1250);
  EXPECT_GE(small.weightHeight, 50);
}

}  // namespace
}  // namespace dp::gui::test
