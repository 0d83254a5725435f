// The machine behind the registers: water from the timed valves, balances
// settling, noise, instability and keys, the operator's hands, the signal
// patterns, and the commands that set it all up.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <optional>
#include <random>
#include <set>

#include <nlohmann/json.hpp>

#include "sim/tests/sim_fixture.h"

namespace dp::sim {
namespace {

using Physics = test::MachineTest;

// Valve 12 at 10 g/s: nothing in the first 0.05 s, then 10 g/s until it
// closes, then 0.2 g of drip over 0.3 s.
TEST_F(Physics, ValveTwelvePoursIntoTheVesselOverTime) {
  Do({"place", "vessel", "250"});
  t = 1;
  Write(522, {500});  // 5 s
  // The valve is told to open at 1 s, so water runs from 1.05 to 6.0 s: 4.95 s at 10 g/s is 49.5
  // g. Halfway through the drip, at 6.15 s, half of its 0.2 g has fallen.
  struct Step {
    double at, water;
  } steps[] = {{1.05, 0}, {2.05, 10}, {6.0, 49.5}, {6.15, 49.6}, {6.3, 49.7}, {20, 49.7}};
  for (const auto& s : steps) {
    At(s.at);
    EXPECT_NEAR(Water(), s.water, 1e-9) << s.at;
  }
  // Balance 5 counts in 0.01 g: 250 + 49.7 = 299.7 g.
  EXPECT_EQ(Steps(5), 29970);
  EXPECT_NEAR(m.Delivered(12), 49.7, 1e-9);
  EXPECT_FALSE(m.Outputs().On(12, t));
}

TEST_F(Physics, EachWaterValveAtItsFlow) {
  struct Case {
    int channel;
    std::vector<std::string> setup;
    int32_t hundredths;
    double grams;
  } cases[] = {
      {13, {}, 200, 1.95 + 0.02},  // 1 g/s by default
      {11, {"flow", "11", "4"}, 100, 0.95 * 4 + 0.08},
      {12, {"drip", "12", "0"}, 100, 9.5},
      {12, {"delay", "12", "0.2"}, 100, 8 + 0.2},
      {12, {}, 4, 0},  // shorter than the valve's delay
  };
  for (const auto& c : cases) {
    Machine fresh;
    std::swap(m, fresh);
    t = 0;
    if (!c.setup.empty()) Do(c.setup);
    Do({"place", "vessel", "100"});
    Write(500 + 2 * (c.channel - 1), {c.hundredths});
    At(60);
    EXPECT_NEAR(Water(), c.grams, 1e-9) << c.channel;
  }
}

TEST_F(Physics, StoppedValveAndWaterWithoutVessel) {
  Write(520, {1000});  // output 11 for 10 s, no vessel: onto the pan
  At(2.05);
  Write(520, {0});  // stop now
  At(10);
  EXPECT_NEAR(m.Gross(5), 20 + 0.2, 1e-9);
  EXPECT_EQ(m.Outputs().Shots(11), 1);
}

TEST_F(Physics, ScatterVariesShotsReproducibly) {
  auto rates = [](Machine& mm) {
    std::vector<double> r;
    std::string e;
    mm.Command({"scatter", "12", "0.1"}, e, 0);
    for (int i = 0; i < 5; ++i) {
      double at = i * 10.0;
      // Each shot lasts 1 s and they start 10 s apart, so none is still running when the next
      // begins.
      mm.HandleFrame(RequestFrame("61", 522, 1, {100}), at);
      r.push_back(mm.Outputs().LastRate(12));
    }
    return r;
  };
  Machine a, b;
  auto ra = rates(a), rb = rates(b);
  // Two new machines given the same commands must draw the same scatter, which keeps scenarios
  // repeatable.
  EXPECT_EQ(ra, rb);
  for (double r : ra) {
    // A scatter of 0.1 allows 10 % either way around 10 g/s.
    EXPECT_GE(r, 9.0);
    EXPECT_LE(r, 11.0);
  }
  // Without this, a scatter that did nothing would pass the checks above.
  EXPECT_NE(ra[0], ra[1]);
}

// `seed N` restarts every random stream of the machine: each valve's
// scatter and each balance's noise. The same seed gives the same shots and
// readings, another seed others, and a machine never given a seed keeps the
// fixed streams every earlier scenario was written against.
TEST_F(Physics, SeedRestartsEveryRandomStream) {
  struct Draws {
    std::vector<double> rates11, rates12, rates13;
    std::vector<int32_t> steps5, steps6;
    bool operator==(const Draws&) const = default;
  };
  auto draw = [](std::optional<std::string> seed) {
    Machine mm;
    std::string e;
    if (seed) {
      EXPECT_TRUE(mm.Command({"seed", *seed}, e, 0)) << e;
    }
    for (const char* c : {"11", "12", "13"}) mm.Command({"scatter", c, "0.05"}, e, 0);
    mm.Command({"load", "5", "500"}, e, 0);
    mm.Command({"load", "6", "100"}, e, 0);
    mm.Command({"noise", "5", "0.02"}, e, 0);
    mm.Command({"noise", "6", "0.002"}, e, 0);
    Draws d;
    for (int i = 0; i < 6; ++i) {
      auto r = mm.HandleFrame(RequestFrame("51", 176, 4), 1 + i * 0.5);
      auto items = test::ReplyItems(*r);
      d.steps6.push_back(items[0]);
      d.steps5.push_back(items[2]);
    }
    for (int i = 0; i < 6; ++i) {
      mm.HandleFrame(RequestFrame("61", 520, 3, {50, 50, 50}), 10 + i * 10.0);
      d.rates11.push_back(mm.Outputs().LastRate(11));
      d.rates12.push_back(mm.Outputs().LastRate(12));
      d.rates13.push_back(mm.Outputs().LastRate(13));
    }
    return d;
  };
  const Draws unseeded = draw(std::nullopt), seven = draw("7"), again = draw("7"),
              eight = draw("8");
  EXPECT_EQ(seven, again);
  EXPECT_NE(seven.rates11, eight.rates11);
  EXPECT_NE(seven.rates12, eight.rates12);
  EXPECT_NE(seven.rates13, eight.rates13);
  EXPECT_NE(seven.steps5, eight.steps5);
  EXPECT_NE(seven.steps6, eight.steps6);
  EXPECT_NE(seven.rates12, unseeded.rates12);
  // Within one seed the streams are not one shared stream.
  EXPECT_NE(seven.rates11, seven.rates12);
  // Without a seed: the fixed streams (valve c from 2000 + c, balance b from
  // 1000 + b), as before seeds existed.
  std::mt19937 valve12(2012), balance5(1005);
  for (size_t i = 0; i < unseeded.rates12.size(); ++i) {
    const double u = static_cast<double>(valve12()) / 4294967296.0 * 2 - 1;
    EXPECT_DOUBLE_EQ(unseeded.rates12[i], 10 * (1 + 0.05 * u)) << i;
    const double n = static_cast<double>(balance5()) / 4294967296.0 * 2 - 1;
    EXPECT_EQ(unseeded.steps5[i], std::llround((500 + 0.02 * n) / 0.01)) << i;
  }
  EXPECT_TRUE(nlohmann::json::parse(Machine().StateJson(0))["seed"].is_null());
  Do({"seed", "18446744073709551615"});
  EXPECT_EQ(nlohmann::json::parse(m.StateJson(t))["seed"], 18446744073709551615ull);
}

// `drift C A P PHASE`: the valve's flow follows the water pressure over the
// day, 1 + A sin(2 pi (hour - PHASE) / P), taken when the shot opens; the
// machine's time of day comes from its day clock.
TEST_F(Physics, DriftMovesAValvesFlowOverTheDay) {
  Do({"drift", "12", "0.1", "24", "6"});
  Do({"drift", "11", "-0.05", "8"});
  m.SetDayClock([](double time) { return 6 * 3600.0 + time; });  // t = 0 is 06:00
  struct Case {
    double hoursFromSix;
    double rate11, rate12;
  } cases[] = {
      {0, 10 * (1 - 0.05 * std::sin(6.283185307179586 * 6 / 8)),
       10},  // 06:00: valve 12 crosses its mean
      {6, 10 * (1 - 0.05 * std::sin(6.283185307179586 * 12 / 8)), 11},  // 12:00: its peak
      {18, 10 * (1 - 0.05 * std::sin(6.283185307179586 * 24 / 8)),
       9},  // 00:00: its trough, past midnight
  };
  for (const auto& c : cases) {
    t = c.hoursFromSix * 3600;
    Write(520, {100, 100});
    EXPECT_NEAR(m.Outputs().LastRate(12), c.rate12, 1e-9) << c.hoursFromSix;
    EXPECT_NEAR(m.Outputs().LastRate(11), c.rate11, 1e-9) << c.hoursFromSix;
  }
  // The drift scales the water of each shot.
  t = 30 * 3600;  // 12:00 the next day: valve 12 at 11 g/s
  Do({"place", "vessel", "100"});
  const double before = Water();
  Write(522, {1000});
  At(t + 20);
  EXPECT_NEAR(Water() - before, 11 * (10 - 0.05) + 0.02 * 11, 1e-9);
  auto j = nlohmann::json::parse(m.StateJson(t));
  EXPECT_EQ(j["outputs"]["12"]["drift"]["amplitude"], 0.1);
  EXPECT_EQ(j["outputs"]["12"]["drift"]["period"], 24.0);
  EXPECT_EQ(j["outputs"]["12"]["drift"]["phase"], 6.0);
  EXPECT_NEAR(j["outputs"]["12"]["driftedFlow"].get<double>(),
              10 * (1 + 0.1 * std::sin(6.283185307179586 * (12.0055555555 - 6) / 24)), 1e-6);
  EXPECT_EQ(j["outputs"]["13"]["driftedFlow"], 1.0);
  Do({"drift", "12", "0"});
  t += 30;
  Write(522, {100});
  EXPECT_EQ(m.Outputs().LastRate(12), 10);
}

TEST_F(Physics, BalanceSettlesAfterASuddenChange) {
  Do({"load", "5", "100"});
  // Below any reading expected here, so the first one passes; after that each must be higher than
  // the one before, yet short of the final 10000 until the 0.5 s of settling are over.
  int32_t last = -1;
  for (double at : {0.1, 0.25, 0.4}) {
    t = at;
    int32_t s = Steps(5);
    EXPECT_GT(s, last) << at;
    EXPECT_LT(s, 10000) << at;
    EXPECT_FALSE(m.BalanceOf(5).Settled(t));
    last = s;
  }
  t = 0.5;
  EXPECT_EQ(Steps(5), 10000);
  EXPECT_TRUE(m.BalanceOf(5).Settled(t));

  Do({"settle", "5", "2"});
  Do({"load", "5", "50"});
  // Settling counts from the latest change of load: 1.5 s of the 2 s set are not enough, and the
  // next half second completes them.
  t += 1.5;
  EXPECT_NE(Steps(5), 5000);
  t += 0.5;
  EXPECT_EQ(Steps(5), 5000);
}

TEST_F(Physics, NoiseIsBoundedAndReproducible) {
  Do({"load", "6", "100"});
  Do({"noise", "6", "0.01"});
  t = 1;
  std::vector<int32_t> seen;
  for (int i = 0; i < 50; ++i) {
    int32_t s = Steps(6);
    // Balance 6 counts in 0.001 g, so noise of 0.01 g is at most 10 steps around 100000.
    EXPECT_NEAR(s, 100000, 10);
    seen.push_back(s);
  }
  EXPECT_GT(std::set<int32_t>(seen.begin(), seen.end()).size(), 5u);

  Machine other;
  std::string e;
  other.Command({"load", "6", "100"}, e, 0);
  other.Command({"noise", "6", "0.01"}, e, 0);
  auto r = other.HandleFrame(RequestFrame("51", 176, 1), 1);
  // Both machines are read first at 1 s with the same load and noise, so the first readings must
  // agree exactly.
  EXPECT_EQ(test::ReplyItems(*r)[0], seen[0]);

  Do({"noise", "6", "0"});
  EXPECT_EQ(Steps(6), 100000);
}

// The program calls a balance stable when its last three samples, taken at
// least a sample interval apart, lie within the tolerance of the latest
// weight. An unstable balance must never pass that.
TEST_F(Physics, UnstableBalanceNeverPassesTheStabilityRule) {
  Do({"load", "5", "500"});
  Do({"unstable", "5", "on"});
  for (double interval : {0.5, 0.75, 1.0}) {
    std::deque<double> ring;
    // Starts a second after the last sample of the previous interval, which leaves the load time
    // to settle before the first round.
    const double from = t + 1;
    // The extra 0.01 s keeps samples at least the interval apart, as the rule demands.
    for (double at = from; at < from + 200; at += interval + 0.01) {
      t = at;
      double w = Weight(5);
      ring.push_back(w);
      if (ring.size() > 3) ring.pop_front();
      if (ring.size() < 3) continue;
      bool stable = true;
      // The tolerance is 0.03 g, and 1e-9 absorbs rounding. The latest sample is in the ring too
      // and agrees with itself, so the two older ones decide.
      for (double s : ring) stable = stable && std::abs(w - s) <= 0.03 + 1e-9;
      ASSERT_FALSE(stable) << "interval " << interval << " at " << at;
    }
  }
  // The swing stays within 1 g of the true load, so the balance is unsteady but not wildly wrong.
  EXPECT_LT(std::abs(Weight(5) - 500), 1.0 + 1e-9);
  Do({"unstable", "5", "off"});
  EXPECT_EQ(Steps(5), 50000);
}

TEST_F(Physics, ZeroAndCalibrationKeys) {
  Do({"load", "5", "250"});
  t = 1;
  Write(600, {5});  // zero key of balance 5 for 0.5 s
  t = 1.2;
  // Key registers count down in tenths of a second: 0.2 s into a press of 5 tenths, 3 are left.
  EXPECT_EQ(Read(600, 1), std::vector<int32_t>{3});
  // The key takes effect when its time is over, not when it is pressed, so the full 250 g still
  // show.
  EXPECT_EQ(Steps(5), 25000);
  t = 1.6;
  EXPECT_EQ(Steps(5), 0);
  EXPECT_EQ(Read(600, 1), std::vector<int32_t>{0});
  EXPECT_DOUBLE_EQ(m.BalanceOf(5).Zero(), 250);

  Write(590, {40});  // calibrate balance 6 (4 s)
  Write(588, {5});   // "+ 1" of balance 5
  At(10);
  EXPECT_EQ(m.BalanceOf(6).Calibrations(), 1);
  EXPECT_EQ(m.BalanceOf(5).PlusOnePresses(), 1);
  // Pressing the "+ 1" key must not be mistaken for a calibration of the same balance.
  EXPECT_EQ(m.BalanceOf(5).Calibrations(), 0);
}

TEST_F(Physics, OperatorPoursAndTransfersByHand) {
  Do({"place", "vessel", "200"});
  Do({"place", "dyebox", "30"});
  Do({"pour", "40", "8"});
  At(2.5);
  // 2.5 s at 8 g/s is 20 g; the whole pour of 40 g takes 5 s.
  EXPECT_NEAR(m.VesselOnBalance()->stock, 20, 1e-9);
  At(10);
  EXPECT_NEAR(m.Gross(5), 240, 1e-9);

  // Ten grams leave the box, 0.3 g of them never reach the vessel.
  Do({"transfer", "10", "2", "loss", "0.3"});
  At(12.5);
  // The transfer starts at 10 s, so 2.5 s at 2 g/s have taken 5 g of the 30 out of the box.
  EXPECT_NEAR(*m.DyeBox(), 25, 1e-9);
  At(20);
  EXPECT_NEAR(*m.DyeBox(), 20, 1e-9);
  EXPECT_NEAR(m.VesselOnBalance()->dye, 9.7, 1e-9);
  EXPECT_EQ(Steps(6), 20000);
  // 200 g of vessel, 40 g of stock and 9.7 g of dye make 249.7 g; the lost 0.3 g weighs on neither
  // balance.
  EXPECT_EQ(Steps(5), 24970);

  // Taken off in the middle of a pour, the vessel keeps what it holds.
  Do({"pour", "10", "1"});
  At(25);
  Do({"remove", "vessel"});
  At(40);
  EXPECT_NEAR(m.Gross(5), 0, 1e-9);
  Do({"place", "vessel"});
  // The pour ran from 20 to 25 s at 1 g/s, adding 5 g to 249.7 g. The other 5 g are not made up
  // when the vessel returns.
  EXPECT_NEAR(m.Gross(5), 254.7, 1e-9);
  Do({"load", "5", "12"});  // the whole load, whatever was there
  EXPECT_FALSE(m.VesselOnBalance());
  EXPECT_NEAR(m.Gross(5), 12, 1e-9);
}

TEST_F(Physics, PouringAndTransferringStopWhenTheHandStops) {
  Do({"place", "vessel", "200"});
  Do({"place", "dyebox", "30"});
  Do({"pour", "1000", "4"});
  At(1.5);
  Do({"pour", "stop"});
  Do({"transfer", "10", "2"});
  At(2);
  Do({"transfer", "stop"});
  At(5);
  // The hand poured for 1.5 s at 4 g/s, so 6 g of the 1000 arrived; the transfer ran from 1.5 to 2
  // s at 2 g/s and moved 1 g.
  EXPECT_NEAR(m.VesselOnBalance()->stock, 6, 1e-9);
  EXPECT_NEAR(*m.DyeBox(), 29, 1e-9);
  EXPECT_NEAR(m.VesselOnBalance()->dye, 1, 1e-9);
  // Do() expects the command to be accepted, so stopping when nothing runs is not an error.
  Do({"pour", "stop"});  // nothing running: nothing to stop
}

TEST_F(Physics, SignalChannelKeepsItsPattern) {
  t = 10;
  Write(1660, {50, 5, 5});  // 5 s, sound 0.5 s, pause 0.5 s
  // The pattern repeats every second from 10 s on: sound for the first half, pause for the second.
  // 10.7 and 14.9 fall in pauses, and 15.1 is past the 5 s.
  struct Probe {
    double at;
    bool on;
  } probes[] = {{10.2, true}, {10.7, false}, {11.2, true}, {14.9, false}, {15.1, false}};
  for (const auto& p : probes) EXPECT_EQ(m.Sounding(2, p.at), p.on) << p.at;
  auto j = nlohmann::json::parse(m.StateJson(10.2));
  EXPECT_EQ(j["alarm"]["duration"], 5.0);
  EXPECT_EQ(j["alarm"]["sound"], 0.5);
  EXPECT_EQ(j["alarm"]["pause"], 0.5);
  EXPECT_EQ(j["alarm"]["sounding"], true);
  t = 20;
  // The three items are duration, sound and pause in tenths of a second; the state reports them in
  // seconds.
  Write(1660, {1, 1, 0});  // a pulse of 0.1 s
  EXPECT_TRUE(m.Sounding(2, t + 0.05));
  EXPECT_FALSE(m.Sounding(2, t + 0.15));
  j = nlohmann::json::parse(m.StateJson(t));
  ASSERT_EQ(j["alarm"]["history"].size(), 2u);
  // The history runs from the oldest pattern to the newest.
  EXPECT_EQ(j["alarm"]["history"][0]["sound"], 0.5);
  EXPECT_EQ(j["alarm"]["history"][1]["duration"], 0.1);
  EXPECT_EQ(j["alarm"]["patterns"], 2);
}

TEST_F(Physics, StateReportsLoadsValvesAndWrites) {
  Do({"place", "vessel", "250"});
  Do({"fault", "late", "200"});
  Do({"port", "3"});
  Write(522, {300});
  t = 1;
  auto j = nlohmann::json::parse(m.StateJson(t));
  EXPECT_EQ(j["port"], 3);
  EXPECT_EQ(j["fault"], "late 200");
  EXPECT_EQ(j["vessel"]["tare"], 250.0);
  EXPECT_EQ(j["outputs"]["12"]["on"], true);
  EXPECT_EQ(j["outputs"]["12"]["flow"], 10.0);
  // After 1 s the valve has poured for 0.95 s: 250 + 9.5 g.
  EXPECT_EQ(j["balances"]["5"]["gross"], 259.5);
  EXPECT_EQ(j["writes"]["522"]["last"], 300);
  EXPECT_TRUE(j["dyebox"].is_null());
}

TEST_F(Physics, PanelStateIsThePanelsPartOfTheWholeState) {
  Do({"place", "vessel", "250"});
  Do({"fault", "late", "200"});
  Do({"pour", "40", "5"});
  Write(522, {300});
  Write(1660, {50, 5, 5});
  t = 1.3;
  const auto panel = nlohmann::json::parse(m.PanelJson(t));
  const auto whole = nlohmann::json::parse(m.StateJson(t));
  for (const char* part : {"fault", "vessel", "dyebox", "hands", "stop", "alarm"})
    EXPECT_EQ(panel[part], whole[part]) << part;
  for (const char* b : {"5", "6"})
    EXPECT_EQ(panel["balances"][b]["shown"], whole["balances"][b]["shown"]) << b;
  ASSERT_EQ(panel["outputs"].size(), 3u);
  for (const char* c : {"11", "12", "13"}) EXPECT_EQ(panel["outputs"][c], whole["outputs"][c]) << c;
  EXPECT_EQ(panel["outputs"]["12"]["on"], true);
  EXPECT_FALSE(panel["hands"].empty());
}

TEST_F(Physics, CommandErrorsNameTheFault) {
  struct Case {
    std::vector<std::string> words;
    const char* message;
  } cases[] = {
      {{"frobnicate"}, "unknown command 'frobnicate'"},
      {{}, "no command"},
      {{"load", "3", "5"}, "load: balance 3 is not on this machine"},
      {{"load", "5", "x"}, "load: 'x' is not a number of grams"},
      {{"load", "5"}, "load: usage: load B GRAMS"},
      {{"pour", "10", "2"}, "pour: there is no vessel"},
      {{"pour", "10", "0"}, "pour: '0' grams per second is not above 0"},
      {{"transfer", "5", "1"}, "transfer: there is no dye box"},
      {{"transfer", "5", "1", "loss", "6"}, "transfer: the loss (6 g) is more than the transfer"},
      {{"transfer", "5", "1", "lost", "1"}, "transfer: usage"},
      {{"remove", "vessel"}, "remove: there is no vessel on balance 5"},
      {{"place", "vessel"}, "place: no vessel was taken off"},
      {{"place", "bucket", "3"}, "place: usage"},
      {{"flow", "10", "5"}, "flow: output 10 is not a water valve"},
      {{"flow", "12", "-1"}, "flow: '-1' grams per second is negative"},
      {{"scatter", "12", "1.5"}, "scatter: a scatter of 1.5 is not below 1"},
      {{"drift", "12"}, "drift: usage: drift C AMPLITUDE [PERIOD_H [PHASE_H]]"},
      {{"drift", "10", "0.1"}, "drift: output 10 is not a water valve"},
      {{"drift", "12", "1"}, "drift: an amplitude of 1 is not between -1 and 1"},
      {{"drift", "12", "0.1", "0"}, "drift: '0' hours (the period) is not above 0"},
      {{"drift", "12", "0.1", "24", "x"}, "drift: 'x' is not a number of hours (the phase)"},
      {{"seed"}, "seed: usage: seed N"},
      {{"seed", "-1"}, "seed: '-1' is not a whole number"},
      {{"seed", "1.5"}, "seed: '1.5' is not a whole number"},
      {{"noise", "4", "1"}, "noise: balance 4 is not on this machine"},
      {{"unstable", "5", "maybe"}, "unstable: 'maybe' is neither on nor off"},
      {{"stop", "yes"}, "stop: 'yes' is neither on nor off"},
      {{"axis", "7", "state", "1"}, "axis: axis 7 is outside 1..6"},
      {{"axis", "1", "speed", "1"}, "axis: 'speed' is not running, state or position"},
      {{"axis", "1", "state", "1.5"}, "axis: '1.5' is not a whole number"},
      {{"fault", "loud"}, "fault: unknown fault 'loud'"},
      {{"fault", "late"}, "fault late: needs the delay"},
      {{"fault", "short", "x"}, "fault short: 'x' is not a whole number"},
      {{"fault", "silent", "now"}, "fault silent: unexpected 'now'"},
      {{"register", "9000", "1"}, "register: register 9000 is outside 0..8191"},
      {{"register", "310", "one"}, "register: 'one' is not a whole number"},
      {{"port", "0"}, "port: port number 0 is outside 1..255"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(m.Command(c.words, error, t)) << c.message;
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << "got: " << error;
  }
}

}  // namespace
}  // namespace dp::sim
