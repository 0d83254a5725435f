// The serial line to the simulated machine on the virtual clock. A request's
// characters take their time on the line (19200 baud, 10 bits a character:
// 1920 characters a second) before the machine has the whole frame, and the
// reply's characters arrive one by one at the same pace, as device events of
// the event loop; a reply wait runs only those events. Only the machine's one
// configured port number opens; a port set to other line settings than the
// machine's "19200,E,7,1" is not understood by it. The machine's own changes
// (valves, keys, settling) are worked out whenever it is asked, so they put no
// events on the loop: as with a real machine, only characters on the line
// reach the PC, and a yield of the program never runs ahead to a valve's end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "plc/serial_port.h"
#include "sim/frame_reader.h"
#include "sim/machine.h"
#include "ui/event_loop.h"

namespace dp::sim {

class SimulatedLine;

// The machine and the cable, shared by the machine's control and every port
// the PLC window creates.
class LineHub {
 public:
  LineHub();
  ~LineHub();
  LineHub(const LineHub&) = delete;
  LineHub& operator=(const LineHub&) = delete;
  // The live hub with this serial number, or null once it is gone: the
  // characters still on their way name their hub by it.
  static LineHub* Live(uint32_t serial);
  uint32_t Serial() const { return serial_; }

  static constexpr double kCharSeconds = 10.0 / 19200;
  static constexpr const char* kLineSettings = "19200,E,7,1";

  Machine machine;

  // A character from the PC reaches the machine at time t.
  void Receive(char c, double t);
  // The machine's control is gone: every port fails from now on.
  void Detach();
  bool Attached() const { return attached_; }

  // The PC's side of the cable: the port now open on it, and until when its
  // sending direction is busy.
  SimulatedLine* open = nullptr;
  double pcLineFree = 0;

 private:
  void Transmit(const std::string& chars, double start);

  FrameReader reader_;
  double plcLineFree_ = 0;
  bool attached_ = true;
  uint32_t serial_ = 0;
  std::weak_ptr<LineHub> self_;
  friend std::shared_ptr<LineHub> MakeLineHub();
};

std::shared_ptr<LineHub> MakeLineHub();

class SimulatedLine final : public plc::SerialPort {
 public:
  explicit SimulatedLine(std::shared_ptr<LineHub> hub);
  ~SimulatedLine() override;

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

  // A character from the machine arrives in the receive buffer.
  void Arrive(char c);
  bool DTR() const { return dtr_; }
  bool RTS() const { return rts_; }

 private:
  bool Fail(std::string what);
  // False (with the error) when the port cannot be used now.
  bool Usable();

  std::shared_ptr<LineHub> hub_;
  int port_ = 1;
  std::string settings_ = "9600,N,8,1";  // a serial control's default
  // settings_ as last checked against the machine's line settings (a text no
  // settings ever are at first), and whether they matched.
  std::string checkedSettings_ = "\n";
  bool understood_ = false;
  bool dtr_ = false, rts_ = false;
  bool open_ = false;
  int inputLen_ = 0;
  std::string buffer_;
  std::string error_;
};

}  // namespace dp::sim
