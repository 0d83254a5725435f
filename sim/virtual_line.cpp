// The simulated line of the virtual clock and the machine at its far end.
#include <algorithm>
#include <cctype>
#include <sstream>

#include "sim/faults.h"
#include "sim/virtual_line.h"

namespace dp::sim {

namespace {

// Carries characters both ways between a port and the machine as timed device events. Output
// schedules an event per understood character, which ends in LineHub::Receive; once the reader
// there completes a frame, the machine's reply leaves through Transmit, whose events end in Arrive
// and the port's buffer. Each direction remembers when it falls free, so later characters queue
// behind earlier ones. Events hold the hub's serial number, not a pointer, so one firing after the
// hub is destroyed does nothing.
ui::EventLoop& Loop() { return ui::EventLoop::Get(); }

// "19200,E,7,1" -> {19200, 'E', 7, "1"}; false when it is not line settings.
struct LineSettings {
  long baud = 0;
  char parity = 0;
  int data = 0;
  std::string stop;
  bool operator==(const LineSettings&) const = default;
};

// A false return can leave out partly filled, so its fields count only after true. Parity is
// upper-cased, which makes "19200,e,7,1" equal to "19200,E,7,1".
bool ParseLine(const std::string& text, LineSettings& out) {
  std::vector<std::string> f;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, ',');) f.push_back(part);
  if (f.size() != 4) return false;
  char* end = nullptr;
  out.baud = std::strtol(f[0].c_str(), &end, 10);
  if (f[0].empty() || *end || out.baud <= 0) return false;
  if (f[1].size() != 1) return false;
  out.parity = static_cast<char>(std::toupper(static_cast<unsigned char>(f[1][0])));
  if (std::string("NEOMS").find(out.parity) == std::string::npos) return false;
  if (f[2].size() != 1 || f[2][0] < '4' || f[2][0] > '8') return false;
  out.data = f[2][0] - '0';
  if (f[3] != "1" && f[3] != "1.5" && f[3] != "2") return false;
  out.stop = f[3];
  return true;
}

bool SameLine(const std::string& a, const std::string& b) {
  LineSettings x, y;
  return ParseLine(a, x) && ParseLine(b, y) && x == y;
}

}  // namespace

// Every hub made, by serial number; null once destroyed. A character on
// the line is one device event, and naming its hub by a number keeps that
// event small enough to need no allocation of its own.
namespace {
std::vector<LineHub*> gHubs;
}  // namespace

// The serial is the index the hub is about to take in gHubs. Slots are never reused, so a late
// event cannot reach a newer hub.
LineHub::LineHub() : serial_(static_cast<uint32_t>(gHubs.size())) { gHubs.push_back(this); }

LineHub::~LineHub() { gHubs[serial_] = nullptr; }

LineHub* LineHub::Live(uint32_t serial) { return serial < gHubs.size() ? gHubs[serial] : nullptr; }

std::shared_ptr<LineHub> MakeLineHub() {
  auto hub = std::make_shared<LineHub>();
  hub->self_ = hub;
  return hub;
}

void LineHub::Detach() { attached_ = false; }

void LineHub::Receive(char c, double t) {
  if (!attached_ || machine.Vanished()) return;
  auto frame = reader_.Push(c, t);
  if (!frame) return;
  auto reply = machine.HandleFrame(*frame, t);
  if (!reply) return;
  Transmission tx = PlanReply(machine.CurrentFault(), std::move(*reply));
  // A reply waits for both its delay and the end of the previous one: with t = 2.0, a delay of 0.1
  // and the line busy until 2.3, it starts at 2.3.
  double start = std::max(t + tx.delay, plcLineFree_);
  Transmit(tx.text, start);
  // Transmit has just moved plcLineFree_ to the end of the reply, so the gap counts from there.
  if (!tx.noise.empty()) Transmit(tx.noise, plcLineFree_ + tx.noiseGap);
}

void LineHub::Transmit(const std::string& chars, double start) {
  const uint32_t serial = serial_;
  double at = start;
  for (char c : chars) {
    at += kCharSeconds;
    Loop().ScheduleDevice(at, [serial, c] {
      LineHub* hub = Live(serial);
      // Checked on arrival, not when scheduled: closing the port or a vanished machine loses the
      // rest of a reply already under way.
      if (hub && hub->attached_ && hub->open && !hub->machine.Vanished()) hub->open->Arrive(c);
    });
  }
  plcLineFree_ = std::max(plcLineFree_, at);
}

SimulatedLine::SimulatedLine(std::shared_ptr<LineHub> hub) : hub_(std::move(hub)) {}

