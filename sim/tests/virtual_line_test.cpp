// The simulated line of the virtual clock, reached the way the PLC window
// reaches it (the installed serial port factory): which port opens, the
// pace of both directions, and the machine's own changes between requests
// (worked out when it is asked, never run ahead to by a yield).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "plc/serial_port.h"
#include "sim/machine_control.h"
#include "sim/tests/sim_fixture.h"

namespace dp::sim {
namespace {

using test::Transact;

constexpr double kChar = 10.0 / 19200;

class VirtualLine : public test::VirtualTimeTest {
 protected:
  void SetUp() override {
    VirtualTimeTest::SetUp();
    machine = CreateVirtualMachine();
    port = plc::CreateSerialPort();
  }
  void TearDown() override {
    port.reset();
    machine.reset();
    VirtualTimeTest::TearDown();
  }
  void Do(std::vector<std::string> words) {
    std::string error;
    ASSERT_TRUE(machine->Command(words, error)) << error;
  }
  nlohmann::json State() const { return nlohmann::json::parse(machine->StateJson()); }

  std::unique_ptr<MachineControl> machine;
  std::unique_ptr<plc::SerialPort> port;
};

TEST_F(VirtualLine, OnlyTheConfiguredPortOpens) {
  for (int k : {20, 2}) EXPECT_FALSE(test::OpenPort(*port, k)) << k;
  EXPECT_FALSE(port->PortOpen());
  EXPECT_TRUE(test::OpenPort(*port, 1));
  EXPECT_TRUE(port->PortOpen());
  auto second = plc::CreateSerialPort();
  EXPECT_FALSE(test::OpenPort(*second, 1));
  EXPECT_NE(second->LastError().find("in use"), std::string::npos);
  port->SetPortOpen(false);

  Do({"port", "3"});
  EXPECT_FALSE(test::OpenPort(*port, 1));
  EXPECT_TRUE(test::OpenPort(*port, 3));
  port->SetPortOpen(false);
  Do({"port", "none"});
  for (int k = 1; k <= 20; ++k) EXPECT_FALSE(test::OpenPort(*port, k)) << k;
}

TEST_F(VirtualLine, ATwelveItemReadTakesItsCharactersTimeBothWays) {
  ASSERT_TRUE(test::OpenPort(*port, 1));
  const double sent = Now();
  ASSERT_TRUE(port->Output(test::kReadWeights));  // 14 characters
  const double requestEnd = sent + 14 * kChar;
  // The characters arrive one by one.
  std::vector<double> arrivals;
  int seen = 0;
  while (seen < 106) {
    port->WaitForInput(seen + 1, sent + 0.35);
    int n = port->InBufferCount();
    if (n <= seen) break;
    EXPECT_EQ(n, seen + 1);
    seen = n;
    arrivals.push_back(Now());
  }
  ASSERT_EQ(seen, 106);
  EXPECT_NEAR(arrivals.front() - requestEnd, kChar, 1e-9);
  EXPECT_NEAR(arrivals.back() - requestEnd, 106 * kChar, 1e-9);  // about 55 ms
  EXPECT_NEAR(arrivals.back() - sent, 0.0552 + 0.0073, 0.0002);
  bool ok = false;
  std::string reply = port->Input(ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(reply.substr(0, 7), test::STX + "005100");
  EXPECT_EQ(port->InBufferCount(), 0);
}

TEST_F(VirtualLine, WritesReachTheMachine) {
  ASSERT_TRUE(test::OpenPort(*port, 1));
  EXPECT_EQ(Transact(*port, test::kWrite310, 10), test::STX + "006100" + test::ETX + "2A");
  EXPECT_EQ(machine->LastWrite(310), 1);
  EXPECT_EQ(machine->WriteCount(310), 1);
  EXPECT_FALSE(machine->LastWrite(312));
}

TEST_F(VirtualLine, BackToBackRequestsQueueOnTheLine) {
  ASSERT_TRUE(test::OpenPort(*port, 1));
  const double sent = Now();
  port->Output(test::kWrite310);
  port->Output(test::kWrite310);
  port->WaitForInput(20, sent + 1);
  EXPECT_EQ(port->InBufferCount(), 20);
  // The second request followed the first on the line; the second reply
  // follows the first.
  EXPECT_NEAR(Now() - sent, (22 + 22 + 10) * kChar, 1e-9);
  EXPECT_EQ(machine->WriteCount(310), 2);
}

TEST_F(VirtualLine, OtherLineSettingsAreNotUnderstood) {
  ASSERT_TRUE(port->SetCommPort(1));
  ASSERT_TRUE(port->SetSettings("9600,N,8,1"));
  ASSERT_TRUE(port->SetPortOpen(true));
  EXPECT_EQ(Transact(*port, test::kWrite310, 10), "");
  EXPECT_EQ(machine->WriteCount(310), 0);
  EXPECT_FALSE(port->SetSettings("fast"));
}

TEST_F(VirtualLine, ValvesRunOnTheLoopWithoutAnyRequest) {
  Do({"place", "vessel", "200"});
  ASSERT_TRUE(test::OpenPort(*port, 1));
  Transact(*port, RequestFrame("61", 522, 1, {200}), 10);  // valve 12 for 2 s
  ui::EventLoop::Get().RunFor(5);
  EXPECT_NEAR(State()["vessel"]["water"].get<double>(), 19.5 + 0.2, 1e-6);
  EXPECT_EQ(State()["outputs"]["12"]["on"], false);
}

TEST_F(VirtualLine, AYieldDoesNotRunAheadToTheMachinesOwnChanges) {
  Do({"place", "vessel", "200"});
  Do({"load", "6", "50"});  // balance 6 settles over the next 0.5 s
  ASSERT_TRUE(test::OpenPort(*port, 1));
  Transact(*port, RequestFrame("61", 522, 1, {500}), 10);  // valve 12 for 5 s
  // Nothing is due on the line: a yield lets only a moment pass, not the
  // time until the settling ends or the valve closes.
  const double before = Now();
  ui::EventLoop::Get().DoEvents();
  EXPECT_LT(Now() - before, 0.01);
  EXPECT_EQ(State()["outputs"]["12"]["on"], true);
  ui::EventLoop::Get().RunFor(6);
  EXPECT_NEAR(State()["vessel"]["water"].get<double>(), 49.5 + 0.2, 1e-6);
}

TEST_F(VirtualLine, APortOfAGoneMachineFails) {
  ASSERT_TRUE(test::OpenPort(*port, 1));
  machine.reset();
  EXPECT_FALSE(port->Output(test::kWrite310));
  EXPECT_EQ(port->InBufferCount(), -1);
  EXPECT_NE(port->LastError().find("gone"), std::string::npos);
}

}  // namespace
}  // namespace dp::sim
