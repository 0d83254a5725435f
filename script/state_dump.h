// The program's state as one JSON document, for the scenario's `dump` and
// for a service engineer: the clock, every form with its controls, every
// registered variable, the last message box and program start, and the
// simulated machine's own state when there is one.
#pragma once

#include <string>

namespace dp::sim {
class MachineControl;
}

namespace dp::script {

// machine may be null. programState: "not started", "running" or "ended".
std::string DumpState(const sim::MachineControl* machine, const std::string& programState);

}  // namespace dp::script
