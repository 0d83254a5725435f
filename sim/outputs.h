// The PLC's timed outputs 1..13 (registers 500 + 2(c - 1)): a write of a time
// switches output c on for that long (thousandths of a second for outputs 1,
// 2, 5 and 6, hundredths for the others), a write of 0 switches it off, and
// the register counts the time left down to 0. Outputs 11 (hot water), 12
// (cold water) and 13 (small cold-water valve) are water valves over the
// vessel on balance 5: water starts a short delay after the valve opens,
// runs at the valve's flow rate (scattered per shot, and drifting with the
// water pressure over the day, when asked) and drips on for a moment after it
// closes.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace dp::sim {

struct WaterValve {
  double flow = 10;     // g/s
  double scatter = 0;   // each shot's rate is flow x (1 + scatter x u), u in [-1, 1]
  double delay = 0.05;  // s from the valve opening to the water arriving
  // Grams that still arrive after the valve closed (over kDripSeconds);
  // unset: 2 % of a second's flow.
  std::optional<double> drip;
  // Pressure drift over the day: the flow is scaled by 1 + amplitude x
  // sin(2 pi (hour of day - phase) / period), the hour taken when a shot opens.
  double driftAmplitude = 0;
  double driftPeriodHours = 24;
  double driftPhaseHours = 0;
  // The drift's factor at a time of day (seconds since midnight).
  double DriftFactor(double secondsOfDay) const {
    if (driftAmplitude == 0 || !(driftPeriodHours > 0)) return 1;
    constexpr double kTwoPi = 6.283185307179586;
    return 1 + driftAmplitude *
                   std::sin(kTwoPi * (secondsOfDay / 3600 - driftPhaseHours) / driftPeriodHours);
  }
};

class TimedOutputs {
 public:
  static constexpr int kCount = 13;
  static constexpr int kFirstRegister = 500;
  static constexpr double kDripSeconds = 0.3;
  static bool IsWater(int c) { return c >= 11 && c <= 13; }
  // Seconds per register step of output c.
  static double Unit(int c) { return (c == 1 || c == 2 || c == 5 || c == 6) ? 0.001 : 0.01; }
  // The output whose register is `reg`, or 0.
  static int OutputOf(int reg);

  TimedOutputs();

  // The program wrote v into output c's register at time t, which is
  // `secondsOfDay` seconds after midnight (for the valves' drift).
  void Write(int c, int32_t v, double t, double secondsOfDay);
  // Every random stream (one per valve) started afresh from `seed`; until
  // then each valve has its own fixed stream.
  void Reseed(uint64_t seed);
  bool On(int c, double t) const;
  double Remaining(int c, double t) const;
  int32_t RegisterValue(int c, double t) const;
  // Water each valve (index c) delivers over [a, b].
  std::array<double, kCount + 1> WaterBetween(double a, double b) const;
  // Forgets shots that ended (drip included) at or before t.
  void Prune(double t);

  WaterValve& Valve(int c) { return valves_[static_cast<size_t>(c)]; }
  const WaterValve& Valve(int c) const { return valves_[static_cast<size_t>(c)]; }
  int Shots(int c) const { return shots_[static_cast<size_t>(c)]; }
  // The rate of output c's current (or last) shot.
  double LastRate(int c) const { return lastRate_[static_cast<size_t>(c)]; }

 private:
  struct Shot {
    int channel = 0;
    double openAt = 0, closeAt = 0;
    double rate = 0;      // g/s, 0 for outputs that are not water
    double dripRate = 0;  // g/s during the drip
    double FlowStart(const WaterValve& v) const { return openAt + v.delay; }
  };
  Shot* Current(int c, double t);
  const Shot* Current(int c, double t) const;

  std::vector<Shot> active_;  // shots still running or dripping
  std::array<WaterValve, kCount + 1> valves_{};
  std::array<int, kCount + 1> shots_{};
  std::array<double, kCount + 1> lastRate_{};
  std::array<std::mt19937, kCount + 1> rng_;
};

}  // namespace dp::sim
