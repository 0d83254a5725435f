// How a hand pour is guided: the colour and alarm pattern for the ratio
// reached, the acceptance limits from the settings, and the pattern sent
// when the alarm is free.
#pragma once

namespace dp::run {

struct Guidance {
  int colour = 0;
  float sound = 0;  // seconds
  float pause = 0;  // seconds; 0 = no alarm
};

// The ladder of colours and alarm pulses for ratio r of the target
// (single-precision comparisons).
Guidance GuidanceFor(float r);
// Sends (pause + sound, sound, pause) when the pause is positive and the
// alarm is free.
void SendGuidance(const Guidance& g);

// Acceptance limits of a pour, from DispenseOptions 1, 2 and 4.
struct PourLimits {
  float band = 0.9f;         // ratio from which a stable pour counts as in band
  float pass = 0;            // dye ratio above which a dye-box pour is reached
  float transferMin = 0.9f;  // least share of the dye that must reach the vessel
};
PourLimits ReadPourLimits();

}  // namespace dp::run
