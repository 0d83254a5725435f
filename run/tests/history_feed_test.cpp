// The run's rows and curves in the station's batch history.
#include <cmath>
#include <filesystem>

#include "run/history_feed.h"
#include "run/tests/run_fixture.h"
#include "store/station_history.h"

namespace dp::run::test {
namespace {

using HistoryFeed = RunTest;

TEST_F(HistoryFeed, ACancelledRunIsOneRowWithItsCurveAndState) {
  Ready(100);
  w().SelectedBottle = 7;
  Begin(kRunStart, 3);
  ASSERT_TRUE(ReachState(kVesselWait));
  Hold(3.5);
  Steady(5, 321.5f);
  ASSERT_TRUE(ReachState(kStockPour, 5));
  Hold(2);
  w().Command1_Click(3);
  store::CloseStationHistory();

  auto read = store::OpenStationHistoryForReading();
  ASSERT_TRUE(read.history) << read.error;
  std::vector<store::BatchRecord> rows;
  ASSERT_TRUE(read.history->Batches({}, rows).ok());
  ASSERT_EQ(rows.size(), 1u);
  const store::BatchRecord& r = rows[0];
  EXPECT_EQ(r.end, store::BatchEnd::Cancelled);
  EXPECT_EQ(r.endState, 6);
  EXPECT_EQ(r.bottle, 7);
  EXPECT_EQ(r.capacity, 500);
  EXPECT_EQ(r.stage, 1);
  EXPECT_FLOAT_EQ(r.target3k, 100);
  EXPECT_TRUE(std::isnan(r.concentration));  // no result was reached
  std::vector<store::BatchSample> curve;
  ASSERT_TRUE(read.history->Samples(r.id, curve).ok());
  // Points every half second of the run, the states as they were.
  ASSERT_GE(curve.size(), 10u);
  EXPECT_EQ(curve.front().state, kRunStart);
  EXPECT_EQ(curve.back().state, kStockPour);
  EXPECT_FLOAT_EQ(curve.back().gross5, 321.5f);
  for (size_t i = 1; i < curve.size(); ++i)
    EXPECT_GE(curve[i].seconds - curve[i - 1].seconds, kSampleSeconds - 0.001f);
}

TEST_F(HistoryFeed, WithoutAHistoryTheRunGoesOnAndTheOperatorIsToldOnce) {
  Ready(100);
  // A folder where the database belongs: it cannot be opened.
  auto path = store::BatchHistoryHostPath();
  ASSERT_TRUE(path);
  std::filesystem::create_directories(*path);
  Begin(kRunStart, 1);
  ASSERT_TRUE(ReachState(kVesselWait));
  EXPECT_EQ(w().RunState, kVesselWait);
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_NE(boxes_.shown[0].text.find("batch history"), std::string::npos) << boxes_.shown[0].text;
  w().Command1_Click(3);
}

}  // namespace
}  // namespace dp::run::test
