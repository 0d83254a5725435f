// Random replies for the PLC link: the reply decoder and the frame check on
// arbitrary text, then whole poll ticks whose every request is answered from
// the input - either raw bytes (short, long, garbage) or well-formed frames
// carrying arbitrary items - with a dose job running on the fuzzed weights.
// After every tick the tables must hold only values their jobs allow.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/clock.h"
#include "core/log.h"
#include "plc/frame.h"
#include "plc/qx09plc.h"
#include "plc/serial_port.h"
#include "plc/table_slots.h"
#include "plc/tables.h"
#include "store/settings.h"
#include "store/table_slots.h"
#include "ui/event_loop.h"

namespace {

using namespace dp;

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "plc_reply_fuzz: %s\n", what);
    std::abort();
  }
}

bool InDecodeRange(int32_t v) { return v >= -268435455 && v <= 268435455; }

// The input as an endless source of bytes.
struct Source {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
  uint8_t Byte() { return size ? data[pos++ % size] : 0; }
  int32_t Item() {
    uint8_t b = Byte();
    if (b < 64) return b;  // small values: sign codes, flags, states
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
    return static_cast<int32_t>(v);
  }
};

// A line whose PLC answers every request from the input at once.
class FuzzLine final : public plc::SerialPort {
 public:
  Source* src = nullptr;
  bool framed = false;

  bool SetCommPort(int) override { return true; }
  int CommPort() const override { return 1; }
  bool SetSettings(const std::string&) override { return true; }
  bool SetDTREnable(bool) override { return true; }
  bool SetRTSEnable(bool) override { return true; }
  bool SetPortOpen(bool open) override {
    open_ = open;
    return true;
  }
  bool PortOpen() const override { return open_; }
  bool SetInputLen(int) override { return true; }
  bool Output(const std::string& f) override {
    if (f.size() < 14) return true;
    const std::string command = f.substr(3, 2);
    const int count = static_cast<int>(std::strtol(f.substr(9, 2).c_str(), nullptr, 16)) / 4;
    if (framed) {
      std::string body = "00" + command + "00";
      if (command == "51") {
        int32_t items[101] = {};
        for (int i = 1; i <= count && i <= 100; ++i) items[i] = src->Item();
        std::string data;
        plc::KPLCss(0, count, items, data);
        body += data;
      }
      buffer_ += plc::kSTX + body + plc::kETX + plc::Checksum(body);
    } else {
      size_t n = src->Byte() % 200;
      for (size_t i = 0; i < n; ++i) buffer_ += static_cast<char>(src->Byte());
    }
    return true;
  }
  int InBufferCount() override { return static_cast<int>(buffer_.size()); }
  std::string Input(bool& ok) override {
    ok = true;
    std::string out;
    out.swap(buffer_);
    return out;
  }
  void WaitForInput(int n, double deadline) override {
    if (static_cast<int>(buffer_.size()) >= n) return;
    if (auto* v = dynamic_cast<VirtualClock*>(&TheClock())) v->AdvanceTo(deadline);
  }
  const std::string& LastError() const override { return error_; }

 private:
  bool open_ = true;
  std::string buffer_;
  std::string error_;
};

VirtualClock& FuzzClock() {
  static VirtualClock clock(DateTime{2026, 1, 5, 10, 0, 0, 0});
  return clock;
}

