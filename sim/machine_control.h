// What the scenario runner and the demo see of the simulated machine: its
// commands (the operator's hands, faults, flows), and the PLC registers as the
// program last wrote them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dp::sim {

class MachineControl {
 public:
  virtual ~MachineControl() = default;
  // One `machine ...` command, words after "machine" (e.g. {"load","5","120"}).
  // False with a message naming the fault for an unknown or malformed command.
  virtual bool Command(const std::vector<std::string>& words, std::string& error) = 0;
  // The last item the program wrote to a register (a write of several items
  // starting at n counts as writes to n, n + 2, n + 4 ...).
  virtual std::optional<int32_t> LastWrite(int reg) const = 0;
  virtual int WriteCount(int reg) const = 0;
  // Machine state as a JSON object text (loads, valves, alarm pattern ...).
  virtual std::string StateJson() const = 0;
  // The part of it the operator-hands panel shows (the same names and
  // values), read often; a machine without a cheaper way gives it all.
  virtual std::string PanelJson() const { return StateJson(); }
};

// The machine in-process on the virtual clock: installs the simulated line as
// the PLC window's serial port factory. One per process at a time.
std::unique_ptr<MachineControl> CreateVirtualMachine();

}  // namespace dp::sim
