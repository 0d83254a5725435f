// A small scripted PLC behind the serial port interface, on the virtual
// clock: it answers well-formed frames from a register map (or from a test's
// own responder), the reply's characters arriving one by one at the line's
// pace after the request has taken its own time on the line. Tests use it
// to drive transactions and jobs without the simulated machine.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/clock.h"
#include "plc/serial_port.h"

namespace dp::plc::test {

struct Request {
  std::string command;  // "51" or "61"
  int reg = 0;
  int count = 0;
  std::vector<int32_t> items;  // written items (61)
  double at = 0;               // monotonic time it was sent
};

// The standard reply: STX "00" command "00" items ETX checksum.
std::string ReplyFor(const std::string& command, const std::vector<int32_t>& items);

class FakeLine final : public SerialPort {
 public:
  using Responder = std::function<std::optional<std::string>(const Request&)>;

  // Port numbers that open (others fail as an absent device does).
  std::set<int> openable = {1};
  // Item registers: a write of n items at r stores r, r + 2, ... r + 2(n - 1).
  std::map<int, int32_t> regs;
  // Every well-formed request, in order.
  std::vector<Request> log;
  // Optional: replaces the register-map reply (nullopt = stay silent).
  Responder responder;
  double charSeconds = 10.0 / 19200;  // one character on the line
  bool failing = false;               // every operation fails (port vanished)
  int opens = 0;
  std::vector<int> portsTried;  // every SetCommPort, in order

  // The items written to reg, oldest first.
  std::vector<int32_t> WritesTo(int reg) const;
  int ReadsOf(int reg) const;
  // Characters pushed into the receive buffer at time `at` (noise, late data).
  void Inject(const std::string& chars, double at);

  bool SetCommPort(int k) override;
  int CommPort() const override { return port_; }
  bool SetSettings(const std::string& s) override;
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

  std::string settings;
  bool dtr = false, rts = false;

 private:
  bool Fail(const std::string& e) {
    error_ = e;
    return false;
  }
  int port_ = 1;
  bool open_ = false;
  std::string buffer_;
  std::string error_;
};

// Installs a virtual clock starting at the given time of day (seconds) on
// 2026-01-05 and resets the loop; restores the real clock when destroyed.
class VirtualTime {
 public:
  explicit VirtualTime(double timeOfDay = 36000);
  ~VirtualTime();
  VirtualClock& clock() { return clock_; }
  void Advance(double seconds) { clock_.AdvanceBy(seconds); }

 private:
  VirtualClock clock_;
};

}  // namespace dp::plc::test