void CheckTables(bool special, bool dosing) {
  for (int b = 5; b <= 6; ++b) {
    const auto bal = BalanceSlot(b);
    Check(bal.state == 0 || bal.state == kBalanceStable || bal.state == kBalanceUnsettled,
          "balance state outside 3, 12");
    const float pos = bal.ringPosition;
    Check(pos >= 0 && pos <= 3 && pos == std::floor(pos), "ring position outside 1..3");
    Check(std::isfinite(bal.latest), "weight not finite");
  }
  for (int a = 1; a <= 6; ++a) {
    const float r = AxisSlot(a).running;
    Check(r == 0 || r == 1, "axis running flag outside 0, 1");
  }
  Check(MachineHalt == 0 || MachineHalt == 1, "MachineHalt outside 0, 1");
  if (special) Check(PlcSpecialCode == -9999 || PlcSpecialCode == -8888, "special code lost");
  const auto job = DoseJobSlot(kRunDoseSlot);
  const float status = job.status;
  if (dosing)
    Check(status == kDoseRunning || status == kDoseDone ||
              (status >= kDoseUnsettled && status <= plc::kDoseRejected),
          "dose status unknown");
  else
    Check(status == 0 && job.pulses == 0, "an idle dose slot ran");
  Check(job.request == 0 || job.request == kDoseRequested, "dose request changed");
  for (int c = 1; c <= kTimedOutputCount; ++c) {
    Check(std::isfinite(TimedOutputSlot(c).request), "output table not finite");
    Check(std::isfinite(TimedOutputSlot(c).startedAt), "output table not finite");
  }
  Check(TimedOutputSlot(kSmallColdWater).request <= 30, "dose pulse over 30 s");
  for (int32_t item : LastTransferItems().first(18))
    Check(InDecodeRange(item), "item outside the decode range");
}

}  // namespace

// The link's log lines (link lost, link back) would cost more than the ticks.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  dp::Log().set_level(spdlog::level::off);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t mode = data[0];
  const int count = data[1] % 70;
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);

  // The decoder on the text itself: every item in range, whatever the text.
  int32_t items[101] = {};
  std::string copy = text;
  plc::KPLCss(1, count, items, copy);
  for (int i = 0; i <= 100; ++i) Check(InDecodeRange(items[i]), "decoded item outside the range");
  if (count >= 1 && count <= plc::kMaxItems &&
      plc::ValidReply(plc::TrimSpaces(text), "51", plc::ExpectedReplyLength("51", count)))
    for (int i = 1; i <= count; ++i) Check(items[i] >= 0, "valid reply decoded negative");

  // Whole ticks with the replies from the input.
  InstallClock(&FuzzClock());
  ui::EventLoop::Get().Reset();
  static plc::QX09PLC* w = new plc::QX09PLC;
  auto line = std::make_unique<FuzzLine>();
  Source src{data + 2, size - 2};
  line->src = &src;
  line->framed = mode & 1;
  w->MSComm1 = std::move(line);
  w->ResetState();
  plc::ResetPlcTables();
  Plc310Status = -9;
  BalancePollRange[0] = 5;
  BalancePollRange[1] = 6;
  AxisCount = (mode & 2) ? 6 : 5;
  w->StopWatchSetting = (mode & 4) ? 999 : 0;
  const bool special = mode & 8;
  PlcSpecialCode = special ? -9999 : 0;
  for (int b = 1; b <= 6; ++b) {
    const auto bal = BalanceSlot(b);
    bal.coefficient = 1;
    bal.tolerance = 0.01f;
    bal.interval = 0.5f;
    bal.state = kBalanceStable;
    bal.ringPosition = 0;
  }
  ValveSlot(kSmallColdWater).calSeconds = 10;
  ValveSlot(kSmallColdWater).calGrams = 10;
  if (mode & 16) {  // a dose job on balance 5, output 13
    const auto job = DoseJobSlot(kRunDoseSlot);
    job.channel = kSmallColdWater;
    job.timeLimit = 100;
    job.status = kDoseRunning;
    job.target = 5 + static_cast<float>(mode >> 5);
    job.tolerance = 0.02f;
    job.balance = 5;
    job.request = kDoseRequested;
  }
  for (int tick = 0; tick < 3; ++tick) {
    w->Timer1_Timer();
    CheckTables(special, mode & 16);
    FuzzClock().AdvanceBy(1.5);
    TimedOutputSlot(kSmallColdWater).startedAt = 0;  // let the dose job decide again
  }
  w->MSComm1.reset();
  InstallClock(nullptr);
  return 0;
}
