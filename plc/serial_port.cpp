// Which serial port the PLC window gets: the installed factory, or the real
// port of this platform.
#include "plc/posix_serial_port.h"
#include "plc/serial_port.h"

namespace dp::plc {

namespace {

SerialPortFactory& Factory() {
  static SerialPortFactory f;
  return f;
}

}  // namespace

void SetSerialPortFactory(SerialPortFactory f) { Factory() = std::move(f); }

std::unique_ptr<SerialPort> CreateSerialPort() {
  if (Factory()) return Factory()();
  return std::make_unique<PosixSerialPort>();
}

}  // namespace dp::plc
