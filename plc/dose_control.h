// What a poster of a dose job may do besides posting it: abort it so that it
// stops at once, and learn why the link refused to run a post.
#pragma once

#include <string>

#include "plc/table_slots.h"

namespace dp::plc {

// Status a poster leaves in a job it aborted (the monitor's cancel).
using dp::kDoseAborted;

// Ends the job of slot s (1..5) as a poster aborts one: its status becomes
// kDoseAborted, its request 0 (the job no longer runs), and its output is
// commanded off at once, even while a pulse is still reported running. A
// slot without a running job only gets the status.
void AbortDoseJob(int s);

// Why the job of slot s was refused (status 999), in words for the
// operator: the valve without a calibration, the zero target, the output or
// balance that does not exist. Empty when nothing the link checks is wrong.
std::string DoseRejectionText(int s);

}  // namespace dp::plc
