// Reading, settling, noise and keys of one balance.
#include <algorithm>
#include <cmath>

#include "sim/balance.h"

namespace dp::sim {

namespace {

// Infinity means no key is held and gives 0. A part of a tenth counts as a whole one, so 0.21 s
// left gives 3; the tiny slack stops rounding error from turning exactly 3 tenths into 4.
int32_t Tenths(double until, double t) {
  if (!(until > t) || std::isinf(until)) return 0;
  return static_cast<int32_t>(std::ceil((until - t) * 10 - 1e-9));
}

}  // namespace

Balance::Balance(BalanceRating rating)
    : rating_(rating), rng_(static_cast<unsigned>(1000 + rating.number)) {}

// The shown weight must not jump with the load, so what is left of an earlier step is carried
// over. It has to be computed before stepTime_ moves. Placing 100 g on a settled balance starts at
// an offset of -100.
void Balance::LoadStepped(double t, double delta) {
  stepOffset_ = SettleOffset(t) - delta;
  stepTime_ = t;
}

// The offset fades with the square of the time left: with 0.5 s of settling, -100 g is -25 g after
// 0.25 s and 0 from 0.5 s on. A stepTime_ of minus infinity also gives 0.
double Balance::SettleOffset(double t) const {
  double tau = t - stepTime_;
  if (!(tau < settle_) || settle_ <= 0) return 0;
  double left = 1 - tau / settle_;
  return stepOffset_ * left * left;
}

double Balance::Creep(double t) const {
  if (!unstable_) return 0;
  // Shifted by half a period so that the creep starts from 0: it climbs towards +1 g over 10 s,
  // drops to -1 g and climbs again.
  return kCreepRate * std::fmod(t - unstableSince_ + kCreepPeriod / 2, kCreepPeriod) -
         kCreepRate * kCreepPeriod / 2;
}

double Balance::ShownQuiet(double t, double gross) const {
  return gross - zero_ + SettleOffset(t) + Creep(t);
}

double Balance::Shown(double t, double gross) {
  double w = ShownQuiet(t, gross);
  if (noise_ > 0) {
    double u = static_cast<double>(rng_()) / 4294967296.0 * 2 - 1;
    w += noise_ * u;
  }
  return w;
}

BalanceReading Balance::Reading(double t, double gross) {
  BalanceReading r;
  // Drawn before the overload test, so an overloaded reading uses up a noise value too.
  double shown = Shown(t, gross);
  if (gross > rating_.capacity + 9 * rating_.digit) {
    r.sign = 'O';
    return r;
  }
  // A weight beyond the largest magnitude a reply carries shows that
  // magnitude. It is limited before the rounding, which a weight beyond the
  // range of a long long (or not a number) would overflow.
  constexpr double kMaxSteps = 0x0FFFFFFF;
  double digits = shown / rating_.digit;
  if (std::isnan(digits)) digits = 0;
  const long long steps = std::llround(std::clamp(digits, -kMaxSteps, kMaxSteps));
  r.sign = steps < 0 ? '-' : '+';
  r.magnitude = static_cast<int32_t>(std::llabs(steps));
  return r;
}

bool Balance::Settled(double t) const { return !unstable_ && SettleOffset(t) == 0; }

void Balance::SetUnstable(double t, bool on) {
  // Switching on again while already unstable keeps the start time, so the creep does not restart.
  if (on && !unstable_) unstableSince_ = t;
  unstable_ = on;
}

void Balance::Reseed(uint64_t seed) {
  std::seed_seq seq{static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32),
                    static_cast<uint32_t>(1000 + rating_.number)};
  rng_.seed(seq);
}

void Balance::PressZero(double t, double seconds) {
  zeroUntil_ = t + std::max(0.0, seconds);
  ++zeroPresses_;
}

void Balance::PressCalibrate(double t, double seconds) {
  calUntil_ = t + std::max(0.0, seconds);
  calSeconds_ = seconds;
}

double Balance::NextKeyRelease() const { return std::min(zeroUntil_, calUntil_); }

void Balance::ReleaseKeys(double t, double gross) {
  if (zeroUntil_ <= t) {
    zeroUntil_ = kInf;
    zero_ = gross;
    stepTime_ = -kInf;  // a zeroed balance shows 0 at once
  }
  if (calUntil_ <= t) {
    // Back to infinity, so that one press is counted once.
    calUntil_ = kInf;
    if (calSeconds_ >= kCalibrateSeconds)
      ++calibrations_;
    else
      ++plusOnePresses_;
  }
}

int32_t Balance::ZeroKeyTenths(double t) const { return Tenths(zeroUntil_, t); }
int32_t Balance::CalKeyTenths(double t) const { return Tenths(calUntil_, t); }

}  // namespace dp::sim
