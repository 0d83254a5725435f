// One balance wired to the PLC: its zero (set by the zero key), the reading
// it shows for a given load on its pan, and its keys. After a sudden change of
// load the reading moves to the new weight over a short settling time; it may
// be given noise, or made unstable (a reading that keeps creeping and never
// settles). Without noise or instability the settled reading is the load
// exactly, in the balance's steps.
#pragma once

#include <cstdint>
#include <limits>
#include <random>

namespace dp::sim {

struct BalanceRating {
  int number = 5;
  double capacity = 3000;  // g
  double digit = 0.01;     // g per step
};

// What the weight block carries for a balance: the magnitude in steps and
// the character code of the sign ("+" 43, "-" 45; "O" 79 when overloaded).
struct BalanceReading {
  int32_t magnitude = 0;
  int32_t sign = '+';
};

class Balance {
 public:
  static constexpr double kInf = std::numeric_limits<double>::infinity();
  static constexpr double kDefaultSettle = 0.5;  // s
  // A calibration key press of at least this long is "calibrate"; shorter
  // presses are the "+ 1" key.
  static constexpr double kCalibrateSeconds = 2.0;
  // An unstable balance creeps at this rate and jumps back every period.
  static constexpr double kCreepRate = 0.1;     // g/s
  static constexpr double kCreepPeriod = 20.0;  // s

  explicit Balance(BalanceRating rating);
  const BalanceRating& Rating() const { return rating_; }

  // The load changed at once by `delta` at time t (placed, lifted).
  void LoadStepped(double t, double delta);
  // The weight shown for `gross` on the pan at time t, in grams, before the
  // steps: zero, settling and creep applied, and a draw of noise.
  double Shown(double t, double gross);
  // The same without drawing noise (for state reports).
  double ShownQuiet(double t, double gross) const;
  // Rounded to the balance's steps and encoded for the weight block.
  BalanceReading Reading(double t, double gross);
  bool Settled(double t) const;

  double Zero() const { return zero_; }
  void SetZero(double z) { zero_ = z; }
  double SettleSeconds() const { return settle_; }
  void SetSettleSeconds(double s) { settle_ = s; }
  double Noise() const { return noise_; }
  void SetNoise(double grams) { noise_ = grams; }
  bool Unstable() const { return unstable_; }
  void SetUnstable(double t, bool on);
  // The noise stream started afresh from `seed` (each balance has its own
  // stream for a seed; until then a fixed one).
  void Reseed(uint64_t seed);

  // Keys, pressed for `seconds`; the zero key takes the load on the pan as
  // the new zero when it is released.
  void PressZero(double t, double seconds);
  void PressCalibrate(double t, double seconds);
  double NextKeyRelease() const;
  // Releases the keys due at or before t; `gross` is the load at that time.
  void ReleaseKeys(double t, double gross);
  // Tenths of a second a key is still held (what its register reports).
  int32_t ZeroKeyTenths(double t) const;
  int32_t CalKeyTenths(double t) const;

  int ZeroPresses() const { return zeroPresses_; }
  int Calibrations() const { return calibrations_; }
  int PlusOnePresses() const { return plusOnePresses_; }

 private:
  double SettleOffset(double t) const;
  double Creep(double t) const;

  BalanceRating rating_;
  double zero_ = 0;
  double settle_ = kDefaultSettle;
  double stepTime_ = -kInf;
  double stepOffset_ = 0;  // shown minus load at the step
  double noise_ = 0;
  bool unstable_ = false;
  double unstableSince_ = 0;
  std::mt19937 rng_;
  double zeroUntil_ = kInf;
  double calUntil_ = kInf;
  double calSeconds_ = 0;
  int zeroPresses_ = 0, calibrations_ = 0, plusOnePresses_ = 0;
};

}  // namespace dp::sim
