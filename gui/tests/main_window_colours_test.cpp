// The station's main window as it looks during a batch, measured in its
// pictures: the pour's progress bar seen from nothing to past the target
// with both marks, the window's controls still seen and read on the
// coloured backgrounds of the run, and the batch list's row lines at a
// zoom below the base scale.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/qxadwb.h"
#include "core/clock.h"
#include "core/paths.h"
#include "gui/contrast.h"
#include "gui/qt_app.h"
#include "gui/renderer.h"
#include "run/progress_bar.h"
#include "sim/machine_control.h"
#include "station/station.h"
#include "store/demo_captions.h"
#include "store/demo_install.h"
#include "ui/event_loop.h"
#include "ui/form.h"

namespace dp::gui::test {
namespace {

QScreen* ScreenNamed(const QString& name) {
  for (QScreen* s : QGuiApplication::screens())
    if (s->name() == name) return s;
  return nullptr;
}

QColor At(const QImage& img, int x, int y) { return QColor(img.pixel(x, y)); }
bool Is(const QImage& img, int x, int y, const QColor& c) {
  return (img.pixel(x, y) & 0xffffffu) == (c.rgb() & 0xffffffu);
}
QColor Pal(int i) { return ToQColor(Color::Palette(i)); }

// The rows of column x within [top, bottom] that hold colour c: first and last
// (-1 when none) and how many.
struct Rows {
  int first = -1, last = -1, count = 0;
};
Rows RowsOf(const QImage& img, int x, int top, int bottom, const QColor& c) {
  Rows r;
  for (int y = top; y <= bottom; ++y)
    if (Is(img, x, y, c)) {
      if (r.first < 0) r.first = y;
      r.last = y;
      ++r.count;
    }
  return r;
}

// The highest contrast any pixel of the area has with colour c.
double BestContrast(const QImage& img, const QRect& area, const QColor& c) {
  double best = 1;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      best = std::max(best, ContrastRatio(At(img, x, y), c));
  return best;
}

// The station started on a demo installation with the simulated machine,
// its windows fitted to the offscreen 1280 x 800 screen.
class GuiMainWindowPictures : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureApplication(/*offscreen=*/true); }

  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    const std::filesystem::path root = dir_.filePath("c").toStdString();
    std::filesystem::create_directories(root);
    SetRoots({root, root / "network"});
    InstallClock(&clock_);
    CreateDemoInstallation();
    store::WriteDemoCaptionFiles();
    machine_ = sim::CreateVirtualMachine();
    QScreen* screen = ScreenNamed("1280x800");
    ASSERT_NE(screen, nullptr);
    renderer_ = std::make_unique<Renderer>(screen, /*remember=*/false);
    station::StartStation();
    ui::EventLoop::Get().RunFor(2.0);
    main_ = ui::Desktop::Get().FindForm("QXADWb");
    ASSERT_NE(main_, nullptr);
    window_ = renderer_->WindowOf(*main_);
    ASSERT_NE(window_, nullptr);
  }

  void TearDown() override {
    ui::Desktop::Get().EndProgram();
    renderer_.reset();
    InstallClock(nullptr);
  }

  app::QXADWb& Main() { return static_cast<app::QXADWb&>(*main_); }
  QRect Where(std::string_view control, int index = 0) {
    return window_->ViewOf((*main_)(control, index))->geometry();
  }
  // The window as it is now, also kept with the build for a person to look at.
  QImage Shot(const std::string& name) {
    const QImage img = window_->grab().toImage();
    const std::filesystem::path out = std::filesystem::path(DP_SCREENS_DIR) / "1280x800";
    std::filesystem::create_directories(out);
    img.save(QString::fromStdString((out / (name + ".png")).string()), "PNG");
    return img;
  }

  QTemporaryDir dir_;
  VirtualClock clock_{DateTime{2026, 1, 5, 8, 0, 0, 0}};
  std::unique_ptr<sim::MachineControl> machine_;
  std::unique_ptr<Renderer> renderer_;
  ui::Form* main_ = nullptr;
  FormWindow* window_ = nullptr;
};

