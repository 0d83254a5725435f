// The serial port of the PLC window, with the operations the link uses on it
// (those of the platform's serial control: CommPort, Settings, DTREnable,
// RTSEnable, PortOpen, InputLen, Output, InBufferCount, Input). Two
// implementations stand behind it: the real port (POSIX termios) and the
// simulated line of the virtual clock. Every operation reports failure by its
// result; LastError() keeps what failed.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace dp::plc {

class SerialPort {
 public:
  virtual ~SerialPort() = default;

  virtual bool SetCommPort(int k) = 0;  // port number 1..
  virtual int CommPort() const = 0;
  virtual bool SetSettings(const std::string& settings) = 0;  // "19200,E,7,1"
  virtual bool SetDTREnable(bool on) = 0;
  virtual bool SetRTSEnable(bool on) = 0;
  virtual bool SetPortOpen(bool open) = 0;  // opens / closes port CommPort()
  virtual bool PortOpen() const = 0;
  virtual bool SetInputLen(int n) = 0;  // 0: Input takes everything waiting
  virtual bool Output(const std::string& text) = 0;
  // Characters waiting; -1 when the operation failed.
  virtual int InBufferCount() = 0;
  // Takes the waiting characters (up to InputLen, all when 0). Sets ok false
  // when the operation failed.
  virtual std::string Input(bool& ok) = 0;
  // Blocks without running any handler until at least n characters are
  // waiting or the monotonic deadline passes. Real port: poll() on the
  // descriptor; simulated line: the loop's device events only.
  virtual void WaitForInput(int n, double deadline) = 0;

  virtual const std::string& LastError() const = 0;
};

// How the PLC window gets its port: the program installs a factory before the
// window loads (real termios ports, a pseudo-terminal of the demo's simulator,
// or the simulated line of a scenario).
using SerialPortFactory = std::function<std::unique_ptr<SerialPort>()>;
void SetSerialPortFactory(SerialPortFactory f);
// Creates a port with the installed factory (the real port by default).
std::unique_ptr<SerialPort> CreateSerialPort();

}  // namespace dp::plc
