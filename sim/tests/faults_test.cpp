// Every fault as the PC sees it through the simulated line, and the line
// working again once the fault ends.
#include <gtest/gtest.h>

#include "plc/serial_port.h"
#include "sim/faults.h"
#include "sim/machine_control.h"
#include "sim/tests/sim_fixture.h"

namespace dp::sim {
namespace {

using test::ETX;
using test::STX;
using test::Transact;

// Checks the faults at two levels. The fixture's tests set a fault by machine command and exchange
// frames over a simulated serial port in virtual time, so durations can be compared to a
// nanosecond. The FaultPlan tests call ParseFault() and PlanReply() directly and compare the
// planned text, delay and noise. Several tests take a good reply first, or clear the fault at the
// end, to show that the fault alone made the difference.
constexpr double kChar = 10.0 / 19200;
// Six digit characters sum to 295, and ETX adds 3: 298 = 0x12A, of which the low byte is sent.
const std::string kWriteReply = STX + "006100" + ETX + "2A";

class Faults : public test::VirtualTimeTest {
 protected:
  void SetUp() override {
    VirtualTimeTest::SetUp();
    machine = CreateVirtualMachine();
    port = plc::CreateSerialPort();
    ASSERT_TRUE(test::OpenPort(*port, 1));
  }
  void TearDown() override {
    // Torn down in the reverse order of SetUp(): the port goes before the machine it talks to, and
    // virtual time last.
    port.reset();
    machine.reset();
    VirtualTimeTest::TearDown();
  }
  // A failed ASSERT leaves only this helper, so the test itself goes on after a refused command.
  void Do(std::vector<std::string> words) {
    std::string error;
    ASSERT_TRUE(machine->Command(words, error)) << error;
  }
  // 106 characters: STX, four of address and command, two of status, 12 items of 8, ETX and two of
  // checksum.
  std::string ReadWeights() { return Transact(*port, test::kReadWeights, 106); }

