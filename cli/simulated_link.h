// The start of a real-time run's shared pieces: the frame trace and the
// simulated machine on a pseudo-terminal standing in as serial port 1.
#pragma once

#include <memory>

#include "cli/commands.h"
#include "sim/pty_machine.h"

namespace dp::cli {

// Opens the frame trace (when --trace was given) and, with --simulate,
// starts the simulated machine and maps serial port 1 to it. Returns false
// after printing what failed; machine is left empty without --simulate.
bool StartRealTimeLink(const Context& ctx, const RunOptions& opts,
                       std::unique_ptr<sim::PtyMachine>& machine);

}  // namespace dp::cli
