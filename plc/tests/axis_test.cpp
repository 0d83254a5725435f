// adlc7a and to5555as: the axis report into AxisTable and the idle write of
// register 1600.
#include <vector>

#include "plc/table_slots.h"
#include "plc/tests/plc_fixture.h"

namespace dp::plc::test {
namespace {

class AxisTest : public PlcTest {
 protected:
  // Axis a reports running, state and position.
  void Report(int a, int32_t running, int32_t state, int32_t position) {
    line->regs[208 + 2 * (3 * a - 3)] = running;
    line->regs[208 + 2 * (3 * a - 2)] = state;
    line->regs[208 + 2 * (3 * a - 1)] = position;
  }
  // One tick's axis step: the report, then the idle check when it was valid.
  void AxisStep() {
    int16_t flag = 0;
    w->adlc7a(flag);
    lastFlag = flag;
    if (flag == 0) w->to5555as(1);
  }
  int16_t lastFlag = -1;
};

TEST_F(AxisTest, ReportIsStoredAndIdleWriteSent) {
  Report(1, 0, 2, 1500);
  Report(5, 0, 5, 20);
  AxisStep();
  ASSERT_EQ(line->log[0].count, 15);
  EXPECT_EQ(line->log[0].reg, 208);
  EXPECT_EQ(AxisSlot(1).state, 2);
  EXPECT_EQ(AxisSlot(1).position, 1500);
  EXPECT_EQ(AxisSlot(5).state, 5);
  EXPECT_EQ(AxisSlot(5).position, 20);
  EXPECT_EQ(lastFlag, 0);
  EXPECT_EQ(line->WritesTo(1600), (std::vector<int32_t>{0}));
}

TEST_F(AxisTest, RunningAxisFiveBlocksTheIdleWrite) {
  Report(5, 1, 0, 0);
  AxisStep();
  EXPECT_EQ(AxisSlot(5).running, 1);
  EXPECT_TRUE(line->WritesTo(1600).empty());
}

TEST_F(AxisTest, InvalidStateFlagsTheReportButIsStored) {
  Report(2, 0, 7, 33);
  AxisStep();
  EXPECT_EQ(lastFlag, 1);
  EXPECT_EQ(AxisSlot(2).state, 7);
  EXPECT_EQ(AxisSlot(2).position, 33);
  EXPECT_TRUE(line->WritesTo(1600).empty());
}

TEST_F(AxisTest, InvalidRunningFlagSkipsTheAxis) {
  AxisSlot(2).running = 1;
  AxisSlot(2).state = 4;
  Report(2, 2, 9, 77);
  AxisStep();
  EXPECT_EQ(AxisSlot(2).running, 1);
  EXPECT_EQ(AxisSlot(2).state, 4);
  EXPECT_EQ(lastFlag, 0);  // a skipped axis does not flag the report
}

TEST_F(AxisTest, NoReplyStoresNothingButTheIdleCheckRunsOnOldValues) {
  AxisSlot(1).position = 1234;
  line->responder = [](const Request& r) -> std::optional<std::string> {
    if (r.command == "51") return std::nullopt;
    return ReplyFor("61", {});
  };
  AxisStep();
  EXPECT_EQ(AxisSlot(1).position, 1234);
  EXPECT_EQ(lastFlag, 0);
  EXPECT_EQ(line->WritesTo(1600), (std::vector<int32_t>{0}));
}

TEST_F(AxisTest, SixAxesReadEighteenItemsAndAxisSixCounts) {
  AxisCount = 6;
  Report(6, 1, 0, 0);
  AxisStep();
  EXPECT_EQ(line->log[0].count, 18);
  EXPECT_EQ(AxisSlot(6).running, 1);
  EXPECT_TRUE(line->WritesTo(1600).empty());
  // With five axes the slots of axis 6 stay as they are and pass.
  AxisSlot(6).running = 0;
  AxisCount = 5;
  AxisStep();
  EXPECT_EQ(line->WritesTo(1600).size(), 1u);
}

TEST_F(AxisTest, AxisCountWithoutAReportSizeReadsNothing) {
  AxisCount = 9;
  AxisStep();
  EXPECT_TRUE(line->log.empty());
  EXPECT_EQ(lastFlag, 1);
}

}  // namespace
}  // namespace dp::plc::test
