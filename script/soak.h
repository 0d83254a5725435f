// The soak: hours of virtual time of random operator actions on the running
// program (clicks on every usable control of every shown window, random text
// typed and pasted into every box, keys, windows closed, batches of random
// recipes on the simulated machine, faults of the serial line), seeded so a
// run can be repeated. After every action the registered tables are read
// over their whole index range and every number must be finite. It is how
// the program is shown to keep running unattended (and, in a build with the
// sanitizers, to do so without a memory or undefined-behaviour fault).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sim/machine_control.h"

namespace dp::script {

struct SoakCounts {
  long actions = 0;  // every input, machine command and wait
  long clicks = 0, typed = 0, pasted = 0, keys = 0, closes = 0;
  long refused = 0;  // input the program's state did not allow at that moment
  long batches = 0, machine = 0, faults = 0, waits = 0, boxes = 0;
  double virtualSeconds = 0;
  std::vector<std::string> problems;  // a table out of range, the program ended, an exception
};

// Runs the soak for `seconds` of virtual time. runLoop(seconds) runs the
// program's loop for that long; machine may be null (no line faults, no
// loads then). Message boxes are answered at random among their buttons,
// except that the program is never told to stop.
SoakCounts RunSoak(double seconds, uint64_t seed, sim::MachineControl* machine,
                   const std::function<void(double)>& runLoop, const std::function<bool()>& ended);

// One line of figures: "soak: N actions in S s of virtual time (...)".
std::string SoakSummary(const SoakCounts& c);

}  // namespace dp::script
