// z9bbb: one decision of the closed-loop dose job of a slot - wait, send the
// next valve pulse through the timed outputs, or end the job with a status.
// Each pulse is computed from what the previous one delivered on the balance.
// A post the job cannot run (zero target, a calibration without flow, or a
// channel, balance or bottle that does not exist) ends at once with
// kDoseRejected instead of dividing by zero or reaching past a table.
#include "core/clock.h"
#include "plc/post_math.h"
#include "plc/qx09plc.h"
#include "plc/tables.h"
#include "store/settings.h"

namespace dp::plc {

void QX09PLC::z9bbb(int s) {
  if (s < 1 || s > 5) return;
  float* J = &DoseJobTable[(s - 1) * 20];  // J[k] is element (s - 1) * 20 + k
  const float now = TimeOfDay();
  // 1.
  const float e = SecondsSince(now, J[2]);
  // 2. Nothing requested; then the job's balance, valve and flow.
  if (J[1] == 0 || J[7] == 0) return;
  const bool acting = J[1] == 1;
  auto reject = [&] {
    J[10] = kDoseRejected;
    J[1] = 0;
    DoseUnstableSince[s] = 0;
  };
  const int c = IndexOf(J[7]);
  const int o = IndexOf((J[16] - 1) * 10);
  const int v = IndexOf((J[7] - 1) * 6);
  const int bottle = IndexOf(J[15]);
  if (c < 1 || c > 13 || v < 0 || v > 72 || o < 0 || o > 50 ||
      (s <= 4 && (bottle < 1 || bottle > 190))) {
    if (acting) reject();
    return;
  }
  if (s <= 4) {
    ValveTable[v + 2] = BottleCalAmount[bottle];
    ValveTable[v + 1] = BottleCalSeconds[bottle];
  }
  if (ValveTable[v + 1] == 0 || ValveTable[v + 2] == 0 || J[11] == 0 || (J[14] != 0 && J[17] == 0)) {
    if (acting) reject();
    return;
  }
  const float flow = ValveTable[v + 2] / ValveTable[v + 1];
  const float W = BalanceTable[o + 10];
  const float m = s <= 4 ? 0.03f : 0.05f;

  // 3.
  if (!(acting && e > 1)) return;

  float T = 0, a = 0;
  if (J[14] == 0) {
    // 4. First decision: reference, then the first pulse once the balance
    //    has settled (waited for without limit).
    DosePulseAdd[s] = 0;
    J[19] = W;
    DoseWeakCount[s] = 0;
    if (BalanceTable[o + 8] == 12) {
      if (DoseUnstableSince[s] == 0) DoseUnstableSince[s] = now;
      return;
    }
    DoseUnstableSince[s] = 0;
    J[3] = 0;
    J[4] = 0;
    J[6] = 0;
    J[18] = 0;
    J[13] = now;
    a = static_cast<float>(J[11] * 0.85);
    T = a / flow;
  } else {
    // 5. Later decisions. d: what the last pulse delivered.
    float d;
    if (BalanceSign[s] == 1) {
      d = J[3] - W;
      J[20] = J[19] - W;
    } else {
      d = W - J[3];
      J[20] = W - J[19];
    }
    // 5.2 The valve is still open.
    if (TimedOutputTable[13 + c] > 0) {
      DoseUnstableSince[s] = 0;
      return;
    }
    // 5.3 Time limit or pulse limit.
    const float t = SecondsSince(now, J[13]);
    if (J[14] > 15 || t > J[8]) {
      J[10] = t > J[8] ? 997 : 998;
      J[1] = 0;
      DoseUnstableSince[s] = 0;
      return;
    }
    // 5.4 Not settled: at most 12 s.
    if (BalanceTable[o + 8] == 12) {
      if (DoseUnstableSince[s] == 0) {
        DoseUnstableSince[s] = now;
        return;
      }
      if (SecondsSince(now, DoseUnstableSince[s]) > 12) {
        if (J[20] < 0) J[20] = 0;
        J[10] = 995;
        DoseUnstableSince[s] = 0;
        J[1] = 0;
      }
      return;
    }
    // 5.5 Settled.
    if (J[20] < 0) J[20] = 0;
    const float r = J[11] - J[20];
    if (e < 4) return;
    DoseUnstableSince[s] = 0;
    // 5.6, 5.7 Done?
    const float tol = (J[12] > 0 && J[12] != 0.02f) ? J[12] : 0.025f;
    const float p = r / J[11] * 100;
    if ((p <= 0.1 && r <= m) || r <= tol) {
      J[10] = 10;
      J[1] = 0;
      DoseUnstableSince[s] = 0;
      return;
    }
    // 5.8 Fraction of the planned amount the last pulse delivered.
    const float f = d / J[17];
    if (J[17] > 0.8 && f < 0.1) {
      // 5.9 Weak response: the third in a row ends the job.
      DoseWeakCount[s] += 1;
      if (DoseWeakCount[s] > 2) {
        J[10] = 996;
        J[1] = 0;
        DoseUnstableSince[s] = 0;
        return;
      }
      T = (1 - f) * J[18];
      a = r;
    } else {
      DoseWeakCount[s] = 0;
      if (f < 0.3 && r > 2) {
        // 5.10 Sluggish response: 3 s more before a fresh pulse by flow.
        if (DoseSlowSince[s] == 0) {
          DoseSlowSince[s] = now;
          return;
        }
        if (SecondsSince(now, DoseSlowSince[s]) < 3) return;
        a = static_cast<float>(r * 0.9);
        T = a / flow;
      } else {
        // 5.11 Shortest useful pulse from the response.
        if (J[14] == 1 || d > 1.5) {
          const float g = static_cast<float>((f - 0.4) / 0.6);
          DoseMinPulse[s] = ValveTable[v + 4] - (ValveTable[v + 4] - ValveTable[v + 3]) * g;
        }
        if (d <= 0.01) {
          // 5.12 Nothing came: a little longer each time.
          DosePulseAdd[s] += PulseIncrementSeconds;
          T = J[18] + DosePulseAdd[s];
        } else if (d < 0.1 && J[4] != 0) {
          // 5.13 Scale by the last usable pulse ...
          T = (J[6] - DoseMinPulse[s]) * (r / J[4]) + DoseMinPulse[s];
        } else {
          // ... or by this one.
          T = (J[18] - DoseMinPulse[s]) * (r / d) + DoseMinPulse[s];
          J[4] = d;
          J[6] = J[18];
        }
        a = r;
      }
    }
  }

  // 6. Send a pulse of T seconds meant for a grams.
  DoseSlowSince[s] = 0;
  if (J[14] >= 1) {
    T = T * BalanceTable[o + 4];
    a = a * BalanceTable[o + 4];
  }
  if (T < DoseMinPulse[s]) T = DoseMinPulse[s];
  J[17] = a;
  J[3] = W;
  if (T > 0.1 && T > 3 * (a / flow)) T = 3 * (a / flow);
  if (T > 30) T = 30;
  TimedOutputTable[c] = T;
  J[18] = T;
  J[14] += 1;
  BalanceTable[o + 1] = -999999;
  BalanceTable[o + 2] = -99998;
  BalanceTable[o + 3] = -99997;
  BalanceTable[o + 8] = 12;
  J[2] = now;
}

}  // namespace dp::plc
