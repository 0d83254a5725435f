// The arithmetic of the jobs: turning a posted request into register values,
// with the limits of the station's integer types (a post whose value does not
// fit is not served - the caller drops it and ends the tick - instead of
// wrapping). The time since a time of day is core's SecondsSince.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/clock.h"

namespace dp::plc {

// Whole number, nearest, an exact half to the even neighbour; false when x is
// not finite or the result does not fit 32 bits.
inline bool WholeNumber(double x, int32_t& out) {
  if (!std::isfinite(x)) return false;
  double r = std::nearbyint(x);
  if (r < std::numeric_limits<int32_t>::min() || r > std::numeric_limits<int32_t>::max())
    return false;
  out = static_cast<int32_t>(r);
  return true;
}

// A 16-bit product, as 16-bit arithmetic gives it; false on overflow.
inline bool Product16(int16_t a, int b, int16_t& out) {
  long p = static_cast<long>(a) * b;
  if (p < std::numeric_limits<int16_t>::min() || p > std::numeric_limits<int16_t>::max())
    return false;
  out = static_cast<int16_t>(p);
  return true;
}

// An index taken from a single-precision table value (rounded, halves to
// even); a value that is not finite or far out gives kNoIndex.
inline constexpr int kNoIndex = std::numeric_limits<int>::min() / 2;
inline int IndexOf(float x) {
  if (!std::isfinite(x) || std::fabs(x) > 1e6f) return kNoIndex;
  return static_cast<int>(std::nearbyint(x));
}

}  // namespace dp::plc
