// Shared pieces of the simulator's tests: a virtual clock and a clean event
// loop for every test, request frames written out by hand, and one
// transaction on a serial port as the PLC window performs it.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "plc/serial_port.h"
#include "sim/frame_text.h"
#include "sim/machine.h"
#include "ui/event_loop.h"

namespace dp::sim::test {

inline const std::string STX = "\x02", ETX = "\x03";

// Worked out by hand: read 12 items from register 176, and write the value 1
// into register 310.
inline const std::string kReadWeights = STX + "00511D6030" + ETX + "07";
inline const std::string kWrite310 = STX + "00611E6C0401000000" + ETX + "9E";

class VirtualTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallClock(&clock_);
    ui::EventLoop::Get().Reset();
  }
  void TearDown() override {
    ui::EventLoop::Get().Reset();
    InstallClock(nullptr);
  }
  double Now() const { return clock_.Monotonic(); }
  // Lets virtual time pass with the machine's own events running.
  void Pass(double seconds) {
    ui::EventLoop::Get().RunDevicesUntil(Now() + seconds, [] { return false; });
  }

  VirtualClock clock_;
};

// Sends `frame` and waits up to 0.35 s for `expected` characters, as one
// transaction does; returns what arrived.
inline std::string Transact(plc::SerialPort& port, const std::string& frame, int expected,
                            double limit = 0.35) {
  port.SetInputLen(0);
  port.Output(frame);
  port.WaitForInput(expected, TheClock().Monotonic() + limit);
  bool ok = false;
  return port.Input(ok);
}

// Opens a port the way the PLC window does.
inline bool OpenPort(plc::SerialPort& port, int k) {
  bool ok = port.SetCommPort(k);
  ok = port.SetSettings("19200,E,7,1") && ok;
  ok = port.SetDTREnable(true) && ok;
  ok = port.SetRTSEnable(true) && ok;
  return port.SetPortOpen(true) && ok;
}

// The items of a complete reply.
inline std::vector<int32_t> ReplyItems(const std::string& reply) {
  std::vector<int32_t> out;
  for (size_t p = 7; reply.size() >= 3 && p + 8 <= reply.size() - 3; p += 8) {
    auto v = ItemValue(reply.substr(p, 8));
    out.push_back(v ? *v : 0);
  }
  return out;
}

// The machine model alone, on a time the test moves by hand (t).
class MachineTest : public ::testing::Test {
 protected:
  std::optional<std::string> Send(const std::string& frame) { return m.HandleFrame(frame, t); }
  std::vector<int32_t> Read(int reg, int count) {
    auto r = Send(RequestFrame("51", reg, count));
    EXPECT_TRUE(r);
    return r ? ReplyItems(*r) : std::vector<int32_t>{};
  }
  void Write(int reg, std::vector<int32_t> items) {
    auto r = Send(RequestFrame("61", reg, static_cast<int>(items.size()), items));
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, ReplyFrame("61", "00", ""));
  }
  void Do(std::vector<std::string> words) {
    std::string error;
    ASSERT_TRUE(m.Command(words, error, t)) << error;
  }
  // The weight balance b reports now, in grams, as the PC decodes it.
  double Weight(int b) {
    auto items = Read(176, 4);
    if (items.size() != 4) return -1e9;
    const size_t i = b == 6 ? 0 : 2;
    const double digit = b == 6 ? 0.001 : 0.01;
    return (items[i + 1] == '-' ? -1 : 1) * items[i] * digit;
  }
  int32_t Steps(int b) { return Read(176, 4)[b == 6 ? 0 : 2]; }
  double Water() { return m.VesselOnBalance() ? m.VesselOnBalance()->water : -1; }
  void At(double time) {
    t = time;
    m.AdvanceTo(t);
  }

  Machine m;
  double t = 0;
};

}  // namespace dp::sim::test
