// The controller's frames and registers, and the physics between them.
#include <algorithm>
#include <cmath>

#include "sim/frame_text.h"
#include "sim/machine.h"

namespace dp::sim {

namespace {

// Both ranges exclude their upper end, so ranges that only touch do not overlap.
bool Overlaps(int lo, int hi, int from, int to) { return lo < to && from < hi; }

}  // namespace

Machine::Machine() = default;

double Machine::Gross(int b) const {
  // A number outside the pans counts as an empty pan instead of indexing past the array.
  double g = (b >= 0 && b < static_cast<int>(pan_.size())) ? pan_[static_cast<size_t>(b)] : 0;
  if (b == kVesselBalance && vessel_) g += vessel_->Weight();
  if (b == kDyeBoxBalance && dyebox_) g += *dyebox_;
  return g;
}

// Uses the quiet reading, so asking for the weight does not advance the noise stream and later
// replies stay the same.
double Machine::Shown(int b, double t) const {
  const Balance& bal = b == kDyeBoxBalance ? balance6_ : balance5_;
  return bal.ShownQuiet(t, Gross(b));
}

double Machine::SecondsOfDay(double t) const {
  const double s = dayClock_ ? dayClock_(t) : t;
  const double d = std::fmod(s, 86400.0);
  // fmod keeps the sign of its argument, so a clock at -3600 s becomes 82800 s.
  return d < 0 ? d + 86400.0 : d;
}

void Machine::StepLoad(int b, double t, double delta) {
  // A step of 0 would still restart the settling time of a reading that is on its way.
  if (delta != 0) BalanceOf(b).LoadStepped(t, delta);
}

// Adds what flowed between a and b straight to the loads without LoadStepped, so a steady flow
// causes no settling offset. Callers must pass adjoining intervals, or water and dye would be
// counted twice or missed.
void Machine::Integrate(double a, double b) {
  if (!(b > a)) return;
  auto water = outputs_.WaterBetween(a, b);
  double total = 0;
  for (int c = 1; c <= TimedOutputs::kCount; ++c) {
    delivered_[static_cast<size_t>(c)] += water[static_cast<size_t>(c)];
    total += water[static_cast<size_t>(c)];
  }
  // Water lands in the vessel, or on the pan when there is none.
  if (vessel_)
    vessel_->water += total;
  else
    pan_[kVesselBalance] += total;
  HandFlows f = hands_.Between(a, b);
  if (vessel_) {
    vessel_->stock += f.stock;
    vessel_->dye += f.dyeIn;
  }
  // The box loses all that left it, including the part that never reaches the vessel.
  if (dyebox_) *dyebox_ -= f.dyeOut;
}

// Time only moves forward; an earlier or equal t changes nothing. The interval is split at each
// key release, so a zero key released halfway through a pour takes the load of that moment and not
// the final one.
void Machine::AdvanceTo(double t) {
  if (!(t > now_)) return;
  // Key releases take the load of their own moment.
  for (;;) {
    double k = std::min(balance5_.NextKeyRelease(), balance6_.NextKeyRelease());
    // Releasing a key sets its time back to infinity, so the loop ends once no release is due by
    // t.
    if (k > t) break;
    Integrate(now_, k);
    // A release time already passed must not turn the clock back; Integrate ignores such an
    // interval.
    now_ = std::max(now_, k);
    balance5_.ReleaseKeys(now_, Gross(5));
    balance6_.ReleaseKeys(now_, Gross(6));
  }
  Integrate(now_, t);
  now_ = t;
  // Only after the flows up to t are counted, since pruning discards finished streams.
  outputs_.Prune(t);
  hands_.Prune(t);
}

// Brings the modelled registers in lo up to but not including hi up to date before a read. Blocks
// outside the range are left alone, so a read that misses the weight block draws no noise.
void Machine::RefreshInputs(int lo, int hi, double t) {
  if (Overlaps(lo, hi, kWeightBlock, kWeightBlock + 2 * kWeightItems)) {
    BalanceReading r6 = balance6_.Reading(t, Gross(6));
    BalanceReading r5 = balance5_.Reading(t, Gross(5));
    // Balance 6 comes before balance 5 in the block, and each item takes two word registers.
    const int32_t items[kWeightItems] = {r6.magnitude, r6.sign, r5.magnitude, r5.sign};
    for (int i = 0; i < kWeightItems; ++i) regs_.Model(kWeightBlock + 2 * i, items[i]);
  }
  const int outLo = TimedOutputs::kFirstRegister, outHi = outLo + 2 * TimedOutputs::kCount;
  if (Overlaps(lo, hi, outLo, outHi))
    for (int c = 1; c <= TimedOutputs::kCount; ++c)
      regs_.Model(outLo + 2 * (c - 1), outputs_.RegisterValue(c, t));
  if (Overlaps(lo, hi, kCalKeys, kZeroKeys + 12)) {
    for (int b : {5, 6}) {
      regs_.Model(kCalKeys + 2 * (b - 1), BalanceOf(b).CalKeyTenths(t));
      regs_.Model(kZeroKeys + 2 * (b - 1), BalanceOf(b).ZeroKeyTenths(t));
    }
  }
  if (Overlaps(lo, hi, kStopInput, kStopInput + 2)) regs_.Model(kStopInput, stop_ ? 1 : 0);
}

// Stores the value first, then acts on it: a register belongs to a timed output, a key or the
// start of a signal channel, and others are just remembered.
void Machine::WriteItem(int reg, int32_t v, double t) {
  regs_.Write(reg, v);
  lastWrite_[reg] = v;
  ++writeCount_[reg];
  if (int c = TimedOutputs::OutputOf(reg)) {
    outputs_.Write(c, v, t, SecondsOfDay(t));
    return;
  }
  for (int b : {5, 6}) {
    // Key values are tenths of a second: 20 holds the key for 2.0 s, which calibrates, while 19
    // counts as "+ 1". Zero or less presses nothing.
    if (reg == kCalKeys + 2 * (b - 1) && v > 0) BalanceOf(b).PressCalibrate(t, v / 10.0);
    if (reg == kZeroKeys + 2 * (b - 1) && v > 0) BalanceOf(b).PressZero(t, v / 10.0);
  }
  for (size_t k = 0; k < kSignalChannels.size(); ++k) {
    // Only the channel's first register marks a new pattern. Its values are not read here because
    // the other two items may follow in the same frame.
    if (reg == kSignalChannels[k]) {
      signals_[k].at = t;
      signals_[k].written = true;
      ++signals_[k].patterns;
    }
  }
}

std::optional<std::string> Machine::HandleFrame(std::string_view frame, double t) {
  // Done before any check, so even a frame that gets no answer moves the simulation on.
  AdvanceTo(t);
  ++frames_.received;
  if (fault_.kind == Fault::Kind::Silent) {
    ++frames_.ignored;
    return std::nullopt;
  }
  std::string body;
  switch (SplitFrame(frame, body)) {
    case FrameCheck::Malformed: ++frames_.malformed; return std::nullopt;
    case FrameCheck::BadChecksum: ++frames_.badChecksum; return std::nullopt;
    case FrameCheck::Ok: break;
  }
  Request req = ParseRequest(body);
  if (req.station.size() != 2) {
    ++frames_.malformed;
    return std::nullopt;
  }
  if (req.station != "00") {
    ++frames_.otherStation;
    return std::nullopt;
  }
  // Refused requests count as answered too, because they get a reply carrying their status.
  ++frames_.answered;
  if (req.status != kStatusOk) {
    ++frames_.refused;
    return ReplyFrame(req.command, req.status, "");
  }
  std::string data;
  if (req.command == "51") {
    // Must precede the loop below, which reads the stored registers as they are.
    RefreshInputs(req.reg, req.reg + 2 * req.count, now_);
    for (int i = 0; i < req.count; ++i) data += ItemText(regs_.Item(req.reg + 2 * i));
  } else {
    for (int i = 0; i < req.count; ++i)
      WriteItem(req.reg + 2 * i, req.items[static_cast<size_t>(i)], now_);
    // A pattern is its three items as they stand after the whole write.
    for (size_t k = 0; k < kSignalChannels.size(); ++k) {
      SignalWrite& sw = signals_[k];
      if (!sw.written) continue;
      // Cleared so that a later write to other registers does not record this pattern again.
      sw.written = false;
      sw.history.push_back(PatternOf(k, now_));
      if (sw.history.size() > kSignalHistory) sw.history.pop_front();
    }
  }
  return ReplyFrame(req.command, kStatusOk, data);
}

// Empty for a register never written, which differs from one last written with 0.
std::optional<int32_t> Machine::LastWrite(int reg) const {
  auto it = lastWrite_.find(reg);
  if (it == lastWrite_.end()) return std::nullopt;
  return it->second;
}

int Machine::WriteCount(int reg) const {
  auto it = writeCount_.find(reg);
  return it == writeCount_.end() ? 0 : it->second;
}

Machine::SignalPattern Machine::PatternOf(size_t k, double at) const {
  const int r = kSignalChannels[k];
  return {at, regs_.Item(r) / 10.0, regs_.Item(r + 2) / 10.0, regs_.Item(r + 4) / 10.0};
}

// Judged from the registers as they stand now, timed from the last write to the channel's first
// register.
bool Machine::Sounding(int k, double t) const {
  if (k < 0 || k >= static_cast<int>(kSignalChannels.size())) return false;
  const SignalPattern p = PatternOf(static_cast<size_t>(k), signals_[static_cast<size_t>(k)].at);
  const double tau = t - p.at;
  if (tau < 0 || tau >= p.duration) return false;
  if (p.pause <= 0) return true;  // one steady sound for the whole duration
  // With 0.5 s of sound and 0.5 s of pause, 1.2 s is 0.2 s into a cycle and sounds; 1.7 s is 0.7 s
  // in and is silent.
  return std::fmod(tau, p.sound + p.pause) < p.sound;
}

}  // namespace dp::sim