TEST_F(GuiMainWindowPictures, ProgressBarIsSeenFromNothingToPastTheTarget) {
  const QRect box = Where("Picture1");
  // Rows of the box per unit of the run's drawing (10545 down to the bottom line).
  const double rowsPerUnit = box.height() / 10545.0;
  const int markRow = box.top() + static_cast<int>(std::lround(1531.75 * rowsPerUnit));     // 100 %
  const int mark90Row = box.top() + static_cast<int>(std::lround(2428.075 * rowsPerUnit));  // 90 %
  const int middle = box.left() + box.width() / 2;
  struct Case {
    const char* name;
    double fraction;
  };
  for (const Case& k :
       {Case{"bar-0", 0.0}, Case{"bar-30", 0.30}, Case{"bar-95", 0.95}, Case{"bar-105", 1.05}}) {
    SCOPED_TRACE(k.name);
    run::DrawProgressBar(Main(), static_cast<float>(k.fraction * 500), 500);
    // The drawing keeps the run's own frame.
    ASSERT_EQ(Main().Picture1().Drawing().size(), 3u);
    EXPECT_EQ(Main().Picture1().Drawing()[2].y2, 10545);
    const QImage img = Shot(std::string("progress-") + k.name);
    // Both marks right across the box, at their heights, in their colours.
    for (int x : {box.left() + 1, box.right() - 1}) {
      const Rows red = RowsOf(img, x, box.top(), box.bottom(), Pal(12));
      const Rows grey = RowsOf(img, x, box.top(), box.bottom(), Pal(7));
      EXPECT_GT(red.count, 0) << "the 100 % mark at x " << x;
      EXPECT_LE(std::abs((red.first + red.last) / 2 - markRow), 1);
      EXPECT_GT(grey.count, 0) << "the 90 % mark at x " << x;
      EXPECT_LE(std::abs((grey.first + grey.last) / 2 - mark90Row), 1);
    }
    // The bar grows up from the bottom of the box: its height in the picture.
    const Rows bar = RowsOf(img, middle, box.top(), box.bottom(), Pal(10));
    const double expected = k.fraction * 8963.25 * rowsPerUnit;
    std::printf("%s: bar %d px of %d (expected %.1f)\n", k.name, bar.count, box.height(), expected);
    EXPECT_NEAR(bar.count, expected, 2.0);
    if (bar.count > 0) {
      EXPECT_GE(bar.last, box.bottom() - 1) << "standing on the bottom line";
      EXPECT_EQ(bar.last - bar.first + 1, bar.count) << "one piece";
    }
    if (k.fraction > 1) {
      EXPECT_LT(bar.first, markRow) << "past the 100 % mark";
    }
    if (k.fraction < 1 && k.fraction > 0.9) {
      EXPECT_LT(bar.first, mark90Row) << "past the 90 % mark";
      EXPECT_GT(bar.first, markRow) << "short of the 100 % mark";
    }
  }
}

