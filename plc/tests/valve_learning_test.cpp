// The learned valves as the run and the dose jobs see them: the calibration
// exactly until enough good shots came (and always with `[dosing] learn =
// false`), disturbed and unsettled shots stored but never learned from, the
// shots kept in the station database and read again, a changed calibration
// or shots aged out taking the valve back to its calibration, the stop error
// of the open-ended fill, and the calibration never written.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/paths.h"
#include "core/scratch_root.h"
#include "plc/valve_learning.h"
#include "store/app_settings.h"
#include "store/settings.h"
#include "store/station_history.h"
#include "store/table_slots.h"

namespace dp::plc {
namespace {

namespace fs = std::filesystem;

constexpr int kValve = 12;

class ValveLearningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_.path() / "KORTEXE" / "QXDAT");
    fs::create_directories(root_.path() / "KORTEXE" / "DATA");
    clock_.SetStart(DateTime{2026, 3, 2, 9, 0, 0, 0});
    InstallClock(&clock_);
    std::fill(std::begin(ValveTable), std::end(ValveTable), 0.0f);
    ValveSlot(kValve).calSeconds = 10;  // 100 g in 10 s: 10 g/s
    ValveSlot(kValve).calGrams = 100;
    store::LoadAppSettings();
    store::CloseStationHistory();
    ResetValveLearning();
    SetShotBatch(0);
    ASSERT_TRUE(store::StationHistory());  // as the run opens it when a batch begins
  }
  void TearDown() override {
    store::CloseStationHistory();
    ResetValveLearning();
    InstallClock(nullptr);
  }
  // Settled, undisturbed shots of `flow` g/s, one every 30 s.
  void Shots(int n, float flow, bool settled = true, bool disturbed = false) {
    for (int i = 0; i < n; ++i) {
      const float seconds = 2.0f + static_cast<float>(i % 4) * 2;
      NoteValveShot({kValve, seconds, flow * seconds, settled, disturbed, ShotKind::Pulse});
      clock_.AdvanceBy(30);
    }
  }
  void SetLearn(bool on) {
    std::ofstream(root_.path() / "KORTEXE" / "QXDAT" / "dyeprep.toml")
        << "[dosing]\nlearn = " << (on ? "true" : "false") << "\n";
    store::LoadAppSettings();
  }
  fs::path Database() const { return root_.path() / "KORTEXE" / "DATA" / "BATCHES.SQLITE"; }
  std::string Query(const std::string& q) const {
    sqlite3* db = nullptr;
    sqlite3_open_v2(Database().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, q.c_str(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
      out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
  }

  ScratchRoot root_{"dp_valve_learning"};
  VirtualClock clock_;
};

TEST_F(ValveLearningTest, TheCalibrationUntilEnoughGoodShotsThenTheLearnedFlow) {
  const std::vector<float> calibration(std::begin(ValveTable), std::end(ValveTable));
  ValveModel m = ValveFor(kValve);
  EXPECT_FALSE(m.learned);
  EXPECT_EQ(m.flow, 10.0f);
  EXPECT_EQ(m.calibratedFlow, 10.0f);
  EXPECT_EQ(m.dead, 0);
  EXPECT_EQ(m.scatter, 0);
  bool ok = false;
  EXPECT_EQ(SecondsFor(kValve, 50, ok), 5.0f);
  EXPECT_TRUE(ok);

  Shots(4, 12);  // 20 % fast
  EXPECT_FALSE(ValveFor(kValve).learned);
  EXPECT_EQ(ValveFor(kValve).flow, 10.0f);
  Shots(1, 12);
  m = ValveFor(kValve);
  EXPECT_TRUE(m.learned);
  EXPECT_NEAR(m.flow, 12, 1e-3);
  EXPECT_EQ(m.calibratedFlow, 10.0f);
  EXPECT_NEAR(m.driftPercent, 20, 0.01);
  EXPECT_EQ(m.shots, 5);
  EXPECT_NEAR(SecondsFor(kValve, 60, ok), 5, 1e-3);

  // Switched off: the calibration exactly, as if nothing was learned.
  SetLearn(false);
  EXPECT_FALSE(LearningOn());
  m = ValveFor(kValve);
  EXPECT_FALSE(m.learned);
  EXPECT_EQ(m.flow, 10.0f);
  EXPECT_EQ(m.driftPercent, 0);
  EXPECT_EQ(SecondsFor(kValve, 50, ok), 5.0f);
  EXPECT_TRUE(LearnedValve(kValve).trusted());  // still known to the service listing
  SetLearn(true);
  EXPECT_TRUE(ValveFor(kValve).learned);

  // A valve without a calibration has none to fall back on.
  EXPECT_EQ(SecondsFor(11, 50, ok), 0);
  EXPECT_FALSE(ok);
  // The learning never writes the calibration.
  EXPECT_EQ(std::vector<float>(std::begin(ValveTable), std::end(ValveTable)), calibration);
}

TEST_F(ValveLearningTest, DisturbedAndUnsettledShotsAreStoredButNeverLearned) {
  Shots(6, 14, /*settled=*/true, /*disturbed=*/true);
  Shots(6, 14, /*settled=*/false);
  EXPECT_FALSE(ValveFor(kValve).learned);
  EXPECT_EQ(LearnedValve(kValve).why, NotLearned::NoShots);
  store::CloseStationHistory();  // writes what is pending
  EXPECT_EQ(Query("SELECT count(*) FROM valve_shots"), "12");
  EXPECT_EQ(Query("SELECT sum(disturbed) || ' ' || sum(settled) FROM valve_shots"), "6 6");
}

TEST_F(ValveLearningTest, TheShotsAreKeptInTheDatabaseAndReadAgain) {
  SetShotBatch(5);
  Shots(6, 11);
  NoteStopError(kValve, 12, 4);
  SetShotBatch(0);
  Shots(1, 11);
  // The program ends; the next one reads the shots again on first use.
  store::CloseStationHistory();
  ResetValveLearning();
  EXPECT_EQ(Query("SELECT count(*) FROM valve_shots WHERE batch_id = 5"), "6");
  EXPECT_EQ(Query("SELECT count(*) FROM valve_shots WHERE batch_id IS NULL"), "1");
  EXPECT_EQ(Query("SELECT kind || ' ' || valve FROM valve_shots LIMIT 1"), "pulse 12");
  EXPECT_EQ(
      Query("SELECT missing_at_stop || ' ' || arrived_after || ' ' || batch_id FROM valve_stops"),
      "12.0 4.0 5");
  const ValveModel m = ValveFor(kValve);
  EXPECT_TRUE(m.learned);
  EXPECT_NEAR(m.flow, 11, 1e-3);
  EXPECT_EQ(m.shots, 7);
}

TEST_F(ValveLearningTest, NeitherAskingNorNotingCreatesADatabase) {
  store::CloseStationHistory();
  fs::remove(Database());
  ResetValveLearning();
  EXPECT_FALSE(ValveFor(kValve).learned);
  EXPECT_FALSE(LearnedValve(13).fitted);
  // Without the program's history open a shot is learned, not stored.
  Shots(5, 12);
  EXPECT_TRUE(ValveFor(kValve).learned);
  EXPECT_FALSE(fs::exists(Database()));
}

TEST_F(ValveLearningTest, BackToTheCalibrationWhenItChangesOrTheShotsAgeOut) {
  Shots(6, 13);
  EXPECT_TRUE(ValveFor(kValve).learned);
  // Recalibrated to 9 g/s: 13 g/s is more than 40 % off it.
  ValveSlot(kValve).calGrams = 90;
  ValveModel m = ValveFor(kValve);
  EXPECT_FALSE(m.learned);
  EXPECT_EQ(m.flow, 9.0f);
  EXPECT_EQ(LearnedValve(kValve).why, NotLearned::OffCalibration);
  // Recalibrated to what the valve gives now.
  ValveSlot(kValve).calGrams = 130;
  EXPECT_TRUE(ValveFor(kValve).learned);
  // Eight days without a shot.
  clock_.AdvanceBy(8 * 86400);
  m = ValveFor(kValve);
  EXPECT_FALSE(m.learned);
  EXPECT_EQ(m.flow, 13.0f);
}

TEST_F(ValveLearningTest, TheStopErrorOfTheOpenEndedFill) {
  for (float g : {3.0f, 4.0f, 5.0f, 4.0f}) NoteStopError(kValve, 20, g);
  EXPECT_FALSE(ValveFor(kValve).stopLearned);
  NoteStopError(kValve, 20, 6);
  const ValveModel m = ValveFor(kValve);
  EXPECT_TRUE(m.stopLearned);
  EXPECT_FLOAT_EQ(m.stopError, 4);
  EXPECT_NEAR(m.stopScatter, 1.4826f, 1e-5);
  EXPECT_FALSE(m.learned);  // the flow needs shots of its own
  SetLearn(false);
  EXPECT_FALSE(ValveFor(kValve).stopLearned);
}

}  // namespace
}  // namespace dp::plc
