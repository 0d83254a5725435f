// The scripted PLC of the tests (see fake_line.h).
#include <utility>

#include "plc/frame.h"
#include "plc/tests/fake_line.h"
#include "ui/event_loop.h"

namespace dp::plc::test {

namespace {

int Hex(const std::string& s) { return static_cast<int>(std::stol(s, nullptr, 16)); }

// Parses a request frame; false for anything malformed (no reply then).
bool ParseRequest(const std::string& f, Request& r) {
  // A frame is STX, body, ETX and two checksum characters. The 14 characters required leave a body
  // of at least 10, so the fixed fields below can be cut out without running past its end.
  if (f.size() < 14 || f[0] != kSTX || f[f.size() - 3] != kETX) return false;
  std::string body = f.substr(1, f.size() - 4);
  if (Checksum(body) != f.substr(f.size() - 2)) return false;
  r.command = body.substr(2, 2);
  // Addresses count two per register from 0x1C00 and lengths count four per item: address 1C14 is
  // register 10, and length 08 is two items.
  r.reg = (Hex(body.substr(4, 4)) - 0x1C00) / 2;
  r.count = Hex(body.substr(8, 2)) / 4;
  if (r.command == "61") {
    // A write must carry exactly 8 hex digits per item, so a count of 2 needs a body of 26; the
    // loop then stays inside the body.
    if (body.size() != 10 + 8 * static_cast<size_t>(r.count)) return false;
    for (int i = 0; i < r.count; ++i) {
      std::string it = body.substr(10 + 8 * static_cast<size_t>(i), 8);
      // The lowest byte comes first: 2C010000 is 300. FFFFFFFF becomes -1 through the signed cast
      // at the end.
      uint32_t v = static_cast<uint32_t>(Hex(it.substr(0, 2))) |
                   static_cast<uint32_t>(Hex(it.substr(2, 2))) << 8 |
                   static_cast<uint32_t>(Hex(it.substr(4, 2))) << 16 |
                   static_cast<uint32_t>(Hex(it.substr(6, 2))) << 24;
      r.items.push_back(static_cast<int32_t>(v));
    }
  }
  return true;
}

}  // namespace

// With no items, as for a write, the reply is only the header between STX and ETX plus the
// checksum, which covers the body alone, as in ParseRequest.
std::string ReplyFor(const std::string& command, const std::vector<int32_t>& items) {
  std::string body = "00" + command + "00";
  for (int32_t v : items) {
    int32_t data[2] = {0, v};
    std::string t;
    KPLCss(0, 1, data, t);
    body += t;
  }
  return std::string(1, kSTX) + body + kETX + Checksum(body);
}

// Item i of a block write lands on reg + 2 * i, so a write of three from 100 is also found under
// 102 and 104. Values come in the order sent.
std::vector<int32_t> FakeLine::WritesTo(int reg) const {
  std::vector<int32_t> out;
  for (const auto& r : log)
    if (r.command == "61")
      for (int i = 0; i < r.count; ++i)
        if (r.reg + 2 * i == reg) out.push_back(r.items[static_cast<size_t>(i)]);
  return out;
}

// Unlike WritesTo, this counts only reads that start at reg, not block reads that pass over it.
int FakeLine::ReadsOf(int reg) const {
  int n = 0;
  for (const auto& r : log)
    if (r.command == "51" && r.reg == reg) ++n;
  return n;
}

void FakeLine::Inject(const std::string& chars, double at) {
  ui::EventLoop::Get().ScheduleDevice(at, [this, chars] { buffer_ += chars; });
}

bool FakeLine::SetCommPort(int k) {
  // Noted before the check, so refused attempts are listed too.
  portsTried.push_back(k);
  if (open_) return Fail("port already open");
  port_ = k;
  return true;
}

bool FakeLine::SetSettings(const std::string& s) {
  settings = s;
  return true;
}

bool FakeLine::SetDTREnable(bool on) {
  dtr = on;
  return true;
}

bool FakeLine::SetRTSEnable(bool on) {
  rts = on;
  return true;
}

bool FakeLine::SetPortOpen(bool open) {
  if (!open) {
    open_ = false;
    return true;
  }
  if (open_) return Fail("port already open");
  if (!openable.count(port_)) return Fail("no such port");
  open_ = true;
  ++opens;
  return true;
}

bool FakeLine::SetInputLen(int n) { return n == 0 || Fail("only 0 supported"); }

bool FakeLine::Output(const std::string& text) {
  if (!open_ || failing) return Fail("port is not open");
  Request r;
  auto& loop = ui::EventLoop::Get();
  r.at = loop.Now();
  if (!ParseRequest(text, r)) return true;  // the PLC ignores a bad frame
  // Logged before any reply is chosen, so requests left unanswered are seen as well.
  log.push_back(r);
  std::optional<std::string> reply;
  if (responder) {
    // A responder replaces the register table: writes then leave regs alone, and an empty result
    // keeps the PLC silent.
    reply = responder(r);
  } else {
    std::vector<int32_t> items;
    if (r.command == "61") {
      for (int i = 0; i < r.count; ++i) regs[r.reg + 2 * i] = r.items[static_cast<size_t>(i)];
    } else {
      for (int i = 0; i < r.count; ++i) items.push_back(regs[r.reg + 2 * i]);
    }
    reply = ReplyFor(r.command, items);
  }
  if (!reply) return true;
  // The request takes its characters' time to arrive, then the reply
  // follows one character at a time.
  double t = r.at + static_cast<double>(text.size()) * charSeconds;
  // With charSeconds 0.001, a 14-character request sent at 10 s gets its first reply character at
  // 10.015 s.
  for (char ch : *reply) {
    t += charSeconds;
    loop.ScheduleDevice(t, [this, ch] { buffer_ += ch; });
  }
  return true;
}

int FakeLine::InBufferCount() {
  if (!open_ || failing) {
    Fail("port is not open");
    // Tells a failed port from an empty buffer, which gives 0.
    return -1;
  }
  return static_cast<int>(buffer_.size());
}

std::string FakeLine::Input(bool& ok) {
  ok = open_ && !failing;
  if (!ok) {
    Fail("port is not open");
    return {};
  }
  return std::exchange(buffer_, {});
}

void FakeLine::WaitForInput(int n, double deadline) {
  if (!open_ || failing) return;
  ui::EventLoop::Get().RunDevicesUntil(deadline,
                                       [&] { return static_cast<int>(buffer_.size()) >= n; });
}

// Splits seconds since midnight: 3723.25 becomes 01:02:03 and 250 ms.
VirtualTime::VirtualTime(double timeOfDay) {
  DateTime start;
  start.hour = static_cast<int>(timeOfDay / 3600);
  start.minute = static_cast<int>(timeOfDay / 60) % 60;
  start.second = static_cast<int>(timeOfDay) % 60;
  start.millisecond = static_cast<int>((timeOfDay - static_cast<int>(timeOfDay)) * 1000 + 0.5);
  clock_.SetStart(start);
  InstallClock(&clock_);
  ui::EventLoop::Get().Reset();
}

VirtualTime::~VirtualTime() {
  ui::EventLoop::Get().Reset();
  // The installed clock is a member of this object, so it must be taken out before it is
  // destroyed.
  InstallClock(nullptr);
}

}  // namespace dp::plc::test
