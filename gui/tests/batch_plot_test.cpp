// The plot of a batch's weight curve: what the history can hold (no points at
// all, one point, missing values, a state that changes every point) draws a
// picture of the right size, the curve's colour reaches the panel, and the
// valve shots are marked where they were weighed; the title says in words
// how the batch ended, and each panel's target lines are those of its own
// quantity.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/scratch_root.h"
#include "gui/batch_plot.h"
#include "gui/batch_plot_labels.h"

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
    rising.push_back({0.5f * static_cast<float>(i), 2.5f * static_cast<float>(i), 0, 0, 0,
                      i % 2 ? 6 : 7, i > 100 ? (1u << 12) : 0u});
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
      {"missing values",
       {{0, nan, nan, nan, nan, 4, 0}, {0.5f, 3, 3, -1, 80, 6, 0}, {nan, 1, 1, 0, 0, 6, 0}},
       missing},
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
    curve.push_back(
        {0.5f * static_cast<float>(i), 2.5f * static_cast<float>(i), 0, 0, 0, 11, 1u << 12});
  const std::string plain = (dir.path() / "plain.png").string(),
                    marked = (dir.path() / "marked.png").string();
  std::string error;
  ASSERT_TRUE(PlotBatch(Batch(), curve, plain, error)) << error;
  // A shot of valve 12 at 50 s, one of valve 11 at 80 s that was disturbed.
  ASSERT_TRUE(PlotBatch(Batch(), curve, {{50, 12, 125, 12.5f, true}, {80, 11, 10, 2, false}},
                        marked, error))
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
        n += std::abs(c.red() - want.red()) + std::abs(c.green() - want.green()) +
                 std::abs(c.blue() - want.blue()) <
             30;
      }
    return n;
  };
  EXPECT_GT(changed(x(50) - 8, x(50) + 8, 80, 500), 30);
  EXPECT_GT(changed(x(80) - 8, x(80) + 8, 80, 500), 30);
  EXPECT_GT(shade(x(50) - 6, x(50) + 6, 80, 500, QColor(0x30, 0x70, 0xd0)),
            20);                                          // filled, valve 12
  EXPECT_EQ(changed(x(20) - 8, x(20) + 8, 100, 480), 0);  // nothing where no shot was
}

// Every way a batch ends reads as words in the title, never as the
// history's short name.
TEST(BatchPlot, TheTitleSaysHowTheBatchEndedInWords) {
  using store::BatchEnd;
  struct Case {
    BatchEnd end;
    int state;
    const char* words;
  };
  const Case cases[] = {
      {BatchEnd::Running, 0, "still running"},
      {BatchEnd::Completed, 31, "completed"},
      {BatchEnd::Stage1Done, 10, "stage 1 done, listed for stage 2"},
      {BatchEnd::Cancelled, 20, "cancelled in state 20"},
      {BatchEnd::AbortedMonitor, 21, "aborted from the dose job monitor"},
      {BatchEnd::JobTimeLimit, 31, "ended by a dose job's time limit"},
      {BatchEnd::JobStepLimit, 31, "ended by a dose job's step limit"},
      {BatchEnd::JobRejected, 31, "ended: a dose job could not be started"},
      {BatchEnd::Interrupted, 9, "interrupted in state 9 (the program ended)"},
      {BatchEnd::Other, 0, "ended in a way this program does not know"},
  };
  for (const Case& c : cases) {
    BatchRecord b = Batch();
    b.end = c.end, b.endState = c.state, b.startedAt = "2027-01-02T08:15:00";
    const std::string title = BatchPlotTitle(b);
    EXPECT_EQ(BatchEndInWords(b), c.words);
    EXPECT_NE(title.find(c.words), std::string::npos) << title;
    EXPECT_EQ(title.find('_'), std::string::npos) << title;
    EXPECT_NE(title.find("started 2027-01-02 08:15:00"), std::string::npos) << title;
  }
  EXPECT_NE(BatchPlotTitle(Batch()).find("station 1, bottle 12   code RED   stage 1"),
            std::string::npos);
}

// Each panel draws the targets of its own quantity: what the vessel holds
// on balance 5 in stage 1, the grams to take on balance 6 when the dye box
// gives the stock, and in stage 2 (the vessel and what it holds) nothing.
TEST(BatchPlot, EachPanelDrawsTheTargetsOfItsQuantity) {
  auto labels = [](const std::vector<TargetLine>& lines) {
    std::string s;
    for (const TargetLine& l : lines) s += (s.empty() ? "" : " | ") + l.label;
    return s;
  };
  BatchRecord pour = Batch();  // stock poured on the 3 kg balance, water in one stage
  pour.target300 = 0, pour.coldPercent = 60, pour.hotPercent = 40;
  BatchRecord dyeBox =
      pour;  // undiluted stock from the dye box: target3k is the water still to add
  dyeBox.target300 = 6, dyeBox.target3k = 494;
  BatchRecord first = pour;  // stage 1 of a two-stage batch: part of the water
  first.coldPercent = 50, first.hotPercent = 0, first.end = store::BatchEnd::Stage1Done;
  first.stockPoured =
      50.5f;  // 1 % over: a batch of 505 g, of whose 454.5 g of water stage 1 adds half
  BatchRecord second = pour;  // stage 2: the targets at its start are the screen's, not its own
  second.stage = 2, second.target300 = 6;
  struct Case {
    const char* name;
    BatchRecord batch;
    const char* vessel;
    const char* box;
  };
  const Case cases[] = {
      {"poured", pour, "to make 500.00 g | stock to pour 50.00 g", ""},
      {"dye box", dyeBox, "to make 500.00 g | stock from the dye box 6.00 g", "to take 6.00 g"},
      {"stage 1 of 2", first,
       "to make 500.00 g (with stage 2) | stage 1 to 277.75 g | stock to pour 50.00 g", ""},
      {"stage 2", second, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(labels(VesselTargets(c.batch)), c.vessel);
    EXPECT_EQ(labels(DyeBoxTargets(c.batch)), c.box);
  }

  // In the picture: the green line of the grams to make is in stage 1's
  // balance 5 panel and in none of stage 2's.
  ScratchRoot dir("dp_plot_targets");
  std::vector<BatchSample> curve;
  for (int i = 0; i < 120; ++i)
    curve.push_back({0.5f * static_cast<float>(i), 5.0f * static_cast<float>(i), 0, 0, 0, 9, 0});
  auto greenPixels = [&](const BatchRecord& b) {
    const std::string png = (dir.path() / "plot.png").string();
    std::string error;
    EXPECT_TRUE(PlotBatch(b, curve, png, error)) << error;
    QImage img(QString::fromStdString(png));
    int n = 0;
    for (int y = 80; y < 495; ++y)
      for (int x = 90; x < 1250; ++x) {
        const QColor px(img.pixel(x, y));
        if (px.green() > 120 && px.red() < 80 && px.blue() < 100) ++n;
      }
    return n;
  };
  EXPECT_GT(greenPixels(pour), 300);
  EXPECT_EQ(greenPixels(second), 0);
}

TEST(BatchPlot, AFileThatCannotBeWrittenIsAnError) {
  std::string error;
  EXPECT_FALSE(PlotBatch(Batch(), {}, "/nonexistent-folder/x.png", error));
  EXPECT_NE(error.find("cannot write"), std::string::npos);
}

}  // namespace
}  // namespace dp::gui::test
