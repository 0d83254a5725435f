// Which device a serial port number k stands for. The station's settings name
// ports by number (COM1, COM2 ...); on this host a number maps to a device
// path: by default /dev/ttyS{k-1}; or, when the environment variable
// DYEPREP_SERIAL_DEVICES is set, only the ports it lists, for example
//   DYEPREP_SERIAL_DEVICES="1=/dev/ttyUSB0,2=/dev/serial/by-id/usb-PLC-port0"
// (USB adapters). With a list, a number it does not name has no device; a
// malformed list is an error and names no device at all.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace dp::plc {

struct SerialDeviceMap {
  bool explicitList = false;  // true: only `devices` exist
  std::map<int, std::string> devices;
  // The device path of port k, or nullopt when k has none.
  std::optional<std::string> PathOf(int k) const;
};

// Parses "k=path,k=path"; false with a message naming the faulty entry.
bool ParseSerialDeviceList(std::string_view text, SerialDeviceMap& out, std::string& error);

// The map in force: from DYEPREP_SERIAL_DEVICES when set, else the default.
// A malformed value gives a map without any device (never the default).
const SerialDeviceMap& SerialDevices();
// What is wrong with DYEPREP_SERIAL_DEVICES, for the operator: the value,
// the faulty entry and how to write it; empty when it is fine or unset.
const std::string& SerialDevicesProblem();
// Replaces the map in force (tests, service commands); clears the problem.
void SetSerialDevices(SerialDeviceMap map);

}  // namespace dp::plc
