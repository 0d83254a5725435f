// The start of the link when the PLC window loads: the pulse increment from
// record 34, the configured port or the scan from 20 down, no port at all,
// the stop-input switch, the first write of register 310 and the poll timer
// that then runs without ever re-entering.
#include <string>

#include "plc/tests/plc_fixture.h"
#include "store/file44.h"
#include "store/param_record.h"
#include "ui/event_loop.h"

namespace dp::plc::test {
namespace {

class LinkStartTest : public PlcTest {
 protected:
  LinkStartTest() {
    w->MSComm1.reset();
    line = nullptr;
    SetSerialPortFactory([this] {
      auto l = std::make_unique<FakeLine>();
      l->openable = openable;
      line = l.get();
      return l;
    });
  }
  ~LinkStartTest() override {
    SetSerialPortFactory(nullptr);
    w.reset();
  }
  void Setting(int16_t record, const std::string& text) {
    WriteParamText(file44::kFile, record, text);
  }
  std::set<int> openable = {1};
  TempRoot root_;
};

TEST_F(LinkStartTest, ConfiguredPortThatOpensIsUsedWithoutScan) {
  openable = {3, 20};
  Setting(file44::kComPort, "3");
  w->Load();
  EXPECT_EQ(PlcPortInUse(), 3);
  EXPECT_EQ(line->portsTried, (std::vector<int>{3}));
  EXPECT_EQ(line->opens, 1);
  EXPECT_EQ(line->settings, "19200,E,7,1");
  EXPECT_TRUE(line->dtr);
  EXPECT_TRUE(line->rts);
  EXPECT_EQ(w->Timer1().Interval(), 10);
  EXPECT_EQ(PlcItemWidth, 32);
  // The start-up write of 1 into register 310.
  EXPECT_EQ(line->WritesTo(310), (std::vector<int32_t>{1}));
  EXPECT_EQ(Plc310Status, -9);
}

TEST_F(LinkStartTest, PortZeroScansFromTwentyDown) {
  openable = {2, 7};
  Setting(file44::kComPort, "0");
  w->Load();
  EXPECT_EQ(PlcPortInUse(), 7);
  EXPECT_EQ(line->portsTried,
            (std::vector<int>{20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7}));
  EXPECT_EQ(w->Timer1().Interval(), 10);
}

TEST_F(LinkStartTest, ConfiguredPortThatFailsFallsBackToTheScan) {
  openable = {5};
  Setting(file44::kComPort, "3");
  w->Load();
  EXPECT_EQ(PlcPortInUse(), 5);
  EXPECT_EQ(line->portsTried.front(), 3);
  EXPECT_EQ(line->portsTried[1], 20);
}

TEST_F(LinkStartTest, NoPortFoundLeavesTheTimerStoppedAndWritesNothing) {
  openable = {};
  Setting(file44::kComPort, "0");
  w->Load();
  EXPECT_EQ(PlcPortInUse(), 0);
  EXPECT_EQ(w->Timer1().Interval(), 0);
  EXPECT_TRUE(line->log.empty());
  EXPECT_EQ(w->LastTransaction().outcome, ReplyOutcome::NoPort);
}

TEST_F(LinkStartTest, NegativePortOpensNothing) {
  openable = {1, 2, 3};
  Setting(file44::kComPort, "-1");
  w->Load();
  EXPECT_EQ(PlcPortInUse(), 0);
  EXPECT_EQ(line->opens, 0);
  EXPECT_EQ(w->Timer1().Interval(), 0);
  ui::EventLoop::Get().RunFor(1.0);
  EXPECT_EQ(w->Timer1().Timer()->Ticks(), 0u);
}

TEST_F(LinkStartTest, PulseIncrementIsLimited) {
  struct Case {
    const char* record;
    float seconds;
  } cases[] = {{"0.02", 0.015f}, {"", 0.005f}, {"0.001", 0.003f}, {"0.01", 0.01f}, {"-3", 0.003f}};
  for (const auto& c : cases) {
    Setting(file44::kRecord34, c.record);
    w->Load();
    EXPECT_FLOAT_EQ(PulseIncrementSeconds, c.seconds) << c.record;
    w->Unload();
  }
}

TEST_F(LinkStartTest, StopWatchSettingIsRead) {
  Setting(file44::kStopInput, "999");
  w->Load();
  EXPECT_EQ(w->StopWatchSetting, 999);
}

// The start's write of register 310 waits for its reply longer than the
// poll timer's 10 ms, and its wait yields to input: a click that opens a
// message box there runs the timers under the box, and the poll tick due
// then does not start, so nothing goes out before that reply is in.
TEST_F(LinkStartTest, NoTickStartsInsideTheStartsOwnWrite) {
  ui::EventLoop& loop = ui::EventLoop::Get();
  loop.Post([&loop] {
    ui::EventLoop::ModalLoop box;
    loop.RunFor(0.05);
  });
  w->Load();
  ASSERT_EQ(PlcPortInUse(), 1);
  ASSERT_EQ(line->log.size(), 1u);
  EXPECT_EQ(line->WritesTo(310), (std::vector<int32_t>{1}));
  EXPECT_GE(w->Timer1().Timer()->Ticks(), 1u);  // it came due, and did nothing
  const double written = TheClock().Monotonic();
  ui::EventLoop::Get().RunFor(0.2);
  ASSERT_GE(line->log.size(), 2u);
  EXPECT_EQ(line->log[1].command, "51");
  EXPECT_EQ(line->log[1].reg, 208);
  EXPECT_GE(line->log[1].at, written);
  EXPECT_EQ(Counters().Rejected, 0);
}

TEST_F(LinkStartTest, PollTimerNeverReentersALongTick) {
  w->Load();
  ASSERT_EQ(PlcPortInUse(), 1);
  line->charSeconds = 0.001;  // every tick lasts far longer than 10 ms
  auto* t = w->Timer1().Timer();
  ui::EventLoop::Get().RunFor(3.0);
  // A tick reads about 200 characters each way: some 0.4 s a tick.
  EXPECT_GE(t->Ticks(), 5u);
  EXPECT_LE(t->Ticks(), 10u);
  EXPECT_FALSE(w->TickRunning());
  w->Unload();
  EXPECT_FALSE(line->PortOpen());
  EXPECT_EQ(PlcPortInUse(), 0);
}

}  // namespace
}  // namespace dp::plc::test
