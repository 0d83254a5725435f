// The wall clock's time of day, for the frame trace of the simulator's own
// thread (which runs beside the program's clock, not on it). The trace lines
// themselves are the link's (plc/trace.h).
#pragma once

namespace dp::sim {

// Seconds since local midnight, from the wall clock.
double WallTimeOfDay();

}  // namespace dp::sim
