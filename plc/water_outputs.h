// The main window's view of the timed outputs: the start time of an output
// while it runs, kept by the PLC link in TimedOutputTable at the offset
// TimedOutputStampBase (13). Until the link's first run has named the offset
// (no port, or before the first poll) the table's own layout is used, so a
// stop request is never taken for a running output.
#pragma once

namespace dp::plc {

// Start time of output ch (1..13) while it runs, 0 when it does not.
float OutputStartTime(int ch);
// Marks output ch as not running.
void ClearOutputStartTime(int ch);
// True while any of the water outputs 11, 12, 13 runs.
bool WaterOutputRunning();

}  // namespace dp::plc
