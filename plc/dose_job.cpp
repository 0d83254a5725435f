// z9bbb: one decision of the closed-loop dose job of a slot - wait, send the
// next valve pulse through the timed outputs, or end the job with a status.
// Each pulse is computed from what the previous one delivered on the balance.
// A post the job cannot run (zero target, a calibration without flow, or a
// channel, balance or bottle that does not exist) ends at once with
// kDoseRejected instead of dividing by zero or reaching past a table. While
// its balance gives no reading the job holds.
//
// With the station's valve learning on, a job of the 3 kg balance's slot on
// a water valve never aims a pulse at the whole of what is missing: water
// that came cannot be taken back, so each pulse stops short by what the
// valve's scatter could add (dose_aim.h), and the valve's learned flow and
// opening offset time the pulses where it has been learned. Every settled
// pulse is noted as a weighed shot of its valve.
#include <cmath>
#include <optional>

#include "core/clock.h"
#include "plc/dose_aim.h"
#include "plc/post_math.h"
#include "plc/qx09plc.h"
#include "plc/table_slots.h"
#include "plc/tables.h"
#include "plc/valve_learning.h"
#include "plc/water_outputs.h"
#include "store/settings.h"
#include "store/table_slots.h"

namespace dp::plc {

namespace {

// One slot as a decision sees it: its fields in DoseJobTable, its working
// values in the PLC window, and what this tick reads for it.
struct DoseSlot {
  int s;
  DoseJobFields job;
  float& pulseAdd;
  float& minPulse;
  float& unstableSince;
  float& weakCount;
  float& slowSince;
  float now;       // time of day
  float e;         // seconds since the last pulse
  int c = 0;       // output channel, and the valve of its calibration
  int b = 0;       // balance
  float flow = 0;  // g/s
  float W = 0;     // latest weight of the balance
  float m = 0;     // near limit, g
  // The learning's view of the valve (slot 5 on a water valve with the
  // learning on); off: every pulse as the station always timed it.
  bool learning = false;
  ValveModel model = {};
  float scatter = 0;  // relative scatter the pulses keep clear of the target
};

// The slot of the 3 kg balance, whose water valves the station learns.
constexpr int kLearnedSlot = kRunDoseSlot;
bool IsWaterValve(int c) { return c >= kHotWater && c <= kSmallColdWater; }

// Seconds of flow the shortest pulse of a learned valve keeps beyond its
// dead time.
constexpr float kLeastFlowSeconds = 0.02f;

// Time of the pulse each slot noted last, so each pulse is noted once.
float notedPulseAt[6] = {};

// A pulse of T seconds planned for a grams.
struct Pulse {
  float T, a;
};

// Ends the job with a status.
void End(DoseSlot& j, float status) {
  j.job.status = status;
  j.job.request = 0;
  j.unstableSince = 0;
}

bool Requested(const DoseSlot& j) { return j.job.request != 0 && j.job.channel != 0; }
bool Acting(const DoseSlot& j) { return j.job.request == kDoseRequested; }

// The job's channel, balance, valve and flow; slots 1..4 first take the
// valve calibration of their bottle. False for a post the job cannot run,
// which ends it as rejected once it is acting.
bool TakeInputs(DoseSlot& j) {
  const DoseJobFields& job = j.job;
  j.c = IndexOf(job.channel);
  j.b = IndexOf(job.balance);
  const int bottle = IndexOf(job.bottle);
  const bool takesBottle = j.s <= 4;
  if (!IsTimedOutput(j.c) || !IsBalance(j.b) || (takesBottle && (bottle < 1 || bottle > 190))) {
    if (Acting(j)) End(j, kDoseRejected);
    return false;
  }
  const ValveFields valve = ValveSlot(j.c);
  if (takesBottle) {
    valve.calGrams = BottleCalAmount[bottle];
    valve.calSeconds = BottleCalSeconds[bottle];
  }
  if (valve.calSeconds == 0 || valve.calGrams == 0 || job.target == 0 ||
      (job.pulses != 0 && job.pulseAmount == 0)) {
    if (Acting(j)) End(j, kDoseRejected);
    return false;
  }
  j.flow = valve.calGrams / valve.calSeconds;
  j.W = BalanceSlot(j.b).latest;
  j.m = takesBottle ? 0.03f : 0.05f;
  if (j.s == kLearnedSlot && IsWaterValve(j.c) && LearningOn()) {
    j.learning = true;
    j.model = ValveFor(j.c);
    if (j.model.learned && j.model.flow > 0) j.flow = j.model.flow;
    j.scatter = j.model.learned ? std::fmax(j.model.scatter, 0.01f) : kUnlearnedScatter;
  }
  return true;
}

// Seconds after a pulse before the next decision: 4 s as the station
// always waited; with the learning on, the pulse's own time and a moment
// for the balance (which must also have settled afresh), at most 4 s.
constexpr float kDecisionWait = 4;
constexpr float kSettleAfterPulse = 1.5f;
float DecisionWait(const DoseSlot& j) {
  if (!j.learning) return kDecisionWait;
  return std::fmin(kDecisionWait, j.job.lastPulse + kSettleAfterPulse);
}

// What a pulse may aim at when r grams are missing: all of it as the
// station always did, or short of it by what the valve's scatter could add.
float Aim(const DoseSlot& j, float r) { return j.learning ? AimFor(r, j.scatter) : r; }

// Seconds of a pulse for a grams by the valve's flow: by its learned
// opening offset too where it has been learned.
float FlowSeconds(const DoseSlot& j, float a) {
  return j.learning && j.model.learned ? SecondsOf(j.model, a) : a / j.flow;
}

// A water valve other than the job's is posted or open: the pulse's grams
// are not its own.
bool OtherWaterRunning(int c) {
  for (int ch = kHotWater; ch <= kSmallColdWater; ++ch)
    if (ch != c && OutputBusy(ch)) return true;
  return false;
}

// The last pulse, weighed on a settled balance, as a shot of its valve (once
// per pulse; slot 5 on a water valve only).
void NoteLastPulse(const DoseSlot& j, float d) {
  const DoseJobFields& job = j.job;
  if (j.s != kLearnedSlot || !IsWaterValve(j.c) || !(job.lastPulse > 0)) return;
  if (notedPulseAt[j.s] == job.lastPulseAt) return;
  notedPulseAt[j.s] = job.lastPulseAt;
  ValveShotNote shot;
  shot.valve = j.c;
  shot.seconds = job.lastPulse;
  shot.grams = d;
  shot.settled = true;
  shot.disturbed = OtherWaterRunning(j.c) || !std::isfinite(d) || d < 0;
  shot.kind = ShotKind::Pulse;
  NoteValveShot(shot);
}

bool Unsettled(const DoseSlot& j) { return !BalanceSlot(j.b).Settled(); }

// The first decision: the reference weight, then the first pulse for 85 % of
// the target by the flow once the balance has settled (waited for without
// limit).
std::optional<Pulse> FirstDecision(DoseSlot& j) {
  const DoseJobFields& job = j.job;
  j.pulseAdd = 0;
  job.referenceGross = j.W;
  j.weakCount = 0;
  if (Unsettled(j)) {
    if (j.unstableSince == 0) j.unstableSince = j.now;
    return std::nullopt;
  }
  j.unstableSince = 0;
  job.grossAtPulse = 0;
  job.lastDelivered = 0;
  job.deliveringPulse = 0;
  job.lastPulse = 0;
  job.firstPulseAt = j.now;
  float a = static_cast<float>(job.target * 0.85);
  if (j.learning) a = std::fmin(a, Aim(j, job.target));
  return Pulse{FlowSeconds(j, a), a};
}

// What the last pulse delivered (d), and the amount since the reference into
// the job's delivered field, counted the way the balance's reading moves.
float TakeDelivered(DoseSlot& j) {
  const DoseJobFields& job = j.job;
  if (BalanceSign[j.s] == 1) {
    job.delivered = job.referenceGross - j.W;
    return job.grossAtPulse - j.W;
  }
  job.delivered = j.W - job.referenceGross;
  return j.W - job.grossAtPulse;
}

// The time limit (told first) or more pulses than kMaxPulses ends the job.
constexpr float kMaxPulses = 15;
bool LimitEnds(DoseSlot& j) {
  const float t = SecondsSince(j.now, j.job.firstPulseAt);
  if (!(j.job.pulses > kMaxPulses || t > j.job.timeLimit)) return false;
  End(j, t > j.job.timeLimit ? kDoseTimeLimit : kDoseTooManySteps);
  return true;
}

// The balance has not settled after the pulse: waited for at most
// kSettleLimit, then the job ends as unsettled.
constexpr float kSettleLimit = 12;
void WaitForSettling(DoseSlot& j) {
  if (j.unstableSince == 0) {
    j.unstableSince = j.now;
    return;
  }
  if (SecondsSince(j.now, j.unstableSince) > kSettleLimit) {
    if (j.job.delivered < 0) j.job.delivered = 0;
    End(j, kDoseUnsettled);
  }
}

// The rest r is small enough: within the tolerance (0 or less, or exactly
// 0.02, means 0.025), or within the near limit and 0.1 % of the target.
bool Done(const DoseSlot& j, float r) {
  const DoseJobFields& job = j.job;
  const float tol = (job.tolerance > 0 && job.tolerance != 0.02f) ? job.tolerance : 0.025f;
  const float p = r / job.target * 100;
  return (p <= 0.1 && r <= j.m) || r <= tol;
}

// A weak response (planned over 0.8 g, less than a tenth came): the same
// pulse shortened by what came; the third in a row ends the job as stalled.
std::optional<Pulse> WeakResponse(DoseSlot& j, float f, float r) {
  j.weakCount += 1;
  if (j.weakCount > 2) {
    End(j, kDoseStalled);
    return std::nullopt;
  }
  return Pulse{(1 - f) * j.job.lastPulse, Aim(j, r)};
}

// A sluggish response (under 30 % came, over 2 g still to come): 3 s more
// before a fresh pulse for 90 % of the rest by the flow.
std::optional<Pulse> SluggishResponse(DoseSlot& j, float r) {
  if (j.slowSince == 0) {
    j.slowSince = j.now;
    return std::nullopt;
  }
  if (SecondsSince(j.now, j.slowSince) < 3) return std::nullopt;
  float a = static_cast<float>(r * 0.9);
  if (j.learning) a = std::fmin(a, Aim(j, r));
  return Pulse{FlowSeconds(j, a), a};
}

// The shortest useful pulse from the response f, between the valve's
// minimum at full response and at 40 % response.
void EstimateMinPulse(DoseSlot& j, float f) {
  const ValveFields valve = ValveSlot(j.c);
  const float g = static_cast<float>((f - 0.4) / 0.6);
  j.minPulse = valve.minPulseWeak - (valve.minPulseWeak - valve.minPulseFull) * g;
}

// A usable response: the next pulse in proportion to the rest, after a fresh
// estimate of the shortest pulse on the first response and whenever more than
// 1.5 g came.
Pulse ProportionalPulse(DoseSlot& j, float d, float f, float r) {
  const DoseJobFields& job = j.job;
  if (job.pulses == 1 || d > 1.5) EstimateMinPulse(j, f);
  const float a = Aim(j, r);
  if (d <= 0.01) {
    // Nothing came: a little longer each time.
    j.pulseAdd += PulseIncrementSeconds;
    return {job.lastPulse + j.pulseAdd, a};
  }
  if (d < 0.1 && job.lastDelivered != 0) {
    // Too little to go by: scaled by the last usable pulse.
    return {(job.deliveringPulse - j.minPulse) * (a / job.lastDelivered) + j.minPulse, a};
  }
  // In proportion to what the last pulse gave: that follows the valve as it
  // runs now (its pressure of the moment), where a line learned over many
  // shots of other lengths can be off by its offset on a short pulse.
  const float T = (job.lastPulse - j.minPulse) * (a / d) + j.minPulse;
  job.lastDelivered = d;
  job.deliveringPulse = job.lastPulse;
  return {T, a};
}

// A later decision: wait while the valve runs and the balance settles, end
// the job at a limit or when the target is reached, otherwise the next pulse
// from what the last one delivered.
std::optional<Pulse> LaterDecision(DoseSlot& j) {
  const DoseJobFields& job = j.job;
  const float d = TakeDelivered(j);
  if (TimedOutputSlot(j.c).startedAt > 0) {  // the valve is still open
    j.unstableSince = 0;
    return std::nullopt;
  }
  if (LimitEnds(j)) return std::nullopt;
  if (Unsettled(j)) {
    WaitForSettling(j);
    return std::nullopt;
  }
  if (job.delivered < 0) job.delivered = 0;
  const float r = job.target - job.delivered;
  if (j.e < DecisionWait(j)) return std::nullopt;
  j.unstableSince = 0;
  NoteLastPulse(j, d);
  if (Done(j, r)) {
    End(j, kDoseDone);
    return std::nullopt;
  }
  const float f = d / job.pulseAmount;  // the fraction of its plan the last pulse delivered
  if (job.pulseAmount > 0.8 && f < 0.1) return WeakResponse(j, f, r);
  j.weakCount = 0;
  if (f < 0.3 && r > 2) return SluggishResponse(j, r);
  return ProportionalPulse(j, d, f, r);
}

// Sends the pulse: later pulses corrected by the balance's coefficient, at
// least the shortest useful pulse, at most three times the flow time of its
// amount (above 0.1 s) and 30 s; then the balance counts as unsettled until
// three new samples agree.
void SendPulse(DoseSlot& j, Pulse p) {
  const DoseJobFields& job = j.job;
  float T = p.T, a = p.a;
  j.slowSince = 0;
  if (job.pulses >= 1) {
    const float coefficient = BalanceSlot(j.b).coefficient;
    T = T * coefficient;
    a = a * coefficient;
  }
  if (T < j.minPulse) T = j.minPulse;
  // A pulse no longer than the valve's learned dead time gives no water.
  if (j.learning && j.model.learned && T < j.model.dead + kLeastFlowSeconds)
    T = j.model.dead + kLeastFlowSeconds;
  job.pulseAmount = a;
  job.grossAtPulse = j.W;
  if (T > 0.1 && T > 3 * (a / j.flow)) T = 3 * (a / j.flow);
  if (T > 30) T = 30;
  TimedOutputSlot(j.c).request = T;
  job.lastPulse = T;
  job.pulses += 1;
  ResetBalanceReadings(j.b);
  job.lastPulseAt = j.now;
}

// The job's balance gives no reading (the line is down or garbled): the
// job decides nothing - a weight it cannot read would pass for one that did
// not move - and the silent time counts neither against its time limit nor
// as settling time; once the balance reads again it waits as after a pulse.
bool HoldWhileSilent(DoseSlot& j) {
  const DoseJobFields& job = j.job;
  if (job.pulses == 0 || !BalanceSilent(j.b)) return false;
  const float held = SecondsSince(j.now, job.lastPulseAt);
  job.firstPulseAt += held;
  job.lastPulseAt = j.now;
  j.unstableSince = 0;
  j.slowSince = 0;
  return true;
}

}  // namespace

void QX09PLC::z9bbb(int s) {
  if (!IsDoseSlot(s)) return;
  const DoseJobFields job = DoseJobSlot(s);
  const float now = TimeOfDay();
  DoseSlot j{s,
             job,
             DosePulseAdd[s],
             DoseMinPulse[s],
             DoseUnstableSince[s],
             DoseWeakCount[s],
             DoseSlowSince[s],
             now,
             SecondsSince(now, job.lastPulseAt)};
  if (!Requested(j) || !TakeInputs(j)) return;
  if (Acting(j) && HoldWhileSilent(j)) return;
  if (!(Acting(j) && j.e > 1)) return;
  const std::optional<Pulse> pulse = job.pulses == 0 ? FirstDecision(j) : LaterDecision(j);
  if (pulse) SendPulse(j, *pulse);
}

}  // namespace dp::plc
