// The plot of a batch's weight curve: what the history can hold (no points at
// all, one point, missing values, a state that changes every point) draws a
// picture of the right size, the curve's colour reaches the panel, and the
// valve shots are marked where they were weighed.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/scratch_root.h"
#include "gui/batch_plot.h"

namespace dp::gui::test {
namespace {

using store::BatchRecord;
using store::BatchSample;

BatchRecord Batch() {
  BatchRecord b;
  b.id = 4, b.station = 1, b.bottle = 12, b.code = "RED";
  b.capacity = 500, b.target3k = 50, b.target300 = 6;
  b.end = store::BatchEnd::Cancelled, b.endState = 20;
  return b;
}

TEST(BatchPlot, DrawsWhateverTheHistoryHolds) {
  ScratchRoot dir("dp_plot");
  const float nan = std::nanf("");
  std::vector<BatchSample> rising;
  for (int i = 0; i < 200; ++i)
    rising.push_back({0.5f * static_cast<float>(i), 2.5f * static_cast<float>(i), 0, 0, 0, i % 2 ? 6 : 7,
                      i > 100 ? (1u << 12) : 0u});
  struct Case {
    const char* name;
    std::vector<BatchSample> curve;
    BatchRecord batch;
  };
  BatchRecord missing = Batch();
  missing.capacity = nan, missing.target3k = nan, missing.made = nan;
  const std::vector<Case> cases = {
      {"none", {}, Batch()},
      {"one", {{0, 10, 10, 0, 0, 4, 0}}, Batch()},
      {"missing values", {{0, nan, nan, nan, nan, 4, 0}, {0.5f, 3, 3, -1, 80, 6, 0}, {nan, 1, 1, 0, 0, 6, 0}}, missing},
      {"rising, a state a point", rising, Batch()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string png = (dir.path() / (std::string(c.name) + ".png")).string();
    std::string error;
    ASSERT_TRUE(PlotBatch(c.batch, c.curve, png, error)) << error;
    QImage img(QString::fromStdString(png));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.width(), 1280);
    EXPECT_EQ(img.height(), 820);
  }
  // The rising curve is drawn in its colour inside the balance 5 panel.
  QImage img(QString::fromStdString((dir.path() / "rising, a state a point.png").string()));
  int blue = 0;
  for (int y = 80; y < 495; ++y)
    for (int x = 90; x < 1250; ++x)
      if (QColor(img.pixel(x, y)).blue() > 150 && QColor(img.pixel(x, y)).red() < 60) ++blue;
  EXPECT_GT(blue, 500);
}

TEST(BatchPlot, MarksEachShotOfTheBatchInItsValvesColour) {
  ScratchRoot dir("dp_plot_shots");
  std::vector<BatchSample> curve;
  for (int i = 0; i < 200; ++i)
    curve.push_back({0.5f * static_cast<float>(i), 2.5f * static_cast<float>(i), 0, 0, 0, 11, 1u << 12});
  const std::string plain = (dir.path() / "plain.png").string(), marked = (dir.path() / "marked.png").string();
  std::string error;
  ASSERT_TRUE(PlotBatch(Batch(), curve, plain, error)) << error;
  // A shot of valve 12 at 50 s, one of valve 11 at 80 s that was disturbed.
  ASSERT_TRUE(PlotBatch(Batch(), curve, {{50, 12, 125, 12.5f, true}, {80, 11, 10, 2, false}}, marked, error))
      << error;
  QImage a(QString::fromStdString(plain)), b(QString::fromStdString(marked));
  ASSERT_EQ(a.size(), b.size());
  // Where the marks stand: balance 5's panel spans x 84..1256 for 0..100 s.
  auto x = [](double t) { return static_cast<int>(84 + t / 100.0 * (1280 - 84 - 24)); };
  auto changed = [&](int x0, int x1, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int px = x0; px < x1; ++px) n += a.pixel(px, y) != b.pixel(px, y);
    return n;
  };
  auto shade = [&](int x0, int x1, int y0, int y1, QColor want) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int px = x0; px < x1; ++px) {
        const QColor c(b.pixel(px, y));
        n += std::abs(c.red() - want.red()) + std::abs(c.green() - want.green()) + std::abs(c.blue() - want.blue()) < 30;
      }
    return n;
  };
  EXPECT_GT(changed(x(50) - 8, x(50) + 8, 80, 500), 30);
  EXPECT_GT(changed(x(80) - 8, x(80) + 8, 80, 500), 30);
  EXPECT_GT(shade(x(50) - 6, x(50) + 6, 80, 500, QColor(0x30, 0x70, 0xd0)), 20);  // filled, valve 12
  EXPECT_EQ(changed(x(20) - 8, x(20) + 8, 100, 480), 0);  // nothing where no shot was
}

TEST(BatchPlot, AFileThatCannotBeWrittenIsAnError) {
  std::string error;
  EXPECT_FALSE(PlotBatch(Batch(), {}, "/nonexistent-folder/x.png", error));
  EXPECT_NE(error.find("cannot write"), std::string::npos);
}

}  // namespace
}  // namespace dp::gui::test