  std::unique_ptr<MachineControl> machine;
  std::unique_ptr<plc::SerialPort> port;
};

TEST_F(Faults, SilentMachineNeitherAnswersNorActs) {
  Do({"fault", "silent"});
  const double t0 = Now();
  EXPECT_EQ(Transact(*port, test::kWrite310, 10), "");
  // With no answer, Transact() gives up after 0.35 s of virtual time.
  EXPECT_NEAR(Now() - t0, 0.35, 1e-9);
  EXPECT_EQ(machine->WriteCount(310), 0);
  Do({"fault", "none"});
  EXPECT_EQ(Transact(*port, test::kWrite310, 10), kWriteReply);
  EXPECT_EQ(machine->WriteCount(310), 1);
}

TEST_F(Faults, LateReplyArrivesAfterTheWaitAndLeadsTheNext) {
  Do({"fault", "late", "100"});
  double t0 = Now();
  EXPECT_EQ(Transact(*port, test::kWrite310, 10), kWriteReply);
  // 22 request and 10 reply characters take 16.7 ms on the line; with the 100 ms fault that makes
  // about 0.117 s.
  EXPECT_NEAR(Now() - t0, (22 + 10) * kChar + 0.1, 1e-9);

  // 400 ms outlasts the 0.35 s wait, so the exchange ends empty and its reply arrives during the
  // Pass() below.
  Do({"fault", "late", "400"});
  EXPECT_EQ(Transact(*port, test::kWrite310, 10), "");
  Pass(0.5);
  Do({"fault", "none"});
  // The late reply waited in the buffer and comes first.
  EXPECT_EQ(Transact(*port, test::kWrite310, 20), kWriteReply + kWriteReply);
}

TEST_F(Faults, ShortReplyStopsAfterNCharacters) {
  Do({"fault", "short", "40"});
  std::string r = ReadWeights();
  EXPECT_EQ(r.size(), 40u);
  EXPECT_EQ(r.substr(0, 7), STX + "005100");
}

TEST_F(Faults, CorruptedCharacterAndWrongChecksum) {
  Do({"load", "5", "1500"});
  Pass(1);
  const std::string good = ReadWeights();
  ASSERT_EQ(good.size(), 106u);
  std::string body;
  ASSERT_EQ(SplitFrame(good, body), FrameCheck::Ok);

  Do({"fault", "corrupt"});
  std::string bad = ReadWeights();
  ASSERT_EQ(bad.size(), 106u);
  int differ = 0;
  for (size_t i = 0; i < bad.size(); ++i) differ += bad[i] != good[i];
  EXPECT_EQ(differ, 1);
  // Index 7 is the first data character, after STX, the four echoed characters and the status.
  EXPECT_NE(bad[7], good[7]);  // a data character
  EXPECT_EQ(SplitFrame(bad, body), FrameCheck::BadChecksum);

  Do({"fault", "badsum"});
  bad = ReadWeights();
  // The first 104 characters run up to and including ETX; only the two checksum characters may
  // differ.
  EXPECT_EQ(bad.substr(0, 104), good.substr(0, 104));
  EXPECT_NE(bad.substr(104), good.substr(104));
  EXPECT_EQ(SplitFrame(bad, body), FrameCheck::BadChecksum);

  // A corrupted write reply: the status character changes.
  Do({"fault", "corrupt"});
  // A write reply carries no data, so the two characters after the echo are the status, at index
  // 5.
  std::string w = Transact(*port, test::kWrite310, 10);
  ASSERT_EQ(w.size(), 10u);
  EXPECT_NE(w.substr(5, 2), "00");
}

TEST_F(Faults, CharacterThatIsNoDigitWithAMatchingChecksum) {
  Do({"load", "5", "1500"});
  Pass(1);
  const std::string good = ReadWeights();
  ASSERT_EQ(good.size(), 106u);
  // Data character 17: the first of item 3, balance 5's weight.
  Do({"fault", "nothex", "17"});
  const std::string bad = ReadWeights();
  ASSERT_EQ(bad.size(), 106u);
  std::string body;
  EXPECT_EQ(SplitFrame(bad, body), FrameCheck::Ok);
  // Data character 17 lies at index 7 + 16 = 23. Items take 8 characters, so it opens the third
  // one.
  EXPECT_EQ(bad.substr(0, 23), good.substr(0, 23));
  EXPECT_FALSE(HexValue(bad.substr(23, 1)));
  // The 80 characters up to ETX are unchanged. The checksum is left out because it follows the
  // altered character.
  EXPECT_EQ(bad.substr(24, 80), good.substr(24, 80));
  // A write reply has no data character 17: its status is hit.
  const std::string w = Transact(*port, test::kWrite310, 10);
  EXPECT_EQ(SplitFrame(w, body), FrameCheck::Ok);
  // The status 0 (48) has become p (112), the same shift of 64 as in the data.
  EXPECT_EQ(body, "0061p0");
}

TEST_F(Faults, NoiseFollowsEveryReply) {
  Do({"fault", "noise"});
  EXPECT_EQ(Transact(*port, test::kWrite310, 10), kWriteReply);
  Pass(0.1);
  // Without a count the noise is three characters, left behind because Transact() took just the
  // ten of the reply.
  EXPECT_EQ(port->InBufferCount(), 3);
  Do({"fault", "noise", "5"});
  // 18 characters: the 3 left over, the reply's 10 and 5 of new noise.
  EXPECT_EQ(Transact(*port, test::kWrite310, 18), "%~?" + kWriteReply + "%~?#%");
  Do({"fault", "none"});
  Pass(0.1);
  bool ok = false;
  port->Input(ok);
  EXPECT_EQ(Transact(*port, test::kWrite310, 10), kWriteReply);
}

TEST_F(Faults, VanishedPortFailsUntilItComesBack) {
  Do({"fault", "vanish"});
  EXPECT_FALSE(port->Output(test::kWrite310));
  EXPECT_EQ(port->InBufferCount(), -1);
  // Starts as true so that the check below shows Input() cleared it.
  bool ok = true;
  port->Input(ok);
  EXPECT_FALSE(ok);
  EXPECT_NE(port->LastError().find("vanished"), std::string::npos);
  auto other = plc::CreateSerialPort();
  // With the first port closed, the failed open cannot be blamed on port 1 still being in use.
  port->SetPortOpen(false);
  EXPECT_FALSE(test::OpenPort(*other, 1));
  EXPECT_EQ(machine->WriteCount(310), 0);

  Do({"fault", "none"});
  // The old connection was closed above, so the returned port must be opened again before use.
  ASSERT_TRUE(test::OpenPort(*port, 1));
  EXPECT_EQ(Transact(*port, test::kWrite310, 10), kWriteReply);
}

TEST(FaultPlan, EachFaultChangesOneReply) {
  const std::string reply = ReplyFrame("51", "00", ItemText(1));
  // The plain reply sums to 0x2AA. Corrupt turns the first data digit from 0 to 8 but keeps AA,
  // while BadSum keeps the data and sends AB. Short 99 exceeds the 18 characters and changes
  // nothing. NotHex 9 lies past the 8 data characters, so the status is hit instead, with the same
  // sum as for NotHex 1.
  struct Case {
    Fault fault;
    double delay;
    std::string text, noise;
  } cases[] = {
      {{Fault::Kind::None, 0}, 0, reply, ""},
      {{Fault::Kind::Late, 250}, 0.25, reply, ""},
      {{Fault::Kind::Short, 7}, 0, reply.substr(0, 7), ""},
      {{Fault::Kind::Short, 99}, 0, reply, ""},
      {{Fault::Kind::Corrupt, 0}, 0, STX + "005100" + "81000000" + ETX + "AA", ""},
      {{Fault::Kind::BadSum, 0}, 0, STX + "00510001000000" + ETX + "AB", ""},
      // 682 + 64 = 746 = 0x2EA.
      {{Fault::Kind::NotHex, 1}, 0, STX + "005100p1000000" + ETX + "EA", ""},
      {{Fault::Kind::NotHex, 9}, 0, STX + "0051p001000000" + ETX + "EA", ""},
      {{Fault::Kind::Noise, 2}, 0, reply, "%~"},
  };
  for (const auto& c : cases) {
    Transmission t = PlanReply(c.fault, reply);
    EXPECT_DOUBLE_EQ(t.delay, c.delay) << c.fault.Text();
    EXPECT_EQ(t.text, c.text) << c.fault.Text();
    EXPECT_EQ(t.noise, c.noise) << c.fault.Text();
  }
}

TEST(FaultPlan, NotHexTurnsLettersAndDigitsIntoNeither) {
  // Item 10 is "0A000000": its letter becomes "Q" (65 + 16), the sum
  // 698 = 0x2BA becomes 714 = 0x2CA.
  const Transmission t = PlanReply({Fault::Kind::NotHex, 2}, ReplyFrame("51", "00", ItemText(10)));
  EXPECT_EQ(t.text, STX + "0051000Q000000" + ETX + "CA");
  Fault f;
  std::string error;
  // A missing position means 1. Positions count from 1, which is why 0 is refused below.
  ASSERT_TRUE(ParseFault({"nothex"}, f, error));
  EXPECT_EQ(f.Text(), "nothex 1");
  ASSERT_TRUE(ParseFault({"nothex", "17"}, f, error));
  EXPECT_EQ(f.Text(), "nothex 17");
  EXPECT_FALSE(ParseFault({"nothex", "0"}, f, error));
  EXPECT_NE(error.find("nothex"), std::string::npos);
}

// Every reply carries the noise characters: a count the memory cannot hold is
// refused, the largest one taken is planned whole.
TEST(FaultPlan, NoiseCountsAreBounded) {
  Fault f;
  std::string error;
  // 0 and 4097 lie just outside the range at either end; 2147483647 is the largest 32-bit count.
  for (const char* n : {"0", "4097", "2147483647", "-1"}) {
    EXPECT_FALSE(ParseFault({"noise", n}, f, error)) << n;
    EXPECT_NE(error.find("1 to 4096"), std::string::npos) << error;
  }
  ASSERT_TRUE(ParseFault({"noise", "4096"}, f, error));
  EXPECT_EQ(PlanReply(f, ReplyFrame("51", "00", ItemText(1))).noise.size(), 4096u);
}

}  // namespace
}  // namespace dp::sim
