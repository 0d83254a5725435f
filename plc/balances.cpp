// get888: the balance key requests (zero, calibrate / "+ 1"), then the weight
// block: grams and sign of balances 5 and 6, the latest weight of each, and at
// every sample interval the ring of the last three samples that decides
// whether the weight is stable. A balance that stays unreadable for more
// than a second is not stable until three fresh samples agree again. While
// a balance is stable, the mean of its readings since it settled is kept
// too: a weighing booked from it is not one noisy reading.
#include <cmath>

#include "core/clock.h"
#include "plc/post_math.h"
#include "plc/qx09plc.h"
#include "plc/read_errors.h"
#include "plc/registers.h"
#include "plc/tables.h"
#include "store/settings.h"
#include "store/table_slots.h"

namespace dp::plc {

namespace {

// The sign items of the weight block: "+" and "-".
constexpr int32_t kPlus = 43, kMinus = 45;

struct Reading {
  bool readable = false;
  float grams = 0;
};

// A weight from its magnitude item and sign item; unreadable without a sign.
Reading Decode(int32_t magnitude, int32_t sign, double steps) {
  Reading r;
  if (sign != kMinus && sign != kPlus) return r;
  r.readable = true;
  double v = sign == kMinus ? -static_cast<double>(magnitude) : static_cast<double>(magnitude);
  r.grams = static_cast<float>(v / steps);
  return r;
}

// One sample of balance b at its sample interval: the ring, then the state.
void Sample(int b) {
  const BalanceFields bal = BalanceSlot(b);
  const float now = TimeOfDay();
  if (!(std::fabs(now - bal.sampledAt) > bal.interval)) return;
  int pos = IndexOf(bal.ringPosition) + 1;
  if (pos > 3 || pos < 1) pos = 1;  // (a position outside the ring restarts it)
  bal.ringPosition = static_cast<float>(pos);
  bal.Sample(pos) = bal.latest;
  float state = kBalanceStable;
  for (int k = 1; k <= 3; ++k) {
    if (std::fabs(bal.latest - bal.Sample(k)) > bal.tolerance) {
      state = kBalanceUnsettled;
      break;
    }
  }
  bal.state = state;
  bal.sampledAt = now;
}

// A balance unreadable for longer than a second keeps no stable state: its
// ring restarts, so three fresh samples must agree again before any poster
// takes its weight (the latest weight itself stays as it was read last).
void WatchReadable(int b, bool readable, float now) {
  float& since = BalanceSilentSince[b];
  if (readable) {
    since = 0;
    return;
  }
  if (since == 0) since = now != 0 ? now : 0.0001f;
  if (SecondsSince(now, since) > kSilentBalanceSeconds) ResetBalanceReadings(b);
}

// The mean of a balance's readings since it last settled.
struct SettledMean {
  double mean = 0;
  int n = 0;
};
SettledMean settled[7];
// Readings the mean is taken over at most (older ones then fade).
constexpr int kSettledReadings = 64;

void TakeIntoSettledMean(int b, float grams) {
  const BalanceFields bal = BalanceSlot(b);
  SettledMean& m = settled[b];
  const double tol = std::fabs(bal.tolerance);
  if (!bal.Settled() || (m.n > 0 && std::fabs(grams - m.mean) > 2 * tol)) m.n = 0;
  if (!bal.Settled()) return;
  if (m.n < kSettledReadings) ++m.n;
  m.mean += (grams - m.mean) / m.n;
}

}  // namespace

float SettledWeight(int b) {
  if (!IsBalance(b)) return 0;
  const BalanceFields bal = BalanceSlot(b);
  const SettledMean& m = settled[b];
  if (m.n == 0 || !bal.Settled()) return bal.latest;
  return static_cast<float>(m.mean);
}

int SettledReadings(int b) {
  if (!IsBalance(b) || !BalanceSlot(b).Settled()) return 0;
  return settled[b].n;
}

void ForgetSettledWeights() {
  for (SettledMean& m : settled) m = SettledMean{};
}

bool BalanceSilent(int b) {
  if (!IsBalance(b) || BalanceSilentSince[b] == 0) return false;
  return SecondsSince(TimeOfDay(), BalanceSilentSince[b]) > kSilentBalanceSeconds;
}

bool QX09PLC::get888() {
  // Key requests of one balance; [0] is cleared after both were sent.
  if (BalanceZeroRequest[0] > 0) {
    const int b = IndexOf(BalanceZeroRequest[0]);
    if (!IsBalance(b)) {  // no such balance: nothing to press
      BalanceZeroRequest[0] = 0;
      return false;
    }
    // One key: its time in tenths to its register; false when the time does
    // not fit (the request and [0] are dropped unsent).
    auto press = [&](float& request, int reg) {
      if (!(request > 0)) return true;
      int32_t tenths;
      const bool fits = WholeNumber(request * 10.0f, tenths);
      if (fits) {
        Write(reg, {tenths});
      } else {
        BalanceZeroRequest[0] = 0;
      }
      request = 0;
      return fits;
    };
    if (!press(BalanceZeroRequest[b], ZeroKeyRegister(b))) return false;
    if (!press(BalanceCalRequest[b], CalKeyRegister(b))) return false;
    // A key of another balance posted while these went out (a click handled
    // in the reply wait) stands for the next tick.
    if (IndexOf(BalanceZeroRequest[0]) == b) BalanceZeroRequest[0] = 0;
  }

  // The weight block: balance 6 from items 1, 2 (0.001 g); balance 5 from
  // items 3, 4 (0.01 g).
  const TransactionResult block = Read(kWeightBlockRegister, kWeightBlockItems);
  Reading reading[7];
  const float now = TimeOfDay();
  reading[6] = Decode(block.Item(1), block.Item(2), 1000.0);
  CountReadErrors(6, reading[6].readable, now);
  reading[5] = Decode(block.Item(3), block.Item(4), 100.0);
  CountReadErrors(5, reading[5].readable, now);

  // Latest weight and stability of the balances polled.
  for (int b = BalancePollRange[0]; b <= BalancePollRange[1]; ++b) {
    if (b < 5 || b > 6) continue;
    WatchReadable(b, reading[b].readable, now);
    if (!reading[b].readable) continue;
    BalanceSlot(b).latest = reading[b].grams;
    Sample(b);
    TakeIntoSettledMean(b, reading[b].grams);
  }
  return true;
}

}  // namespace dp::plc
