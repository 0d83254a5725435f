// Named fields over the settings tables that hold one slot per balance or
// valve (BalanceTable, ValveTable). The tables keep their station names,
// types and index ranges (the scenario runner, `var` and the stored files see
// them as they are); every other file reads and writes them through these
// fields, so this header is the one place that knows where a field lives.
#pragma once

#include <cassert>

#include "store/settings.h"

namespace dp {

// ---- Balances: balance b (1..6) owns BalanceTable[(b - 1) * 10 + 1 .. + 10] --

// The stability state of a balance (BalanceSlot(b).state).
inline constexpr float kBalanceStable = 3;
inline constexpr float kBalanceUnsettled = 12;  // no stable reading yet
// The three impossible samples that make the next stability test fail
// until three fresh readings agree.
inline constexpr float kImpossibleSample1 = -999999.0f;
inline constexpr float kImpossibleSample2 = -99998.0f;
inline constexpr float kImpossibleSample3 = -99997.0f;

struct BalanceFields {
  float& sample1;  // +1 .. +3: the last three sampled weights, a ring
  float& sample2;
  float& sample3;
  float& coefficient;   // +4: calibration coefficient (settings)
  float& tolerance;     // +5: stability tolerance, g (settings)
  float& sampledAt;     // +6: time of day of the last sample
  float& interval;      // +7: sample interval, s (settings)
  float& state;         // +8: kBalanceStable or kBalanceUnsettled
  float& ringPosition;  // +9: ring position of the last sample, 1..3
  float& latest;        // +10: latest weight, g

  // Ring element k (1..3).
  float& Sample(int k) const {
    assert(k >= 1 && k <= 3);
    return k == 1 ? sample1 : k == 2 ? sample2 : sample3;
  }
  bool Settled() const { return state != kBalanceUnsettled; }
};

inline constexpr bool IsBalance(int b) { return b >= 1 && b <= kBalanceCount; }

// The fields of balance b (1..6).
inline BalanceFields BalanceSlot(int b) {
  assert(IsBalance(b));
  float* s = &BalanceTable[(b - 1) * 10];
  return {s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9], s[10]};
}

// ---- Valves: valve v (1..13) owns ValveTable[(v - 1) * 6 + 1 .. + 6] --------
// The fields are the boxes of the valve coefficient window, in its order.
struct ValveFields {
  float& calSeconds;      // +1 "最高校正秒": calibration seconds
  float& calGrams;        // +2 "校正量": calibration amount, g
  float& minPulseFull;    // +3 "0.00g 高秒": shortest pulse at full response, s
  float& minPulseWeak;    // +4 "0.02g 底秒": shortest pulse at 40 % response, s
  float& responseFactor;  // +5 "0.75 ~ 0.95"
  float& responseOffset;  // +6 "0 ~ 0.02"

  // Field e (1..6), as the coefficient window and file 33 number them.
  float& Field(int e) const {
    assert(e >= 1 && e <= 6);
    switch (e) {
      case 1: return calSeconds;
      case 2: return calGrams;
      case 3: return minPulseFull;
      case 4: return minPulseWeak;
      case 5: return responseFactor;
      default: return responseOffset;
    }
  }
};

inline constexpr bool IsValve(int v) { return v >= 1 && v <= kValveCount; }

// The fields of valve v (1..13).
inline ValveFields ValveSlot(int v) {
  assert(IsValve(v));
  float* s = &ValveTable[(v - 1) * 6];
  return {s[1], s[2], s[3], s[4], s[5], s[6]};
}

}  // namespace dp
