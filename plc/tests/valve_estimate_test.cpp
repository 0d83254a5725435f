// The estimate of a valve on hand-worked tables of shots: a clean valve and
// a biased one, one wild shot among good ones, the flow after a drift,
// shots that are no evidence (disturbed, unsettled, too short), too few
// shots, a scatter worked out by hand, and the stop error of the fill.
#include <gtest/gtest.h>

#include <vector>

#include "plc/valve_estimate.h"

namespace dp::plc {
namespace {

constexpr double kNow = 20000.0 * 86400;  // some day, at midnight
constexpr double kHour = 3600;

// Every shot weighs the same: the tables below are worked by hand.
EstimateRules EqualWeights() {
  EstimateRules r;
  r.ageHalfLifeHours = 1e12;
  r.countHalfLife = 1e12;
  return r;
}

ShotRecord Good(float seconds, float grams, double age = 0) {
  return {kNow - age, seconds, grams, true, false};
}

// grams = flow × (seconds − offset) for each open time.
std::vector<ShotRecord> Line(float flow, float offset, const std::vector<float>& seconds,
                             double age = 0) {
  std::vector<ShotRecord> out;
  for (float s : seconds) out.push_back(Good(s, flow * (s - offset), age));
  return out;
}

TEST(ValveEstimate, ACleanValveGivesItsLineExactly) {
  // 10 g/s, water arriving 0.5 s after the valve opens.
  const auto shots = Line(10, 0.5f, {2, 4, 6, 8, 10, 3, 5});
  const ValveEstimate e = EstimateValve(shots, kNow, 10, EqualWeights());
  EXPECT_TRUE(e.trusted()) << NotLearnedText(e.why);
  EXPECT_NEAR(e.flow, 10, 1e-4);
  EXPECT_TRUE(e.offsetFitted);
  EXPECT_NEAR(e.offset, 0.5f, 1e-4);
  EXPECT_NEAR(e.dead, 0.5f, 1e-4);
  EXPECT_EQ(e.drip, 0);
  EXPECT_NEAR(e.scatter, 0, 1e-5);
  EXPECT_EQ(e.shots, 7);
  EXPECT_EQ(e.outliers, 0);
  EXPECT_NEAR(e.driftPercent, 0, 1e-3);

  // A valve whose drip outweighs its dead time: more water than its open
  // time, shown as drip (1.5 g at 5 g/s is an offset of -0.3 s).
  const ValveEstimate d = EstimateValve(Line(5, -0.3f, {2, 4, 6, 8, 3}), kNow, 5, EqualWeights());
  EXPECT_TRUE(d.trusted());
  EXPECT_NEAR(d.offset, -0.3f, 1e-4);
  EXPECT_EQ(d.dead, 0);
  EXPECT_NEAR(d.drip, 1.5f, 1e-3);
}

TEST(ValveEstimate, ABiasedValveAgainstItsCalibration) {
  struct Case {
    const char* name;
    float trueFlow;
    NotLearned why;
    float drift;
    bool drifted;
  };
  const Case cases[] = {
      {"5 % fast", 10.5f, NotLearned::None, 5, false},
      {"12 % fast", 11.2f, NotLearned::None, 12, true},
      {"30 % slow", 7, NotLearned::None, -30, true},
      {"50 % fast: not believed, yet shown as drifted", 15, NotLearned::OffCalibration, 50, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ValveEstimate e =
        EstimateValve(Line(c.trueFlow, 0.2f, {2, 5, 8, 3, 6, 9}), kNow, 10, EqualWeights());
    EXPECT_EQ(e.why, c.why) << NotLearnedText(e.why);
    EXPECT_NEAR(e.flow, c.trueFlow, 1e-3);
    EXPECT_NEAR(e.driftPercent, c.drift, 1e-2);
    EXPECT_EQ(DriftedFromCalibration(e), c.drifted);
  }
  // No calibration to check the flow against: never trusted.
  EXPECT_EQ(EstimateValve(Line(10, 0, {2, 5, 8, 3, 6}), kNow, 0, EqualWeights()).why,
            NotLearned::NoCalibration);
}

TEST(ValveEstimate, OneWildShotAmongGoodOnesIsDropped) {
  auto shots = Line(10, 0.5f, {2, 4, 6, 8, 10, 3, 5});
  shots.insert(shots.begin() + 3, Good(6, 20));  // 20 g where 55 g were due (the pan knocked)
  const ValveEstimate e = EstimateValve(shots, kNow, 10, EqualWeights());
  EXPECT_TRUE(e.trusted());
  EXPECT_NEAR(e.flow, 10, 1e-4);
  EXPECT_NEAR(e.offset, 0.5f, 1e-4);
  EXPECT_EQ(e.shots, 7);
  EXPECT_EQ(e.outliers, 1);
  EXPECT_NEAR(e.scatter, 0, 1e-5);  // seven of eight residuals are 0
}

TEST(ValveEstimate, TheScatterIsTheRelativeResidualsMadTimes14826) {
  // All shots of 5 s: no offset can be fitted; the rate through the origin.
  // Rates 10, 10.4, 9.6, 10.2, 9.8, 10, 10.6, 9.4: mean and median 10; the
  // residuals 0, ±2, ±4, ±6 %, their absolute median (2 + 4) / 2 = 3 %.
  std::vector<ShotRecord> shots;
  for (float g : {50.0f, 52.0f, 48.0f, 51.0f, 49.0f, 50.0f, 53.0f, 47.0f})
    shots.push_back(Good(5, g));
  const ValveEstimate e = EstimateValve(shots, kNow, 10, EqualWeights());
  EXPECT_TRUE(e.trusted());
  EXPECT_FALSE(e.offsetFitted);
  EXPECT_EQ(e.offset, 0);
  EXPECT_NEAR(e.flow, 10, 1e-4);
  EXPECT_NEAR(e.scatter, 0.03 * 1.4826, 1e-4);
  EXPECT_EQ(e.outliers, 0);

  // ±20 % a shot: scatter 0.2 × 1.4826, too wide to trust.
  std::vector<ShotRecord> wide;
  for (int i = 0; i < 6; ++i) wide.push_back(Good(5, i % 2 ? 60 : 40));
  const ValveEstimate w = EstimateValve(wide, kNow, 10, EqualWeights());
  EXPECT_EQ(w.why, NotLearned::TooScattered);
  EXPECT_NEAR(w.scatter, 0.2 * 1.4826, 1e-4);
  EXPECT_FALSE(DriftedFromCalibration(w));
}

TEST(ValveEstimate, RecentShotsWinAfterADrift) {
  // A day of shots at 10 g/s, then the pressure rose: 8 shots at 11 g/s.
  auto shots =
      Line(10, 0, {2, 4, 6, 8, 3, 5, 7, 9, 2, 4, 6, 8, 3, 5, 7, 9, 4, 6, 8, 5}, 24 * kHour);
  for (const ShotRecord& s : Line(11, 0, {3, 5, 7, 9, 4, 6, 8, 2})) shots.push_back(s);
  const ValveEstimate e = EstimateValve(shots, kNow, 10);
  EXPECT_TRUE(e.trusted());
  EXPECT_NEAR(e.flow, 11, 0.01);
  EXPECT_NEAR(e.driftPercent, 10, 0.1);
  // Shots older than the recent days are no evidence at all.
  const ValveEstimate old =
      EstimateValve(Line(10, 0, {2, 4, 6, 8, 3, 5}, 8 * 24 * kHour), kNow, 10);
  EXPECT_EQ(old.why, NotLearned::NoShots);
}

TEST(ValveEstimate, WhatIsNoEvidenceIsNotLearnedFrom) {
  const auto good = Line(12, 0.3f, {2, 4, 6, 8, 10});
  auto mixed = good;
  for (float s : {3.0f, 5.0f, 7.0f}) {
    ShotRecord disturbed = Good(s, 5 * s);  // the vessel lifted: far off the line
    disturbed.disturbed = true;
    mixed.push_back(disturbed);
    ShotRecord unsettled = Good(s, 30 * s);
    unsettled.settled = false;
    mixed.push_back(unsettled);
  }
  const ValveEstimate e = EstimateValve(mixed, kNow, 10, EqualWeights());
  EXPECT_TRUE(e.trusted());
  EXPECT_EQ(e.shots, 5);
  EXPECT_EQ(e.stored, 11);
  EXPECT_NEAR(e.flow, 12, 1e-4);

  struct Case {
    const char* name;
    std::vector<ShotRecord> shots;
    NotLearned why;
  };
  auto four = Line(10, 0, {2, 4, 6, 8});
  auto fourAndDisturbed = four;
  fourAndDisturbed.push_back(mixed[5]);
  auto shortOnes = Line(10, 0, {0.2f, 0.25f, 0.1f, 0.2f, 0.2f, 0.15f});  // under 0.3 s
  auto littleWater = Line(1, 0, {0.5f, 0.6f, 0.8f, 0.5f, 0.7f});         // under 1 g
  auto fewLongManyShort = four;
  for (const ShotRecord& s : shortOnes) fewLongManyShort.push_back(s);
  const Case cases[] = {
      {"none", {}, NotLearned::NoShots},
      {"four", four, NotLearned::TooFew},
      {"four and a disturbed one", fourAndDisturbed, NotLearned::TooFew},
      {"too short", shortOnes, NotLearned::TooShort},
      {"too little water", littleWater, NotLearned::TooShort},
      {"four long, the rest short", fewLongManyShort, NotLearned::TooShort},
  };
  for (const Case& c : cases) {
    const ValveEstimate x = EstimateValve(c.shots, kNow, 10, EqualWeights());
    EXPECT_EQ(x.why, c.why) << c.name << ": " << NotLearnedText(x.why);
    EXPECT_FALSE(x.trusted()) << c.name;
    EXPECT_FALSE(DriftedFromCalibration(x)) << c.name;
  }
}

TEST(ValveEstimate, TheStopErrorIsTheMedianOfTheRecentStops) {
  // Arrived after the stop 3..7 g: median 5, absolute deviations 0, 0, 0,
  // 1, 1, 2, 2 with median 1.
  std::vector<StopRecord> stops = {{kNow - 9 * 24 * kHour, 2, 40}};  // too old to count
  for (float g : {4.0f, 5.0f, 6.0f, 5.0f, 5.0f, 7.0f, 3.0f}) stops.push_back({kNow - kHour, 10, g});
  ValveEstimate e;
  EstimateStops(stops, kNow, e);
  EXPECT_TRUE(e.stopLearned);
  EXPECT_EQ(e.stops, 7);
  EXPECT_FLOAT_EQ(e.stopError, 5);
  EXPECT_NEAR(e.stopScatter, 1.4826f, 1e-5);

  stops.resize(5);  // the old one and four recent ones
  EstimateStops(stops, kNow, e);
  EXPECT_FALSE(e.stopLearned);
  EXPECT_EQ(e.stops, 4);
  EXPECT_EQ(e.stopError, 0);
}

}  // namespace
}  // namespace dp::plc
