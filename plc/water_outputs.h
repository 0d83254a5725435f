// The main window's view of the timed outputs: the start time of an output
// while it runs, kept by the PLC link in the output's slot
// (TimedOutputSlot(c).startedAt, plc/table_slots.h), so a stop request is
// never taken for a running output.
#pragma once

namespace dp::plc {

// Start time of output ch (1..13) while it runs, 0 when it does not.
float OutputStartTime(int ch);
// Marks output ch as not running.
void ClearOutputStartTime(int ch);
// True while any of the water outputs 11, 12, 13 runs.
bool WaterOutputRunning();
// Output ch is posted (a time waits to go out) or reported running.
bool OutputBusy(int ch);

// The link sent output ch (1..13) a time of `seconds` (0: a stop the PLC
// confirmed): until a later stop is confirmed, the PLC's own timer may run
// the output that long from now.
void NoteOutputTimer(int ch, float seconds);
// Seconds the PLC may still run output ch by the last time it was sent,
// while a stop of it waits unconfirmed (the line does not answer); 0 when
// no stop waits, or the output's time has run out.
float UnconfirmedStopSeconds(int ch);
// Forgets every output's time (the tables' reset).
void ForgetOutputTimers();

}  // namespace dp::plc
