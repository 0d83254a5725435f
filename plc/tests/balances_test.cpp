// get888: weight block decoding, read errors, the stability ring, and the
// one-shot key requests.
#include <vector>

#include "core/clock.h"
#include "plc/frame.h"
#include "plc/tests/plc_fixture.h"
#include "store/table_slots.h"

namespace dp::plc::test {
namespace {

class BalancesTest : public PlcTest {
 protected:
  BalancesTest() {
    BalanceSlot(5).interval = 0.5f;    // balance 5: sample interval
    BalanceSlot(5).tolerance = 0.05f;  //            tolerance
    BalanceSlot(6).interval = 0.5f;
    BalanceSlot(6).tolerance = 0.005f;
  }
  // Sets balance 5 to grams and runs the job one sample interval later.
  void Sample5(int32_t hundredths) {
    Advance(0.6);
    SetWeights(0, 43, hundredths, 43);
    ASSERT_TRUE(w->get888());
  }
};

TEST_F(BalancesTest, WeightBlockDecoding) {
  struct Case {
    int32_t mag6, sign6, mag5, sign5;
    bool read6, read5;
    float w6, w5;
  } cases[] = {
      {123456, 45, 150000, 43, true, true, -123.456f, 1500.0f},
      {1, 43, 1, 45, true, true, 0.001f, -0.01f},
      {5000, 0, 250, 43, false, true, 0, 2.5f},
      {5000, 43, 250, 44, true, false, 5.0f, 0},
      {0, kMissingItem, 0, kMissingItem, false, false, 0, 0},
  };
  for (const auto& c : cases) {
    BalanceSlot(6).latest = 777;
    BalanceSlot(5).latest = 888;
    BalanceReadErrors[5] = BalanceReadErrors[6] = 0;
    SetWeights(c.mag6, c.sign6, c.mag5, c.sign5);
    w->get888();
    EXPECT_FLOAT_EQ(BalanceSlot(6).latest, c.read6 ? c.w6 : 777) << c.mag6;
    EXPECT_FLOAT_EQ(BalanceSlot(5).latest, c.read5 ? c.w5 : 888) << c.mag5;
    EXPECT_EQ(BalanceReadErrors[6], c.read6 ? 0 : 1);
    EXPECT_EQ(BalanceReadErrors[5], c.read5 ? 0 : 1);
  }
}

TEST_F(BalancesTest, ReadErrorsAreClearedAfterAMinuteOfReadableWeights) {
  // Each step: seconds of readable weights (a block every half second and
  // what its transactions take), then one unreadable block or none; the
  // count of balance 5 after the step.
  struct Step {
    int readableSeconds;
    bool thenUnreadable;
    int32_t errors;
  };
  const Step steps[] = {
      {0, true, 1},                    // the first error
      {1, true, 2},   {59, false, 2},  // 59 s sound: still shown
      {0, true, 3},                    // a new error starts the minute again
      {30, false, 3}, {31, false, 0},  // 60 s sound since the last error: cleared
      {5, false, 0},  {0, true, 1},    // counted afresh
  };
  for (const Step& s : steps) {
    const float start = TimeOfDay();
    while (SecondsSince(TimeOfDay(), start) < static_cast<float>(s.readableSeconds)) {
      Advance(0.5);
      SetWeights(0, 43, 100, 43);
      w->get888();
    }
    if (s.thenUnreadable) {
      Advance(1);
      SetWeights(0, 43, 100, 0);
      w->get888();
    }
    EXPECT_EQ(BalanceReadErrors[5], s.errors)
        << s.readableSeconds << (s.thenUnreadable ? " then an error" : "");
  }
  EXPECT_EQ(BalanceReadErrors[6], 0);
}

TEST_F(BalancesTest, UnreadableReadingLeavesEveryElementAsItWas) {
  const BalanceFields bal = BalanceSlot(6);
  float* const fields[] = {&bal.sample1,      &bal.sample2,   &bal.sample3,  &bal.coefficient,
                           &bal.tolerance,    &bal.sampledAt, &bal.interval, &bal.state,
                           &bal.ringPosition, &bal.latest};
  for (int k = 0; k < 10; ++k) *fields[k] = static_cast<float>(51 + k);
  SetWeights(100, 0, 100, 43);
  Advance(5);
  w->get888();
  for (int k = 0; k < 10; ++k) EXPECT_EQ(*fields[k], static_cast<float>(51 + k)) << k;
}

TEST_F(BalancesTest, StabilityRingFollowsTheSamples) {
  Sample5(10000);
  Sample5(10002);
  Sample5(10010);
  EXPECT_EQ(BalanceSlot(5).state, 12);  // 100.10 - 100.00 = 0.10 > 0.05
  Sample5(10009);
  Sample5(10010);
  EXPECT_FLOAT_EQ(BalanceSlot(5).sample1, 100.09f);
  EXPECT_FLOAT_EQ(BalanceSlot(5).sample2, 100.10f);
  EXPECT_FLOAT_EQ(BalanceSlot(5).sample3, 100.10f);
  EXPECT_EQ(BalanceSlot(5).ringPosition, 2);
  EXPECT_EQ(BalanceSlot(5).state, 3);
}

TEST_F(BalancesTest, LatestWeightEveryTickStateOnlyAtSampleTimes) {
  Sample5(10000);
  Sample5(10000);
  Sample5(10000);
  ASSERT_EQ(BalanceSlot(5).state, 3);
  const float stamp = BalanceSlot(5).sampledAt;
  Advance(0.1);
  SetWeights(0, 43, 20000, 43);
  w->get888();
  EXPECT_FLOAT_EQ(BalanceSlot(5).latest, 200.0f);
  EXPECT_EQ(BalanceSlot(5).state, 3);  // not sampled yet
  EXPECT_EQ(BalanceSlot(5).sampledAt, stamp);
  Advance(0.5);
  w->get888();
  EXPECT_EQ(BalanceSlot(5).state, 12);
}

TEST_F(BalancesTest, ResetReadingsNeedsThreeAgreeingSamples) {
  Sample5(5000);
  Sample5(5000);
  Sample5(5000);
  ASSERT_EQ(BalanceSlot(5).state, 3);
  ResetBalanceReadings(5);
  Sample5(5000);
  EXPECT_EQ(BalanceSlot(5).state, 12);
  Sample5(5000);
  EXPECT_EQ(BalanceSlot(5).state, 12);
  Sample5(5000);
  EXPECT_EQ(BalanceSlot(5).state, 3);
}

TEST_F(BalancesTest, OnlyThePolledRangeIsUpdated) {
  BalancePollRange[0] = 6;
  BalancePollRange[1] = 6;
  SetWeights(1000, 43, 1000, 43);
  w->get888();
  EXPECT_EQ(BalanceSlot(5).latest, 0);
  EXPECT_FLOAT_EQ(BalanceSlot(6).latest, 1.0f);
  BalancePollRange[0] = 0;  // (before the main window set it)
  BalancePollRange[1] = 0;
  SetWeights(2000, 43, 2000, 43);
  w->get888();
  EXPECT_FLOAT_EQ(BalanceSlot(6).latest, 1.0f);
}

TEST_F(BalancesTest, KeyRequestsAreSentOnceInTenths) {
  BalanceZeroRequest[5] = 0.5f;
  BalanceCalRequest[5] = 4;
  // Element 0 names the balance whose requests are to be sent. Its times go out in tenths of a
  // second: 0.5 becomes 5 and 4 becomes 40.
  BalanceZeroRequest[0] = 5;
  w->get888();
  EXPECT_EQ(line->WritesTo(600), (std::vector<int32_t>{5}));
  EXPECT_EQ(line->WritesTo(588), (std::vector<int32_t>{40}));
  EXPECT_EQ(BalanceZeroRequest[0], 0);
  EXPECT_EQ(BalanceZeroRequest[5], 0);
  EXPECT_EQ(BalanceCalRequest[5], 0);
  // The zero key comes first, both before the weight block.
  ASSERT_GE(line->log.size(), 3u);
  EXPECT_EQ(line->log[0].reg, 600);
  EXPECT_EQ(line->log[1].reg, 588);
  EXPECT_EQ(line->log[2].reg, 176);
  // The requests were cleared by the first run, so this one must not press the key again.
  w->get888();
  EXPECT_EQ(line->WritesTo(600).size(), 1u);

  BalanceZeroRequest[6] = 0.5f;  // balance 6: zero key only
  BalanceZeroRequest[0] = 6;
  w->get888();
  EXPECT_EQ(line->WritesTo(602), (std::vector<int32_t>{5}));
  EXPECT_TRUE(line->WritesTo(590).empty());
}

TEST_F(BalancesTest, PendingBalanceWithoutRequestsOnlyClears) {
  BalanceZeroRequest[0] = 5;
  w->get888();
  // The single transfer is the weight block; a key time of 0 causes no write.
  ASSERT_EQ(line->log.size(), 1u);
  EXPECT_EQ(line->log[0].reg, 176);
  EXPECT_EQ(BalanceZeroRequest[0], 0);
}

TEST_F(BalancesTest, KeyRequestForNoSuchBalanceIsDropped) {
  // 7 is above the highest balance, 0.4 comes to 0 as a whole number, and 1e9 lies far outside the
  // table. The run returns false before any transfer, even the weight block.
  for (float b : {7.0f, 0.4f, 1e9f}) {
    BalanceZeroRequest[0] = b;
    EXPECT_FALSE(w->get888());
    EXPECT_EQ(BalanceZeroRequest[0], 0);
  }
  EXPECT_TRUE(line->log.empty());
  // A key time beyond the register's range is not sent either.
  BalanceZeroRequest[5] = 3e9f;
  BalanceZeroRequest[0] = 5;
  EXPECT_FALSE(w->get888());
  EXPECT_TRUE(line->log.empty());
  EXPECT_EQ(BalanceZeroRequest[5], 0);
  // The refused request was dropped, so the next run works normally again.
  EXPECT_TRUE(w->get888());
}

}  // namespace
}  // namespace dp::plc::test

