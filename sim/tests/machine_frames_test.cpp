// How the controller answers frames: the reply's layout and length, silence
// for frames it must not answer, refusals, the registers it keeps and the
// weight block as the PC decodes it.
#include <gtest/gtest.h>

#include "sim/frame_text.h"
#include "sim/machine.h"
#include "sim/tests/sim_fixture.h"

namespace dp::sim {
namespace {

using test::ETX;
using test::STX;

using MachineFrames = test::MachineTest;

TEST_F(MachineFrames, ReadOfNItemsReplies10Plus8NCharacters) {
  for (int n : {1, 3, 12, 15, 18, 63}) {
    auto r = Send(RequestFrame("51", 176, n));
    ASSERT_TRUE(r) << n;
    EXPECT_EQ(r->size(), static_cast<size_t>(10 + 8 * n)) << n;
    EXPECT_EQ(r->substr(0, 7), STX + "005100");
    std::string body;
    EXPECT_EQ(SplitFrame(*r, body), FrameCheck::Ok);
  }
}

TEST_F(MachineFrames, WriteReplies10Characters) {
  auto r = Send(test::kWrite310);
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, STX + "006100" + ETX + "2A");
  EXPECT_EQ(m.LastWrite(310), 1);
  EXPECT_EQ(m.WriteCount(310), 1);
  EXPECT_EQ(Read(310, 1), std::vector<int32_t>{1});
}

TEST_F(MachineFrames, FramesThatGetNoReplyChangeNothing) {
  const std::string wrongSum = STX + "00611E6C0401000000" + ETX + "9F";
  const std::string b = "01611E6C0401000000";  // station 01
  const std::string otherStation = STX + b + ETX + SumText(b);
  EXPECT_FALSE(Send(wrongSum));
  EXPECT_FALSE(Send(otherStation));
  EXPECT_FALSE(Send(STX + "0051" + ETX));  // no checksum at all
  EXPECT_EQ(m.WriteCount(310), 0);
  EXPECT_EQ(m.Frames().badChecksum, 1u);
  EXPECT_EQ(m.Frames().otherStation, 1u);
  EXPECT_EQ(m.Frames().answered, 0u);
}

TEST_F(MachineFrames, RefusedRequestsGetAStatusAndNoData) {
  struct Case {
    std::string body;
    const char* status;
  } cases[] = {{"00711D6030", "01"}, {"00515BFE04", "02"}, {"00511D6003", "03"}};
  for (const auto& c : cases) {
    auto r = Send(STX + c.body + ETX + SumText(c.body));
    ASSERT_TRUE(r) << c.body;
    EXPECT_EQ(*r, ReplyFrame(c.body.substr(2, 2), c.status, "")) << c.body;
  }
  EXPECT_EQ(m.Frames().refused, 3u);
}

TEST_F(MachineFrames, SeveralItemsCountAsWritesToEveryItsRegister) {
  Write(1660, {50, 5, 5});
  EXPECT_EQ(m.LastWrite(1660), 50);
  EXPECT_EQ(m.LastWrite(1662), 5);
  EXPECT_EQ(m.LastWrite(1664), 5);
  EXPECT_EQ(m.WriteCount(1662), 1);
  EXPECT_FALSE(m.LastWrite(1661));
  Write(1662, {7});
  EXPECT_EQ(m.WriteCount(1662), 2);
  EXPECT_EQ(Read(1660, 3), (std::vector<int32_t>{50, 7, 5}));
  // Word registers: the item at 1661 is the high word of 1660 and the low word of 1662.
  EXPECT_EQ(Read(1661, 1), std::vector<int32_t>{7 << 16});
}

TEST_F(MachineFrames, WeightBlockAsThePcDecodesIt) {
  Do({"load", "5", "1500"});
  Do({"load", "6", "123.456"});
  t += 1;  // settled
  auto items = Read(176, 12);
  ASSERT_EQ(items.size(), 12u);
  EXPECT_EQ(items[0], 123456);  // balance 6 in 0.001 g
  EXPECT_EQ(items[1], '+');
  EXPECT_EQ(items[2], 150000);  // balance 5 in 0.01 g
  EXPECT_EQ(items[3], '+');
  for (int i = 4; i < 12; ++i) EXPECT_EQ(items[static_cast<size_t>(i)], 0);

  // Zeroed with the load, then lifted: a negative reading.
  Write(602, {5});  // zero key of balance 6, 0.5 s
  t += 0.6;
  Do({"load", "6", "0"});
  t += 1;
  items = Read(176, 4);
  EXPECT_EQ(items[0], 123456);
  EXPECT_EQ(items[1], '-');

  // More than the balance can carry.
  Do({"load", "5", "3000.10"});
  t += 1;
  EXPECT_EQ(Read(176, 4)[3], 'O');
}

TEST_F(MachineFrames, RegistersSetByHandStandUntilTheProgramWrites) {
  Do({"register", "1000", "1"});
  EXPECT_EQ(Read(1000, 1), std::vector<int32_t>{1});
  Do({"load", "5", "10"});
  Do({"register", "182", "0"});  // balance 5's sign item
  t += 1;
  EXPECT_EQ(Read(176, 4)[3], 0);
  Do({"register", "182", "auto"});
  EXPECT_EQ(Read(176, 4)[3], '+');
  Do({"register", "310", "7"});
  EXPECT_EQ(Read(310, 1), std::vector<int32_t>{7});
  Write(310, {1});
  EXPECT_EQ(Read(310, 1), std::vector<int32_t>{1});
  EXPECT_EQ(m.WriteCount(310), 1);  // setting by hand is not a write of the program
}

TEST_F(MachineFrames, InputsTheMachineReports) {
  EXPECT_EQ(Read(1646, 1), std::vector<int32_t>{0});
  Do({"stop", "on"});
  EXPECT_EQ(Read(1646, 1), std::vector<int32_t>{1});
  Do({"axis", "2", "state", "7"});
  Do({"axis", "5", "running", "1"});
  Do({"axis", "6", "position", "-1234"});
  auto axes = Read(208, 18);
  ASSERT_EQ(axes.size(), 18u);
  EXPECT_EQ(axes[4], 7);       // item 3a - 1 of axis 2
  EXPECT_EQ(axes[12], 1);      // item 3a - 2 of axis 5
  EXPECT_EQ(axes[17], -1234);  // item 3a of axis 6
}

TEST_F(MachineFrames, TimedOutputRegisterCountsDown) {
  Write(522, {25000});  // output 12 for 250 s (hundredths)
  t += 100;
  EXPECT_EQ(Read(522, 1), std::vector<int32_t>{15000});
  Write(500, {1500});  // output 1 for 1.5 s (thousandths)
  t += 1.0;
  EXPECT_EQ(Read(500, 1), std::vector<int32_t>{500});
  Write(522, {0});  // stop now
  EXPECT_EQ(Read(522, 1), std::vector<int32_t>{0});
}

}  // namespace
}  // namespace dp::sim
