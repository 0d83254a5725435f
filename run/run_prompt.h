// The run's text for the main window's prompt line (run_prompt.cpp).
#pragma once

#include <cstdint>
#include <string>

namespace dp::app {
class QXADWb;
}

namespace dp::run {

// What the station waits for now; while no run is active, how the last one
// ended badly (empty when it did not). A leading '!' marks a warning.
std::string PromptForRun(const app::QXADWb& w);

// A run begins: the note of the last one is dropped.
void PromptRunBegun();
// The water stopped short with `missing` grams: the note the run ends with.
void PromptWaterShort(float missing);
// The result was shown, in tolerance or not.
void PromptResult(bool inTolerance);
// A run ended in `state` (before the cancel resets it).
void PromptRunEnded(int16_t state);

}  // namespace dp::run
