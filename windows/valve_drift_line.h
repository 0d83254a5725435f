// The line of the settings window that names the water valves whose learned
// flow drifted more than 10 % from their calibration, with both rates, so
// that the operator recalibrates them. Its texts come from the caption file
// (records 2350 and 2351) and fall back to the built-in Chinese in language
// 2 and to English in the others.
#pragma once

#include <cstdint>
#include <string>

namespace dp::windows {

inline constexpr int16_t kDriftValveCaption =
    2350;  // one valve: %1 valve, %2 learned, %3 calibration, %4 drift
inline constexpr int16_t kDriftAdviceCaption = 2351;  // what to do, after the valves

// The line for valves 11, 12 and 13 as learned now; empty when none drifted.
std::string ValveDriftLine();

}  // namespace dp::windows