TEST_F(GuiMainWindowPictures, ControlsAreSeenAndReadOnTheRunsBackgrounds) {
  struct Case {
    const char* name;
    int window;  // the window's background in the run
  };
  for (const Case& k : {Case{"result-blue", 1}, Case{"pour-red", 12}}) {
    SCOPED_TRACE(k.name);
    const QColor back = Pal(k.window);
    main_->SetBackColor(Color::Palette(k.window));
    run::DrawProgressBar(Main(), 250, 500);
    const QImage img = Shot(std::string("colours-") + k.name);
    // A heading laid out on the window is the window itself, no grey box,
    // and its caption reads on it.
    const QRect heading = Where("Heading", 0);
    EXPECT_TRUE(Is(img, heading.left() + 1, heading.top() + 1, back)) << "the heading's corner";
    EXPECT_TRUE(Is(img, heading.right() - 1, heading.bottom() - 1, back));
    EXPECT_GE(BestContrast(img, heading, back), 3.0) << "the heading's caption";
    // Every station button stands out from the window: its edge, a pixel in.
    for (int i = 0; i <= 3; ++i) {
      const QRect b = Where("Label3", i);
      for (const QPoint p : {QPoint(b.left(), b.center().y()), QPoint(b.center().x(), b.top()),
                             QPoint(b.right(), b.center().y()), QPoint(b.center().x(), b.bottom())})
        EXPECT_GE(ContrastRatio(At(img, p.x(), p.y()), back), 3.0)
            << "station button " << i + 1 << " at " << p.x() << "," << p.y();
    }
    // The progress box's marks end at its edge, not in the window.
    const QRect box = Where("Picture1");
    const int markRow = box.top() + static_cast<int>(std::lround(1531.75 * box.height() / 10545.0));
    for (int x : {box.left(), box.right()})
      EXPECT_GE(ContrastRatio(At(img, x, markRow), back), 3.0)
          << "the box's edge beside the 100 % mark";
  }
  // Back on the window's own grey, nothing is edged: the station buttons'
  // edges are their own colour.
  main_->SetBackColor(Color::Palette(8));
  const QImage img = Shot("colours-idle");
  const QRect b = Where("Label3", 1);
  EXPECT_TRUE(Is(img, b.left(), b.center().y(), Pal(1)));
}

// The batch list at a zoom below the base scale (a 1200 x 750 screen): each
// of its ten rows is parted from the next by a line of the window's colour.
TEST(GuiBatchListLines, RowsStayPartedBelowTheBaseScale) {
  EnsureApplication(/*offscreen=*/true);
  QTemporaryDir dir;
  const std::filesystem::path root = dir.filePath("c").toStdString();
  std::filesystem::create_directories(root);
  SetRoots({root, root / "network"});
  VirtualClock clock(DateTime{2026, 1, 5, 8, 0, 0, 0});
  InstallClock(&clock);
  CreateDemoInstallation();
  store::WriteDemoCaptionFiles();
  auto machine = sim::CreateVirtualMachine();
  station::StartStation();
  ui::EventLoop::Get().RunFor(1.0);
  ui::Form* main = ui::Desktop::Get().FindForm("QXADWb");
  ASSERT_NE(main, nullptr);
  const Scale scale(96);
  // Zooms a window of that screen takes, with and without a title bar.
  for (QSize screen : {QSize(1200, 750), QSize(1200, 718), QSize(1196, 750), QSize(1150, 700)}) {
    Sizing sizing;
    sizing.fit = true;
    sizing.area = QRect(QPoint(0, 0), screen);
    sizing.stationZoom = 1.0;
    FormWindow picture(*main, /*interactive=*/false, scale, sizing);
    SCOPED_TRACE("screen " + std::to_string(screen.width()) + "x" +
                 std::to_string(screen.height()) + ", zoom " + std::to_string(picture.Zoom()));
    ASSERT_LT(picture.Zoom(), 1.0);
    const QImage img = picture.grab().toImage();
    for (const char* column : {"Label5", "Label7", "Label15"}) {
      const QRect first = picture.ViewOf((*main)(column, 0))->geometry();
      const QRect last = picture.ViewOf((*main)(column, 9))->geometry();
      const int x = first.left() + 2;
      // From the first row's top to the last one's bottom: ten black runs
      // parted by nine lines.
      int runs = 0;
      bool inRow = false;
      for (int y = first.top(); y <= last.bottom(); ++y) {
        const bool black = Is(img, x, y, Pal(0));
        if (black && !inRow) ++runs;
        inRow = black;
      }
      EXPECT_EQ(runs, 10) << column;
    }
  }
  ui::Desktop::Get().EndProgram();
  InstallClock(nullptr);
}

}  // namespace
}  // namespace dp::gui::test
