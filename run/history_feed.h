// The run's entries in the station's batch history: a row when a run
// begins, a point of its weight curve every half second, the water each
// method put in, and the result and the way the run ended when it ends.
// The history is a record, never a condition of the run: when it cannot be
// written the run goes on, and the operator is told once.
#pragma once

#include <cstdint>

#include "run/states.h"

namespace dp::run {

// A run began in state on batch row row (the main window's start hook).
void HistoryRunBegun(app::QXADWb& w, int16_t state, int16_t row);
// At the start of every tick of the run timer.
void HistoryTick(app::QXADWb& w, const Tick& t);
// The run ended in state (the main window's cancel hook, before it resets
// the run).
void HistoryRunEnded(app::QXADWb& w, int16_t state);

// Seconds between two points of the weight curve.
inline constexpr float kSampleSeconds = 0.5f;

}  // namespace dp::run
