// What the states of a run share: the net weights of the two balances, the
// wait for a fresh stable reading, the alarm patterns and the end of a run.
#pragma once

#include <cstdint>

namespace dp::app {
class QXADWb;
}

namespace dp::run {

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