SimulatedLine::~SimulatedLine() {
  // Another port may hold the cable; only the holder may release it.
  if (hub_ && hub_->open == this) hub_->open = nullptr;
}

bool SimulatedLine::Fail(std::string what) {
  error_ = std::move(what);
  return false;
}

bool SimulatedLine::Usable() {
  if (!hub_ || !hub_->Attached()) return Fail("the simulated machine is gone");
  if (!open_) return Fail("port " + std::to_string(port_) + " is not open");
  if (hub_->machine.Vanished()) {
    buffer_.clear();
    return Fail("port " + std::to_string(port_) + " has vanished (the device is gone)");
  }
  return true;
}

bool SimulatedLine::SetCommPort(int k) {
  if (open_) return Fail("the port number cannot change while the port is open");
  if (k < 1) return Fail("there is no port " + std::to_string(k));
  port_ = k;
  return true;
}

bool SimulatedLine::SetSettings(const std::string& settings) {
  LineSettings parsed;
  if (!ParseLine(settings, parsed)) return Fail("'" + settings + "' are not line settings");
  settings_ = settings;
  return true;
}

bool SimulatedLine::SetDTREnable(bool on) {
  dtr_ = on;
  return true;
}

bool SimulatedLine::SetRTSEnable(bool on) {
  rts_ = on;
  return true;
}

bool SimulatedLine::SetPortOpen(bool open) {
  if (!open) {
    if (open_ && hub_ && hub_->open == this) hub_->open = nullptr;
    open_ = false;
    buffer_.clear();
    return true;
  }
  if (open_) return true;
  if (!hub_ || !hub_->Attached()) return Fail("the simulated machine is gone");
  const auto machinePort = hub_->machine.Port();
  if (!machinePort || *machinePort != port_)
    return Fail("there is no port " + std::to_string(port_));
  if (hub_->machine.Vanished())
    return Fail("port " + std::to_string(port_) + " has vanished (the device is gone)");
  if (hub_->open && hub_->open != this) return Fail("port " + std::to_string(port_) + " is in use");
  hub_->open = this;
  open_ = true;
  buffer_.clear();
  return true;
}

bool SimulatedLine::SetInputLen(int n) {
  if (n < 0) return Fail("InputLen cannot be negative");
  inputLen_ = n;
  return true;
}

bool SimulatedLine::Output(const std::string& text) {
  if (!Usable()) return false;
  const double now = Loop().Now();
  // Text sent while earlier text is still on the line starts after it. Sixteen characters sent at
  // 1.0 on a free line end at about 1.0083.
  double at = std::max(now, hub_->pcLineFree);
  // The machine understands only its own line settings; anything else
  // reaches it as unreadable characters, which it never answers.
  if (settings_ != checkedSettings_) {
    checkedSettings_ = settings_;
    understood_ = SameLine(settings_, LineHub::kLineSettings);
  }
  const uint32_t serial = hub_->Serial();
  for (char c : text) {
    at += LineHub::kCharSeconds;
    // Characters the machine cannot understand still occupy the line, and Output still succeeds;
    // the caller sees only that no answer comes.
    if (!understood_) continue;
    Loop().ScheduleDevice(at, [serial, c, at] {
      if (LineHub* hub = LineHub::Live(serial)) hub->Receive(c, at);
    });
  }
  hub_->pcLineFree = at;
  return true;
}

int SimulatedLine::InBufferCount() {
  if (!Usable()) return -1;
  return static_cast<int>(buffer_.size());
}

std::string SimulatedLine::Input(bool& ok) {
  ok = Usable();
  if (!ok) return {};
  std::string out;
  // Zero means everything. With 10 characters buffered, a length of 4 returns 4 and leaves 6,
  // while 12 returns all 10.
  if (inputLen_ == 0 || static_cast<size_t>(inputLen_) >= buffer_.size()) {
    out.swap(buffer_);
  } else {
    out = buffer_.substr(0, static_cast<size_t>(inputLen_));
    buffer_.erase(0, static_cast<size_t>(inputLen_));
  }
  return out;
}

void SimulatedLine::WaitForInput(int n, double deadline) {
  if (!Usable()) return;
  // The wait also ends when the port closes or the machine goes, and it reports no outcome, so
  // callers must look at the buffer afterwards.
  Loop().RunDevicesUntil(deadline, [this, n] {
    return !open_ || !hub_->Attached() || hub_->machine.Vanished() ||
           static_cast<int>(buffer_.size()) >= n;
  });
}

void SimulatedLine::Arrive(char c) {
  if (open_) buffer_ += c;
}

}  // namespace dp::sim
