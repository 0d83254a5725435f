// adlc7d and adlc7b: stop input, status registers, signal channels, stirrer
// and fast stir; timed outputs with their running report and the balance
// coupling.
#include <vector>

#include "plc/frame.h"
#include "plc/table_slots.h"
#include "plc/tests/plc_fixture.h"
#include "store/table_slots.h"

namespace dp::plc::test {
namespace {

// The tests call adlc7d and adlc7b directly instead of through the poll timer, so each call is
// exactly one run of the job and the register writes in the line's log can be counted per run.
class OutputsTest : public PlcTest {
 protected:
  OutputsTest() { QuietMailboxes(); }
  // Runs adlc7b every 50 ms for `seconds`.
  void RunOutputs(double seconds) {
    // Rounding in the summed t can add a step, and a run that writes also spends time on the line,
    // so callers should keep their expected end times clear of the exact limit.
    for (double t = 0; t < seconds; t += 0.05) {
      Advance(0.05);
      w->adlc7b();
    }
  }
  // Both marks must be present. A test can therefore overwrite them with ordinary values and
  // detect a second reset afterwards.
  bool Reset1() const { return BalanceSlot(1).sample1 == -999999 && BalanceSlot(1).state == 12; }
};

TEST_F(OutputsTest, OutputTwelveFor250Seconds) {
  TimedOutputSlot(12).request = 250;
  w->adlc7b();
  EXPECT_EQ(TimedOutputStampBase, 13);
  // The register takes hundredths of a second for this output: 250 s * 100 = 25000.
  EXPECT_EQ(line->WritesTo(522), (std::vector<int32_t>{25000}));
  const float start = TimedOutputSlot(12).startedAt;
  EXPECT_NEAR(start, TimeOfDay(), 0.01);
  // An output is reported running for its time plus 0.3 s. After 250.2 s it is still short of
  // 250.3 s; the 0.2 s run below takes it past.
  RunOutputs(250.2);
  EXPECT_EQ(TimedOutputSlot(12).startedAt, start);
  EXPECT_EQ(TimedOutputSlot(12).request, 250);
  RunOutputs(0.2);
  EXPECT_EQ(TimedOutputSlot(12).startedAt, 0);
  EXPECT_EQ(TimedOutputSlot(12).request, 0);
  // The end of the time only clears the report. Nothing further is sent, because the one write
  // already carried the whole duration.
  EXPECT_EQ(line->WritesTo(522).size(), 1u);
}

TEST_F(OutputsTest, OutputOneInThousandthsResetsBalanceOneAtStartAndEnd) {
  TimedOutputSlot(1).request = 1.5f;
  w->adlc7b();
  EXPECT_EQ(line->WritesTo(500), (std::vector<int32_t>{1500}));
  EXPECT_TRUE(Reset1());
  // Ordinary values replace the marks of the reset at the start, so that the reset at the end
  // shows up as a new one.
  BalanceSlot(1).sample1 = 5;
  BalanceSlot(1).state = 3;
  // The limit is 1.5 + 0.3 = 1.8 s: 1.7 s lies before it, and 1.9 s in all lies after it.
  RunOutputs(1.7);
  EXPECT_FALSE(Reset1());  // still running
  RunOutputs(0.2);
  EXPECT_EQ(TimedOutputSlot(1).startedAt, 0);
  EXPECT_TRUE(Reset1());
}

TEST_F(OutputsTest, OutputTimesInThousandthsOrHundredths) {
  // Outputs 1, 2, 5 and 6 take their time in thousandths of a second, the
  // others in hundredths; output c is register 500 + 2 (c - 1).
  struct Case {
    int output;
    float seconds;
    int reg;
    int32_t written;
  } cases[] = {
      {1, 1.5f, 500, 1500}, {2, 0.5f, 502, 500}, {5, 1.5f, 508, 1500},
      {6, 1.5f, 510, 1500}, {3, 1.5f, 504, 150}, {4, 0.25f, 506, 25},
      {7, 2, 512, 200},     {11, 0.5f, 520, 50}, {13, 0.25f, 524, 25},
  };
  // Earlier outputs may still be running when the next one starts. Each has its own register, so
  // one write per register is still the right count.
  for (const auto& c : cases) {
    TimedOutputSlot(c.output).request = c.seconds;
    w->adlc7b();
    EXPECT_EQ(line->WritesTo(c.reg), (std::vector<int32_t>{c.written})) << "output " << c.output;
    EXPECT_GT(TimedOutputSlot(c.output).startedAt, 0) << "output " << c.output;
  }
}

// Starting an output resets only the balance coupled to it, from state 3 to 12. Balance 0 in the
// table means no coupling: no b from 1 to 6 matches it, so all six must keep state 3.
TEST_F(OutputsTest, CoupledBalances) {
  struct Case {
    int output, balance;
  } cases[] = {{1, 1}, {2, 2}, {5, 3}, {6, 4}, {13, 5}, {11, 0}, {3, 0}};
  for (const auto& c : cases) {
    for (int b = 1; b <= 6; ++b) BalanceSlot(b).state = 3;
    TimedOutputSlot(c.output).request = 1;
    w->adlc7b();
    for (int b = 1; b <= 6; ++b)
      EXPECT_EQ(BalanceSlot(b).state, b == c.balance ? 12 : 3) << c.output << " " << b;
    // Clearing both fields by hand takes the output out of its run, so its end cannot reset a
    // balance during a later case.
    TimedOutputSlot(c.output).request = 0;
    TimedOutputSlot(c.output).startedAt = 0;
  }
}

TEST_F(OutputsTest, StopWhileIdleSendsZeroAndReportsRunningBriefly) {
  TimedOutputSlot(12).request = -1;
  w->adlc7b();
  EXPECT_EQ(line->WritesTo(522), (std::vector<int32_t>{0}));
  // The request is cleared at once, which leaves a running time of 0. The report then lasts just
  // the extra 0.3 s: still there after 0.25 s, gone after 0.4 s.
  EXPECT_EQ(TimedOutputSlot(12).request, 0);
  EXPECT_GT(TimedOutputSlot(12).startedAt, 0);
  RunOutputs(0.25);
  EXPECT_GT(TimedOutputSlot(12).startedAt, 0);
  RunOutputs(0.15);
  EXPECT_EQ(TimedOutputSlot(12).startedAt, 0);
}

TEST_F(OutputsTest, StopWhileRunningIsSentAtOnce) {
  // OFF while a valve pours: the stop goes out on the next run of the job
  // (not after the valve's full time), and is reported running for 0.3 s.
  TimedOutputSlot(12).request = 20;
  w->adlc7b();
  RunOutputs(2.0);
  TimedOutputSlot(12).request = -1;
  w->adlc7b();
  EXPECT_EQ(line->WritesTo(522), (std::vector<int32_t>{2000, 0}));
  EXPECT_EQ(TimedOutputSlot(12).request, 0);
  EXPECT_GT(TimedOutputSlot(12).startedAt, 0);
  RunOutputs(0.4);
  EXPECT_EQ(TimedOutputSlot(12).startedAt, 0);
  EXPECT_EQ(line->WritesTo(522).size(), 2u);
}

TEST_F(OutputsTest, PostWhileRunningIsTakenAsTheRunningTime) {
  // The request element of a running output is also its running time: a
  // value posted over it lengthens the report and ends with it, unsent.
  // (Posters post only into an output that does not run.)
  TimedOutputSlot(11).request = 1;
  w->adlc7b();
  TimedOutputSlot(11).request = 2;
  RunOutputs(1.0);
  EXPECT_EQ(line->WritesTo(520), (std::vector<int32_t>{100}));
  EXPECT_GT(TimedOutputSlot(11).startedAt, 0);
  // About 2.5 s in all is past 2 + 0.3 s, the limit set by the posted value. The write count below
  // stays at one, so the 2 never went to the PLC.
  RunOutputs(1.5);
  EXPECT_EQ(TimedOutputSlot(11).startedAt, 0);
  EXPECT_EQ(TimedOutputSlot(11).request, 0);
  EXPECT_EQ(line->WritesTo(520).size(), 1u);
}

TEST_F(OutputsTest, RunningReportAcrossMidnight) {
  TimedOutputSlot(13).request = 2;
  // Setting the request and the start stamp by hand puts the output in the middle of a run without
  // a write.
  TimedOutputSlot(13).startedAt = 86399.5f;  // switched half a second before midnight
  time_.clock().SetStart({2026, 1, 6, 0, 0, 1, 0});
  w->adlc7b();  // elapsed = 86400 - 86399.5 + 1 = 1.5 s: still running
  EXPECT_GT(TimedOutputSlot(13).startedAt, 0);
  Advance(1.0);
  w->adlc7b();  // 2.5 s > 2.3 s
  EXPECT_EQ(TimedOutputSlot(13).startedAt, 0);
}

TEST_F(OutputsTest, OutputTimeBeyondTheRegisterIsDropped) {
  // The scaled value would exceed the largest int32_t, 2147483647. The request is cleared as well
  // as refused, so it does not come back on the next run.
  TimedOutputSlot(11).request = 3e7f;  // 3e9 hundredths
  EXPECT_FALSE(w->adlc7b());
  EXPECT_TRUE(line->log.empty());
  EXPECT_EQ(TimedOutputSlot(11).request, 0);
  EXPECT_EQ(TimedOutputSlot(11).startedAt, 0);
}

TEST_F(OutputsTest, SignalChannelThreeInTenths) {
  SignalSlot(3).duration = 5;
  SignalSlot(3).sound = 0.5f;
  SignalSlot(3).pause = 0.5f;
  w->adlc7d();
  ASSERT_EQ(line->WritesTo(1660).size(), 1u);
  // Three consecutive items go out in one write, each in tenths: 5 s gives 50, and 0.5 s gives 5
  // twice. The duration then becomes -1, which keeps the next run from sending them again.
  EXPECT_EQ(line->log[1].items, (std::vector<int32_t>{50, 5, 5}));  // after the 310 read
  EXPECT_EQ(SignalSlot(3).duration, -1);
  w->adlc7d();
  EXPECT_EQ(line->WritesTo(1660).size(), 1u);
}

TEST_F(OutputsTest, Register310WrittenUntilReadThenMirrored) {
  Plc310Status = -9;
  line->regs[310] = 4;  // what the PLC reports after the write is its own business
  // The register map would store the written 1 and read it back. Answering 4 instead proves that
  // the status comes from the read and not from the value written.
  line->responder = [&](const Request& r) -> std::optional<std::string> {
    if (r.command == "51") return ReplyFor("51", {r.reg == 310 ? 4 : 0});
    return ReplyFor("61", {});
  };
  w->adlc7d();
  EXPECT_EQ(line->WritesTo(310), (std::vector<int32_t>{1}));
  EXPECT_EQ(Plc310Status, 4);
  w->adlc7d();
  EXPECT_EQ(line->WritesTo(310).size(), 1u);
  // A failed read puts the missing-item value there, and no write follows.
  Plc310Status = -9;
  line->responder = [](const Request& r) -> std::optional<std::string> {
    if (r.command == "51") return std::nullopt;
    return ReplyFor("61", {});
  };
  w->adlc7d();
  EXPECT_EQ(Plc310Status, kMissingItem);
  Advance(1);
  w->adlc7d();
  // One write belongs to the first half and one to the run just before. The missing-item value
  // differs from -9, so it does not ask for another write.
  EXPECT_EQ(line->WritesTo(310).size(), 2u);
}

// Here 0 is a real value to send, not an empty request, and the second run must not repeat it.
TEST_F(OutputsTest, Registers300And302OnlyOnce) {
  w->Register300Request = 0;
  w->Register302Request = 0;
  w->adlc7d();
  w->adlc7d();
  EXPECT_EQ(line->WritesTo(300), (std::vector<int32_t>{0}));
  EXPECT_EQ(line->WritesTo(302), (std::vector<int32_t>{0}));
}

TEST_F(OutputsTest, SpecialCodeMirrorsRegister1000) {
  struct Case {
    int16_t before;
    int32_t reg1000;
    int16_t after;
    bool read;
  } cases[] = {{-9999, 1, -9999, true}, {-9999, 0, -8888, true}, {-8888, 1, -9999, true},
               {-8888, 5, -8888, true}, {0, 1, 0, false},        {7, 1, 7, false}};
  for (const auto& c : cases) {
    line->log.clear();
    line->regs[1000] = c.reg1000;
    PlcSpecialCode = c.before;
    w->adlc7d();
    EXPECT_EQ(PlcSpecialCode, c.after);
    EXPECT_EQ(line->ReadsOf(1000), c.read ? 1 : 0);
  }
}

TEST_F(OutputsTest, StopInputWatch) {
  line->regs[1646] = 1;
  w->adlc7d();  // not watched
  EXPECT_EQ(MachineHalt, 0);
  EXPECT_EQ(line->ReadsOf(1646), 0);
  w->StopWatchSetting = 999;
  line->regs[1646] = 0;
  w->adlc7d();
  EXPECT_EQ(MachineHalt, 0);
  line->regs[1646] = 1;
  w->adlc7d();
  EXPECT_EQ(MachineHalt, 1);
  line->regs[1646] = 0;
  w->adlc7d();
  EXPECT_EQ(MachineHalt, 1);  // stays: only a restart clears it
  // Four runs make two reads: the first run is not watching yet, and the last no longer asks
  // because the halt is already set.
  EXPECT_EQ(line->ReadsOf(1646), 2);
}

// A lost reply must not pass for a pressed stop, or every line fault would halt the machine until
// a restart.
TEST_F(OutputsTest, SilentStopInputNeverHalts) {
  w->StopWatchSetting = 999;
  line->responder = [](const Request&) { return std::nullopt; };
  w->adlc7d();
  EXPECT_EQ(MachineHalt, 0);
}

TEST_F(OutputsTest, StirrerSettings) {
  // An element of 0 or more is sent once and then set to -1. Elements 22 and 23 are scaled by 10
  // (12 gives 120), 28 by 100 (70 gives 7000), while 26 and 27 go out unchanged.
  StirTable[1] = 0;
  StirTable[3] = 7;
  StirTable[22] = 12;
  StirTable[23] = 3;
  StirTable[26] = 1500;
  StirTable[27] = 3000;
  StirTable[28] = 70;
  w->adlc7d();
  EXPECT_EQ(line->WritesTo(1604), (std::vector<int32_t>{0}));
  EXPECT_TRUE(line->WritesTo(1606).empty());
  EXPECT_EQ(line->WritesTo(1608), (std::vector<int32_t>{7}));
  EXPECT_EQ(line->WritesTo(7000), (std::vector<int32_t>{120}));
  EXPECT_EQ(line->WritesTo(7002), (std::vector<int32_t>{30}));
  EXPECT_EQ(line->WritesTo(7004), (std::vector<int32_t>{1500}));
  EXPECT_EQ(line->WritesTo(7006), (std::vector<int32_t>{3000}));
  EXPECT_EQ(line->WritesTo(7008), (std::vector<int32_t>{7000}));
  EXPECT_EQ(StirTable[22], -1);
  EXPECT_EQ(StirTable[26], -1);
  EXPECT_EQ(StirTable[1], -1);
}

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class FastStirTest : public OutputsTest {};

TEST_F(FastStirTest, EndsAfterItsMinutesAcrossMidnight) {
  time_.clock().SetStart({2026, 1, 5, 23, 59, 0, 0});
  // Element 0 holds the minutes and element 3 the start stamp, so the end is due after 2 * 60 =
  // 120 s. Unlike a timed output, this one needs a write of 0 to stop it.
  FastStirTimer[0] = 2;
  FastStirTimer[3] = TimeOfDay();
  StirTable[21] = 1;
  w->adlc7d();
  EXPECT_EQ(line->WritesTo(1602), (std::vector<int32_t>{1}));
  Advance(119.5);  // 00:00:59.5
  w->adlc7d();
  EXPECT_EQ(line->WritesTo(1602).size(), 1u);
  EXPECT_GT(FastStirTimer[3], 0);
  // The clock now reads less than the start stamp of 86340 s, so the elapsed time has to wrap:
  // 86400 - 86340 + 60.5 = 120.5 s, just past the limit.
  Advance(1.0);  // 00:01:00.5
  w->adlc7d();
  EXPECT_EQ(line->WritesTo(1602), (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(FastStirTimer[3], 0);
}

}  // namespace
}  // namespace dp::plc::test