namespace dp::plc::test {
namespace {

// A settled balance books the mean of its readings since it settled: a
// noisy reading does not stand for the weight, a weight that moves starts
// the mean afresh, and an unsettled balance gives its latest reading.
TEST_F(BalancesTest, ASettledWeightIsTheMeanOfItsReadingsSinceItSettled) {
  for (int32_t v : {10000, 10000, 10000}) Sample5(v);  // 100.00 g, settled
  ASSERT_NE(BalanceSlot(5).state, 12);
  for (int32_t v : {10002, 9998, 10003, 9997, 10001, 9999}) Sample5(v);
  EXPECT_NEAR(SettledWeight(5), 100.0, 0.002);
  EXPECT_NE(BalanceSlot(5).latest, SettledWeight(5));  // the latest reading is 99.99
  // The load changes: the mean starts again once the balance settles anew.
  for (int32_t v : {12000, 12000, 12000, 12002, 11998}) Sample5(v);
  EXPECT_NEAR(SettledWeight(5), 120.0, 0.002);
  EXPECT_GT(SettledReadings(5), 0);
  ResetBalanceReadings(5);
  EXPECT_EQ(SettledWeight(5), BalanceSlot(5).latest);
  EXPECT_EQ(SettledReadings(5), 0);
}

}  // namespace
}  // namespace dp::plc::test
