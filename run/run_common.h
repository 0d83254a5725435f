// What the states of a run share: the net weights of the two balances, the
// wait for a fresh stable reading, the alarm patterns and the end of a run.
#pragma once

#include <cstdint>

namespace dp::app {
class QXADWb;
}

namespace dp::run {

// Elements of the window's ZeroWeight beside the balances' tares (5, 6) that
// the run keeps its clocks and its marker in.
inline constexpr int kVesselSeenAt = 1;  // when the vessel first stood over its limit; 0: not yet
inline constexpr int kRunMarker = 9;     // the result's marker, or the dye-box pour held
inline constexpr int kAlarmClock = 10;   // when the last alarm pulse or blink period began
// Values of ZeroWeight[kRunMarker].
inline constexpr float kNoMarker = 0;
inline constexpr float kGoodMarker = 1;          // in tolerance: a 1 s pulse every 2 s
inline constexpr float kBadMarker = 3;           // out of tolerance: a 3 s pulse every 6 s
inline constexpr float kDyeBoxPourHeld = 99999;  // the reached dye-box pour held still long enough

// Latest reading of balance 5 / 6 less its zero.
float Net5(const app::QXADWb& w);
float Net6(const app::QXADWb& w);
// Grams taken from the dye box (balance 6 weighs by loss when its sign is 1).
float TakenFromDyeBox(const app::QXADWb& w);
// True when balance b's latest reading is stable.
bool Stable(int b);
// Marks balance b as waiting for a reading taken after now.
void AwaitFreshReading(int b);
// Alarm pattern (duration, sound, pause seconds), written only when the
// alarm is free (the PLC link has taken the last one).
void AlarmWhenFree(float duration, float sound, float pause);
// Alarm pattern that overwrites whatever is pending.
void AlarmNow(float duration, float sound, float pause);
// Ends the run: the cancel command of the main window.
void EndRun(app::QXADWb& w);

}  // namespace dp::run
