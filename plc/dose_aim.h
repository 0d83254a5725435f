// Where a valve pulse that cannot be taken back may aim. Water in the vessel
// cannot be removed, so a pulse aims short of what is still missing by what
// the valve's scatter could add, and leaves the rest to a later, smaller pulse whose scatter is
// smaller in grams. Pure functions: the dose job and the run's shares both
// aim through them.
#pragma once

namespace dp::plc {

// Sigmas of a valve's relative scatter that a pulse keeps clear of the
// target: a shot past it is rarer than one in a thousand.
inline constexpr float kAimSigmas = 3;
// Relative scatter assumed for a valve that has not been learned yet.
inline constexpr float kUnlearnedScatter = 0.07f;
// The amount to aim a pulse at when `remaining` grams are missing and the
// pulse's grams scatter by `scatter` (relative, one sigma): the amount
// whose three sigmas above it still stay within remaining; 0 for nothing
// missing. (A settled reading's own noise, a few hundredths of a gram, is
// left to the jobs' end tolerance.)
inline float AimFor(float remaining, float scatter) {
  if (!(remaining > 0)) return 0;
  const float s = scatter > 0 ? scatter : 0;
  return remaining / (1 + kAimSigmas * s);
}

}  // namespace dp::plc
