// Trace and simulated machine for the real-time runs (windows and headless).
#include <cstdio>
#include <string>

#include "cli/simulated_link.h"
#include "plc/serial_devices.h"
#include "plc/trace.h"

namespace dp::cli {

// Opens the trace first, so a bad trace path fails before a machine is started. With --simulate it
// then hands over a device map naming port 1 alone, which must happen before the program opens its
// ports; without it the serial devices are left as they are.
bool StartRealTimeLink(const Context& ctx, const RunOptions& opts,
                       std::unique_ptr<sim::PtyMachine>& machine) {
  if (!ctx.trace.empty()) {
    std::string err;
    if (!plc::OpenTraceFile(ctx.trace, err)) {
      std::fprintf(stderr, "dyeprep: %s\n", err.c_str());
      return false;
    }
  }
  if (!opts.simulate) return true;
  std::string err;
  machine = sim::StartPtyMachine(err);
  if (!machine) {
    std::fprintf(stderr, "dyeprep: cannot start the simulated machine: %s\n", err.c_str());
    return false;
  }
  plc::SerialDeviceMap map;
  map.explicitList = true;
  map.devices[1] = machine->DevicePath();
  plc::SetSerialDevices(map);
  std::printf("simulated machine on %s (serial port 1)\n", machine->DevicePath().c_str());
  std::fflush(stdout);
  return true;
}

}  // namespace dp::cli
