// The real serial port on POSIX systems (termios). Port number k opens the
// device that SerialDevices() names for k, unless an explicit device path was
// set. The line settings text "19200,E,7,1" becomes 19200 baud, even parity,
// 7 data bits, 1 stop bit; receiving is raw, without flow control of either
// kind, DTR and RTS are held as set. A device without modem control lines (a
// pseudo-terminal) takes the DTR/RTS request as done. A Windows port (COM
// ports through the Win32 communications API) would stand beside this file
// behind the same interface.
#pragma once

#include <termios.h>

#include <string>

#include "plc/serial_port.h"

namespace dp::plc {

// Puts the line settings text ("19200,E,7,1": baud, parity N/E/O/M/S, data
// bits 5..8, stop bits 1 or 2) into t as a raw line without flow control
// (other fields of t are kept). False with a message for a text that does
// not name such a line.
bool MakeLineTermios(const std::string& settings, termios& t, std::string& error);

class PosixSerialPort final : public SerialPort {
 public:
  PosixSerialPort() = default;
  ~PosixSerialPort() override;

  // Opens this device whatever the port number says (service commands).
  void SetDevicePath(std::string path) { explicitPath_ = std::move(path); }
  // The device the next open uses ("" when the number names none).
  std::string DevicePath() const;

  bool SetCommPort(int k) override;
  int CommPort() const override { return port_; }
  bool SetSettings(const std::string& settings) override;
  bool SetDTREnable(bool on) override;
  bool SetRTSEnable(bool on) override;
  bool SetPortOpen(bool open) override;
  bool PortOpen() const override { return open_; }
  bool SetInputLen(int n) override;
  bool Output(const std::string& text) override;
  int InBufferCount() override;
  std::string Input(bool& ok) override;
  void WaitForInput(int n, double deadline) override;
  const std::string& LastError() const override { return error_; }

 private:
  bool Fail(std::string what);  // records the error, returns false
  bool FailErrno(const std::string& what);
  bool ApplyLineSettings();
  bool ApplyModemLine(int bit, bool on);
  bool OpenDevice();
  void CloseDevice();
  // A device that hung up or vanished (unplugged adapter) is reopened by the
  // next Output, at most once a second, so the link comes back by itself.
  bool Reconnect();
  bool Usable();  // open and not lost; else records why

  int fd_ = -1;
  bool open_ = false;  // PortOpen as the program set it
  int port_ = 1;
  std::string explicitPath_;
  std::string openPath_;
  std::string settings_ = "9600,N,8,1";
  double charSeconds_ = 10.0 / 9600;  // one character on the line
  bool dtr_ = false, rts_ = false;
  int inputLen_ = 0;
  bool lost_ = false;
  double lastReconnect_ = -1e9;
  std::string error_;
};

}  // namespace dp::plc
