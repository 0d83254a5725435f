// Timed outputs and the water they pour.
#include <algorithm>
#include <cmath>

#include "sim/outputs.h"

namespace dp::sim {

namespace {

// Seconds that a..b and from..to have in common, 0 when they are apart: 0..5 and 3..10 share 2.
double Overlap(double a, double b, double from, double to) {
  return std::max(0.0, std::min(b, to) - std::max(a, from));
}

}  // namespace

int TimedOutputs::OutputOf(int reg) {
  int off = reg - kFirstRegister;
  if (off < 0 || off % 2 != 0 || off / 2 >= kCount) return 0;
  return off / 2 + 1;
}

TimedOutputs::TimedOutputs() {
  valves_[11].flow = 10;
  valves_[12].flow = 10;
  valves_[13].flow = 1;
  for (int c = 0; c <= kCount; ++c)
    rng_[static_cast<size_t>(c)].seed(static_cast<unsigned>(2000 + c));
}

void TimedOutputs::Reseed(uint64_t seed) {
  for (int c = 0; c <= kCount; ++c) {
    // Both halves of the 64-bit seed go in, so its upper bits count too; 2000 + c gives each
    // output its own stream.
    std::seed_seq seq{static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32),
                      static_cast<uint32_t>(2000 + c)};
    rng_[static_cast<size_t>(c)].seed(seq);
  }
}

// Searches from the newest shot, since older ones of the same output stay in the list while they
// may still drip. The newest decides alone, and at exactly closeAt it counts as closed. The
// pointer holds only until active_ next grows or is pruned.
TimedOutputs::Shot* TimedOutputs::Current(int c, double t) {
  for (auto it = active_.rbegin(); it != active_.rend(); ++it)
    if (it->channel == c) return it->closeAt > t ? &*it : nullptr;
  return nullptr;
}

const TimedOutputs::Shot* TimedOutputs::Current(int c, double t) const {
  return const_cast<TimedOutputs*>(this)->Current(c, t);
}

void TimedOutputs::Write(int c, int32_t v, double t, double secondsOfDay) {
  if (c < 1 || c > kCount) return;
  Shot* cur = Current(c, t);
  if (v <= 0) {
    if (cur) cur->closeAt = t;
    return;
  }
  const double seconds = v * Unit(c);
  if (cur) {  // the PLC restarts a running output's timer
    // The time runs anew from t and is not added: 5 s written with 3 s left gives 5 s. Rate and
    // shot count stay.
    cur->closeAt = t + seconds;
    return;
  }
  Shot s;
  s.channel = c;
  s.openAt = t;
  s.closeAt = t + seconds;
  if (IsWater(c)) {
    const WaterValve& valve = Valve(c);
    double factor = 1;
    if (valve.scatter > 0) {
      double u = static_cast<double>(rng_[static_cast<size_t>(c)]()) / 4294967296.0 * 2 - 1;
      factor = 1 + valve.scatter * u;
    }
    s.rate = std::max(0.0, valve.flow * valve.DriftFactor(secondsOfDay) * factor);
    double drip = valve.drip ? *valve.drip : s.rate * 0.02;
    s.dripRate = std::max(0.0, drip) / kDripSeconds;
  }
  lastRate_[static_cast<size_t>(c)] = s.rate;
  ++shots_[static_cast<size_t>(c)];
  active_.push_back(s);
}

bool TimedOutputs::On(int c, double t) const { return Current(c, t) != nullptr; }

double TimedOutputs::Remaining(int c, double t) const {
  const Shot* s = Current(c, t);
  return s ? s->closeAt - t : 0;
}

int32_t TimedOutputs::RegisterValue(int c, double t) const {
  double left = Remaining(c, t);
  if (left <= 0) return 0;
  // 2.3 units left read as 3; taking off 1e-6 keeps float noise such as 3.0000001 from reading as
  // 4.
  return static_cast<int32_t>(std::ceil(left / Unit(c) - 1e-6));
}

std::array<double, TimedOutputs::kCount + 1> TimedOutputs::WaterBetween(double a, double b) const {
  std::array<double, kCount + 1> out{};
  if (!(b > a)) return out;
  for (const Shot& s : active_) {
    if (s.rate <= 0 && s.dripRate <= 0) continue;
    const double start = s.FlowStart(Valve(s.channel));
    double g = s.rate * Overlap(a, b, start, s.closeAt);
    // A shot closed before its water started leaves no drip either.
    if (s.closeAt > start) g += s.dripRate * Overlap(a, b, s.closeAt, s.closeAt + kDripSeconds);
    out[static_cast<size_t>(s.channel)] += g;
  }
  return out;
}

// A closed shot is kept for its drip, so t must not be later than the time up to which the water
// has been counted.
void TimedOutputs::Prune(double t) {
  active_.erase(std::remove_if(active_.begin(), active_.end(),
                               [&](const Shot& s) { return s.closeAt + kDripSeconds <= t; }),
                active_.end());
}

}  // namespace dp::sim
