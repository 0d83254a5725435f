// The accuracy benchmark's yardstick on hand-worked batches: the
// concentration really reached, its outcome, the booking's gap, the stock
// weighing's share, the physical limit of the water's time and the paths'
// fixed waits; and the drawn conditions staying inside their ranges.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "bench/accuracy/conditions.h"
#include "bench/accuracy/figures.h"

namespace dp::bench::accuracy {
namespace {

// 500 g at 1 % from a 10 % stock (50 g), cold 60 / hot 40, open-ended, on
// valve 11 10 % fast (11 g/s) and valve 12 5 % slow (9.5 g/s), no drift;
// balance noise 0.01 g.
struct Fixture {
  SequenceConditions s;
  BatchConditions b;
  Fixture() {
    s.mode = WaterMode::OpenEnded;
    s.noise5 = 0.01;
    s.valves[0] = {11, 10, 0.10, 0, 0, 24, 0};
    s.valves[1] = {12, 10, -0.05, 0, 0, 24, 0};
    s.valves[2] = {13, 1, 0, 0, 0, 24, 0};
    b.amount = 500;
    b.stockPercent = 10;
    b.cold = 60;
    b.hot = 40;
  }
  BatchMeasure Measure(double water) const {
    BatchMeasure m;
    m.accepted = m.result = m.ended = true;
    m.stateAtResult = 31;
    m.acceptedAt = 100;
    m.resultAt = 100 + 66.902;
    m.realStock = 50;
    m.realWater = water;
    m.bookedStock = 50;
    m.bookedTotal = 500;
    m.bookedMissing = 500 - 50 - water;
    return m;
  }
};

TEST(AccuracyFigures, RealConcentrationAndOutcome) {
  const Fixture f;
  struct Case {
    double water;
    double error;  // %
    Outcome outcome;
  } cases[] = {
      {450, 0, Outcome::Within},
      {450.2, 10 * 50 / 500.2 * 100 - 100, Outcome::Within},  // -0.03998 %
      {449.5, 500 / 499.5 * 100 - 100, Outcome::Short},       // +0.1001 %: too strong
      {451, 500 / 501.0 * 100 - 100, Outcome::Overshoot},     // -0.1996 %: too weak
  };
  for (const Case& c : cases) {
    const BatchFigures g = Evaluate(f.s, f.b, f.Measure(c.water));
    EXPECT_NEAR(g.realError, c.error, 1e-9) << c.water;
    EXPECT_EQ(g.outcome, c.outcome) << c.water;
    EXPECT_NEAR(g.realConcentration, 10 * 50 / (50 + c.water), 1e-12) << c.water;
    EXPECT_NEAR(g.bookingGap, 0, 1e-4) << c.water;
    EXPECT_FALSE(g.misBooked) << c.water;
  }
}

TEST(AccuracyFigures, BatchesThatDidNotEnd) {
  const Fixture f;
  BatchMeasure stuck = f.Measure(450);  // the result shown, the run still on after the lift
  stuck.ended = false;
  stuck.stateAfterLift = 31;
  EXPECT_EQ(Evaluate(f.s, f.b, stuck).outcome, Outcome::NotEnded);
  BatchMeasure never = f.Measure(300);  // no result within the limit
  never.result = never.ended = false;
  const BatchFigures g = Evaluate(f.s, f.b, never);
  EXPECT_EQ(g.outcome, Outcome::NotEnded);
  EXPECT_FALSE(g.misBooked);
  EXPECT_EQ(g.limitSeconds, 0);
}

// What the program booked against what the vessel holds, and the stock as
// weighed against the stock poured.
TEST(AccuracyFigures, BookingAndStockWeighing) {
  const Fixture f;
  EXPECT_NEAR(BookingAllowance(0.01), 8 * 0.015 + 0.02, 1e-12);
  BatchMeasure m = f.Measure(450);
  m.bookedMissing = 0.3;  // booked 499.7 g in the vessel, 500 g in it
  BatchFigures g = Evaluate(f.s, f.b, m);
  EXPECT_NEAR(g.bookingGap, -0.3, 1e-4);
  EXPECT_TRUE(g.misBooked);
  EXPECT_NEAR(g.bookedError, 0.06, 1e-4);
  EXPECT_EQ(g.outcome, Outcome::Within);  // the real contents decide
  m.bookedMissing = 0.1;
  EXPECT_FALSE(Evaluate(f.s, f.b, m).misBooked);

  m = f.Measure(450);
  m.bookedStock = 50.03;  // weighed 0.03 g heavy: -0.06 % of the stock
  g = Evaluate(f.s, f.b, m);
  EXPECT_NEAR(g.stockWeighError, (50 / 50.03 - 1) * 100, 1e-9);
  m.bookedStock = 50.02;
  EXPECT_LT(std::fabs(Evaluate(f.s, f.b, m).stockWeighError), kTolerancePercent);
}

// 450 g of water through valves 11 (11 g/s) and 12 (9.5 g/s): 21.95 s, plus
// the open-ended fill's 11.5 s of gates.
TEST(AccuracyFigures, PhysicalLimitOfTheWatersTime) {
  Fixture f;
  BatchFigures g = Evaluate(f.s, f.b, f.Measure(450));
  EXPECT_NEAR(g.waterNeeded, 450, 1e-9);
  EXPECT_NEAR(g.limitSeconds, 450 / 20.5 + 11.5, 1e-9);
  EXPECT_NEAR(g.waterSeconds, 66.902, 1e-9);
  EXPECT_NEAR(g.ratio, 66.902 / (450 / 20.5 + 11.5), 1e-9);
  // Cold only: valve 12 alone; by valve time: one valve's path.
  f.b.cold = 100;
  f.b.hot = 0;
  f.s.mode = WaterMode::Timed;
  g = Evaluate(f.s, f.b, f.Measure(450));
  EXPECT_NEAR(g.limitSeconds, 450 / 9.5 + 7.5, 1e-9);
  // The drift at the accepted pour counts: valve 12 drifting 10 % over 24 h
  // from 06:00 is at its peak at 12:00.
  f.s.valves[1].driftAmplitude = 0.1;
  f.s.valves[1].driftPhaseHours = 6;
  BatchMeasure noon = f.Measure(450);
  noon.acceptedSecondOfDay = 12 * 3600;
  g = Evaluate(f.s, f.b, noon);
  EXPECT_NEAR(g.limitSeconds, 450 / (9.5 * 1.1) + 7.5, 1e-9);
}

TEST(AccuracyFigures, FixedWaitsOfEachPath) {
  struct Case {
    WaterMode mode;
    int cold, hot;
    double water;
    double seconds;
  } cases[] = {
      {WaterMode::OpenEnded, 60, 40, 450, 11.5},  // 11, the watch's stop held, 11 booking, 23
      {WaterMode::OpenEnded, 0, 100, 450, 11.5},
      {WaterMode::OpenEnded, 60, 40, 80, 5},   // up to the auto-water limit: 21, 23
      {WaterMode::Timed, 60, 40, 2500, 12.5},  // 111, 12, 19, 20, 23
      {WaterMode::Timed, 50, 50, 450, 10},     // 5 % left is below the limit: no bulk job
      {WaterMode::Timed, 0, 100, 450, 7.5},    // 111, 20, 23
      {WaterMode::Timed, 100, 0, 80, 5},       // 111, 23
  };
  for (const Case& c : cases)
    EXPECT_EQ(FixedWaits(c.mode, c.cold, c.hot, c.water).seconds, c.seconds)
        << ModeName(c.mode) << " " << c.cold << "/" << c.hot << " " << c.water;
}

// A run's conditions: as many batches as asked, the same for the same seed,
// every draw inside its range, and every split and both kinds of water met.
TEST(AccuracyConditions, DrawnWithinTheirRanges) {
  RunOptions o;
  o.batches = 240;
  o.seed = 7;
  const auto run = DrawRun(o), again = DrawRun(o);
  std::set<int> colds;
  std::set<WaterMode> modes;
  int batches = 0;
  for (size_t q = 0; q < run.size(); ++q) {
    const SequenceConditions& s = run[q];
    EXPECT_EQ(s.machineSeed, again[q].machineSeed);
    EXPECT_EQ(ScenarioText(s, -1, ""), ScenarioText(again[q], -1, ""));
    modes.insert(s.mode);
    EXPECT_LE(s.noise5, 0.02);
    for (const ValveSetting& v : s.valves) {
      EXPECT_LE(std::fabs(v.bias), 0.10) << v.channel;
      EXPECT_GE(v.scatter, 0.01);
      EXPECT_LE(v.scatter, 0.05);
      EXPECT_LE(v.driftAmplitude, 0.03);
    }
    for (const BatchConditions& b : s.batches) {
      EXPECT_EQ(b.index, batches++);
      EXPECT_GE(b.amount, 200);
      EXPECT_LE(b.amount, 2000);
      EXPECT_GE(b.StockTarget(), 0.0195 * b.amount) << b.index;
      EXPECT_LE(b.StockTarget(), 0.5 * b.amount) << b.index;
      EXPECT_GE(b.Pour(), 0.979 * b.StockTarget());
      EXPECT_LE(b.Pour(), 1.021 * b.StockTarget());
      EXPECT_GT(b.tare, 200);  // the vessel limit
      EXPECT_EQ(b.cold + b.hot, 100);
      colds.insert(b.cold);
    }
    EXPECT_GE(s.batches.size(), 1u);
    EXPECT_LE(s.batches.size(), 10u);
  }
  EXPECT_EQ(batches, 240);
  EXPECT_EQ(colds, (std::set<int>{0, 50, 60, 100}));
  EXPECT_EQ(modes.size(), 2u);
  o.timedOnly = true;
  for (const SequenceConditions& s : DrawRun(o)) EXPECT_EQ(s.mode, WaterMode::Timed);
}

// The scenario of a day up to one batch: the machine set up once, then the
// batches up to it, each with its four markers.
TEST(AccuracyConditions, ScenarioUpToABatch) {
  RunOptions o;
  o.batches = 10;
  o.perSequenceMin = o.perSequenceMax = 10;
  const SequenceConditions s = DrawRun(o).at(0);
  const std::string text = ScenarioText(s, 2, "dosing.toml");
  auto count = [&](const std::string& what) {
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
  };
  for (const char* marker :
       {"log \"@start ", "log \"@accepted ", "log \"@result ", "log \"@ended "})
    EXPECT_EQ(count(marker), 3u) << marker;
  EXPECT_EQ(count("\nmachine seed " + std::to_string(s.machineSeed) + "\n"), 1u);
  EXPECT_EQ(count("file \"C:\\KORTEXE\\QXDAT\\dyeprep.toml\" from \"dosing.toml\"\n"), 1u);
  EXPECT_EQ(count("machine drift 13 "), 1u);
  EXPECT_EQ(count("log \"@ended 2\""), 1u);
  EXPECT_EQ(count("@start 3"), 0u);
}

}  // namespace
}  // namespace dp::bench::accuracy
