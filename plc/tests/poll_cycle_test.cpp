// The poll tick: its fixed order, the first-tick sends, the gating by
// MachineHalt, the tick's own mailbox, no re-entry, and a cycle that keeps
// running whatever the line does.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "plc/frame.h"
#include "plc/table_slots.h"
#include "plc/tests/plc_fixture.h"
#include "store/table_slots.h"
#include "ui/event_loop.h"

namespace dp::plc::test {
namespace {

using Step = std::pair<std::string, int>;  // command, register

class PollCycleTest : public PlcTest {
 protected:
  std::vector<Step> Steps(size_t from = 0) const {
    std::vector<Step> out;
    for (size_t i = from; i < line->log.size(); ++i)
      out.emplace_back(line->log[i].command, line->log[i].reg);
    return out;
  }
};

TEST_F(PollCycleTest, FirstTickSendsTheZeroMailboxesOnceInTheFixedOrder) {
  Plc310Status = -9;  // as the link start leaves it
  StirTable[26] = 1000;
  StirTable[27] = 1200;
  StirTable[28] = 7;
  w->Timer1_Timer();
  const std::vector<Step> first = {
      {"51", 208},  {"61", 1600}, {"61", 1600},                // axis, idle, [0]
      {"61", 300},  {"61", 302},  {"61", 310},  {"51", 310},   // status registers
      {"61", 1648}, {"61", 1654}, {"61", 1660},                // signals
      {"61", 1604}, {"61", 1606}, {"61", 1608}, {"61", 1602},  // stirrer
      {"61", 7000}, {"61", 7004},                              // stir times, rates
      {"51", 176}};                                            // weights
  EXPECT_EQ(Steps(), first);
  EXPECT_EQ(line->WritesTo(7008), (std::vector<int32_t>{700}));
  EXPECT_EQ(StirTable[0], -1);
  EXPECT_EQ(SignalSlot(3).duration, -1);

  const size_t mark = line->log.size();
  w->Timer1_Timer();
  const std::vector<Step> standing = {{"51", 208}, {"61", 1600}, {"51", 310}, {"51", 176}};
  EXPECT_EQ(Steps(mark), standing);
}

TEST_F(PollCycleTest, MachineHaltSkipsOnlyTheAxisStep) {
  QuietMailboxes();
  MachineHalt = 1;
  TimedOutputSlot(11).request = 2;
  w->Timer1_Timer();
  const std::vector<Step> steps = {{"51", 310}, {"51", 176}, {"61", 520}};
  EXPECT_EQ(Steps(), steps);
}

TEST_F(PollCycleTest, CommandRegisterMailboxZeroIsARequestMinusOneIsNot) {
  QuietMailboxes();
  AxisSlot(3).running = 1;  // axis 3 running: no idle write to confuse the count
  line->regs[208 + 2 * 6] = 1;
  StirTable[0] = 0;
  w->Timer1_Timer();
  EXPECT_EQ(line->WritesTo(1600), (std::vector<int32_t>{0}));
  EXPECT_EQ(StirTable[0], -1);
  w->Timer1_Timer();
  EXPECT_EQ(line->WritesTo(1600).size(), 1u);
  StirTable[0] = 3;
  w->Timer1_Timer();
  EXPECT_EQ(line->WritesTo(1600), (std::vector<int32_t>{0, 3}));
}

TEST_F(PollCycleTest, TwoDoseSlotsRunInSlotOrderWithinOneTick) {
  QuietMailboxes();
  SetWeights(0, 43, 10000, 43);   // balance 5: 100.00 g
  BalanceSlot(5).state = 3;       // settled
  BalanceSlot(5).interval = 100;  // no new sample during the tick
  BalanceSlot(5).sampledAt = TimeOfDay();
  for (int s : {1, 2}) {
    const DoseJobFields job = DoseJobSlot(s);
    job.channel = 11;
    job.timeLimit = 100;
    job.status = -77;
    job.target = 10;
    job.bottle = 1;
    job.balance = 5;
    job.request = 1;
  }
  BottleCalSeconds[1] = 5;
  BottleCalAmount[1] = 10;
  w->Timer1_Timer();
  // Slot 1 sent its pulse and so marked the balance unsettled; slot 2, run
  // after it in the same tick, found it unsettled and waits.
  EXPECT_EQ(DoseJobSlot(1).pulses, 1);
  EXPECT_EQ(DoseJobSlot(2).pulses, 0);
  EXPECT_NE(w->DoseUnstableSince[2], 0.0f);
  EXPECT_EQ(line->WritesTo(520).size(), 1u);  // the pulse went out with the timed outputs
}

TEST_F(PollCycleTest, ATickNeverRunsInsideAnother) {
  QuietMailboxes();
  int nested = 0;
  ui::LoopTimer intruder(ui::EventLoop::Get(), "intruder", [&] {
    ++nested;
    w->Timer1_Timer();
  });
  intruder.SetInterval(1);
  w->Timer1_Timer();  // it yields after the axis report: the intruder runs and is refused
  EXPECT_GE(nested, 1);
  const std::vector<Step> once = {{"51", 208}, {"61", 1600}, {"51", 310}, {"51", 176}};
  EXPECT_EQ(Steps(), once);
  EXPECT_FALSE(w->TickRunning());
}

// A click handled in the reply wait of a request that posts into the same
// mailbox again (a second alarm, other stirrer settings, another balance's
// zero key) is not cleared with the request that was going out: the next
// tick sends it.
TEST_F(PollCycleTest, APostMadeWhileItsMailboxGoesOutIsSentByTheNextTick) {
  struct Case {
    const char* what;
    int reg;                      // the register the first post writes
    std::function<void()> first;  // posted before the tick
    std::function<void()> again;  // posted by the click in its reply wait
    int againReg;                 // the register the second post writes
    std::vector<int32_t> values;  // first items written to reg, then to againReg
  } cases[] = {
      {"alarm",
       1660,
       [] { SignalSlot(3).duration = 5, SignalSlot(3).sound = 1, SignalSlot(3).pause = 1; },
       [] { SignalSlot(3).sound = 2, SignalSlot(3).pause = 2, SignalSlot(3).duration = 3; },
       1660,
       {50, 30}},
      {"stirrer setting",
       1604,
       [] { StirTable[1] = 11; },
       [] { StirTable[1] = 12; },
       1604,
       {11, 12}},
      {"fast stir", 1602, [] { StirTable[21] = 1; }, [] { StirTable[21] = 0; }, 1602, {1, 0}},
      {"stir times",
       7000,
       [] { StirTable[22] = 4, StirTable[23] = 5; },
       [] { StirTable[23] = 7, StirTable[22] = 6; },
       7000,
       {40, 60}},
      {"stir rates",
       7004,
       [] { StirTable[26] = 100, StirTable[27] = 200, StirTable[28] = 1; },
       [] { StirTable[27] = 300, StirTable[28] = 2, StirTable[26] = 150; },
       7004,
       {100, 150}},
      {"zero keys",
       600,
       [] { BalanceZeroRequest[5] = 0.5f, BalanceZeroRequest[0] = 5; },
       [] { BalanceZeroRequest[6] = 0.3f, BalanceZeroRequest[0] = 6; },
       602,
       {5, 3}},
  };
  for (const auto& c : cases) {
    QuietMailboxes();
    line->log.clear();
    c.first();
    bool clicked = false;
    line->responder = [&](const Request& r) -> std::optional<std::string> {
      if (r.reg == c.reg && !clicked) {
        clicked = true;
        ui::EventLoop::Get().Post(c.again);
      }
      return ReplyFor(r.command, std::vector<int32_t>(static_cast<size_t>(r.count), 0));
    };
    w->Timer1_Timer();
    ASSERT_TRUE(clicked) << c.what;
    ASSERT_EQ(line->WritesTo(c.reg).size(), 1u) << c.what;
    EXPECT_EQ(line->WritesTo(c.reg)[0], c.values[0]) << c.what;
    Advance(0.5);
    w->Timer1_Timer();
    const std::vector<int32_t> second = line->WritesTo(c.againReg);
    ASSERT_FALSE(second.empty()) << c.what;
    EXPECT_EQ(second.back(), c.values[1]) << c.what;
    EXPECT_EQ(BalanceZeroRequest[0], 0) << c.what;
    EXPECT_EQ(BalanceZeroRequest[6], 0) << c.what;
  }
}

TEST_F(PollCycleTest, SilentPlcNeitherStopsTheCycleNorCorruptsTables) {
  QuietMailboxes();
  line->responder = [](const Request&) { return std::nullopt; };
  AxisSlot(1).running = 1;
  AxisSlot(1).state = 2;
  AxisSlot(1).position = 1234;
  BalanceSlot(5).latest = 12.5f;
  BalanceSlot(6).latest = 1.25f;
  for (int i = 0; i < 3; ++i) w->Timer1_Timer();
  EXPECT_EQ(BalanceReadErrors[5], 3);
  EXPECT_EQ(BalanceReadErrors[6], 3);
  EXPECT_EQ(BalanceSlot(5).latest, 12.5f);
  EXPECT_EQ(BalanceSlot(6).latest, 1.25f);
  EXPECT_EQ(AxisSlot(1).running, 1);
  EXPECT_EQ(AxisSlot(1).position, 1234);
  EXPECT_EQ(Plc310Status, kMissingItem);
  EXPECT_EQ(MachineHalt, 0);
  // Back to a talking PLC: the next ticks read again.
  line->responder = nullptr;
  SetWeights(1000, 43, 2000, 45);
  Advance(1.0);
  w->Timer1_Timer();
  EXPECT_FLOAT_EQ(BalanceSlot(5).latest, -20.0f);
  EXPECT_FLOAT_EQ(BalanceSlot(6).latest, 1.0f);
}

TEST_F(PollCycleTest, APostBeyondTheRegisterArithmeticEndsTheTickUnsent) {
  QuietMailboxes();
  StirTable[22] = 4000;  // x 10 does not fit 16 bits
  StirTable[23] = 5;
  w->Timer1_Timer();
  EXPECT_TRUE(line->WritesTo(7000).empty());
  EXPECT_EQ(StirTable[22], -1);
  EXPECT_EQ(line->ReadsOf(176), 0);  // the tick ended there
  w->Timer1_Timer();
  EXPECT_EQ(line->ReadsOf(176), 1);  // and the next one runs in full
}

}  // namespace
}  // namespace dp::plc::test
