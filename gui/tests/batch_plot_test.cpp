// The plot of a batch's weight curve: what the history can hold (no points at
// all, one point, missing values, a state that changes every point) draws a
// picture of the right size, and the curve's colour reaches the panel.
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

TEST(BatchPlot, AFileThatCannotBeWrittenIsAnError) {
  std::string error;
  EXPECT_FALSE(PlotBatch(Batch(), {}, "/nonexistent-folder/x.png", error));
  EXPECT_NE(error.find("cannot write"), std::string::npos);
}

}  // namespace
}  // namespace dp::gui::test
