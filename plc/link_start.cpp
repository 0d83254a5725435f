// Start of the link, when the PLC window loads: settings, the time step of
// the dose jobs, the serial port (the configured one, else the first of 20
// down to 1 that opens), the poll timer, the stop-input switch, and the
// first write of register 310.
#include "core/log.h"
#include "core/val.h"
#include "plc/qx09plc.h"
#include "plc/registers.h"
#include "plc/serial_devices.h"
#include "plc/tables.h"
#include "store/file44.h"
#include "store/param_record.h"
#include "store/settings.h"
#include "store/window_texts.h"
#include "ui/msgbox.h"

namespace dp::plc {

bool QX09PLC::OpenPort(int k) {
  // Every step runs even after one failed; any failure fails the attempt.
  bool ok = true;
  ok &= MSComm1->SetCommPort(k);
  ok &= MSComm1->SetSettings(kLineSettings);
  ok &= MSComm1->SetDTREnable(true);
  ok &= MSComm1->SetRTSEnable(true);
  ok &= MSComm1->SetPortOpen(true);
  return ok;
}

void QX09PLC::Form_Load() {
  // The item width and the installation's settings.
  PlcItemWidth = 32;
  LoadSettings();
  MSComm1 = CreateSerialPort();  // the control is new with every load of the window
  ++portGeneration_;
  PlcLastTimeout = 0;
  Register300Request = 0;
  Register302Request = 0;

  // Pulse increment: 0 means the default 0.005, then 0.003..0.015.
  float step = static_cast<float>(ReadParamNumber(file44::kFile, file44::kRecord34, 6));
  if (step == 0) step = 0.005f;
  if (step < 0.003f) step = 0.003f;
  if (step > 0.015f) step = 0.015f;
  PulseIncrementSeconds = step;

  // The port: the configured one, else the scan.
  const int16_t configured = ReadParamInt(file44::kFile, file44::kComPort, 2);
  if (configured >= 0) {
    if (configured > 0) {
      SetPlcPortInUse(configured);
      if (!OpenPort(configured)) SetPlcPortInUse(0);
    }
    if (PlcPortInUse() == 0) {
      for (int k = kHighestScannedPort; k >= 1; --k) {
        if (OpenPort(k)) {
          SetPlcPortInUse(k);
          break;
        }
      }
    }
    // The poll cycle runs only with an open port.
    if (PlcPortInUse() > 0) {
      Log().info("PLC link on serial port {}", PlcPortInUse());
      Timer1().SetInterval(10);
    } else {
      Log().error(
          "no serial port opened for the PLC (configured port {}, ports {} down to 1 tried)",
          configured, kHighestScannedPort);
    }
    if (const std::string& problem = SerialDevicesProblem(); !problem.empty()) {
      Log().error("{}", problem);
      ui::MsgBox(Filled(Tr(Text::SerialListMalformed), {problem}), ui::MsgButtons::Ok,
                 Tr(Text::ProgramTitle), ui::MsgIcon::Critical);
    }
  } else {
    Log().info("PLC link off: file 44 sets no serial port");
  }

  // The stop input watch, and register 310 written 1 until it is read.
  StopWatchSetting = ReadParamInt(file44::kFile, file44::kStopInput, 3);
  Plc310Status = kPlc310NotRead;
  Write(kLinkStatusRegister, {1});
}

}  // namespace dp::plc
