// A request to end the program that long waits heed: an interrupt or
// termination signal (set from the signal handler), or a time limit of the
// run. The PLC link starts no new transaction and no guard wait once it is
// made, so the program ends within one reply wait even on a line that never
// answers, instead of after the rest of a poll tick of time-outs.
#pragma once

namespace dp {

// Async-signal-safe: may be called from a signal handler.
void RequestStop();
// The run ends at this Monotonic() time (a --seconds limit).
void SetStopTime(double monotonic);
// A stop was requested, or the stop time has come.
bool StopRequested();
// Back to no request and no stop time (tests; a new run).
void ClearStopRequest();

}  // namespace dp
