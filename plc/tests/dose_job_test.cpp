// z9bbb, one decision at a time, on the tables alone: the first pulse, the
// responses to weak, sluggish and empty pulses, the end statuses, and posts
// the job refuses to run.
#include <cmath>

#include "plc/tests/dose_job_fixture.h"

namespace dp::plc::test {
namespace {

TEST_F(DoseJobTest, FirstPulseFromTheFlow) {
  BalanceSlot(5).coefficient = 0.9f;  // the coefficient is not applied to the first pulse
  Post(10);
  Advance(2);
  w->z9bbb(kSlot);
  EXPECT_FLOAT_EQ(Pulse(), 4.25f);  // 10 x 0.85 / 2
  EXPECT_FLOAT_EQ(Job().pulseAmount, 8.5f);
  EXPECT_EQ(Job().pulses, 1);
  EXPECT_EQ(Job().referenceGross, 500);
  EXPECT_EQ(Job().grossAtPulse, 500);
  EXPECT_NEAR(Job().firstPulseAt, TimeOfDay(), 0.002);
  EXPECT_EQ(Job().lastPulseAt, Job().firstPulseAt);
  // The balance counts as unsettled until three new samples agree.
  EXPECT_EQ(BalanceSlot(5).state, 12);
  EXPECT_EQ(BalanceSlot(5).sample1, -999999);
}

TEST_F(DoseJobTest, FirstPulseBoundsAndCaps) {
  // Flow 2 g/s; the first pulse is planned for 85 % of the target.
  struct Case {
    float target, minPulse, pulse;
  } cases[] = {
      {10, 5, 5},          // raised to the slot's shortest useful pulse
      {100, 0, 30},        // 42.5 s capped at 30 s
      {0.2f, 0, 0.085f},   // 0.17 g
      {0.2f, 1, 0.255f},   // raised to 1 s, then capped at 3 x 0.17 / 2
      {0.2f, 0.1f, 0.1f},  // raised to 0.1 s: no cap at or below 0.1 s
  };
  for (const auto& c : cases) {
    w->DoseMinPulse[kSlot] = c.minPulse;
    Post(c.target);
    Advance(2);
    w->z9bbb(kSlot);
    EXPECT_FLOAT_EQ(Pulse(), c.pulse) << c.target << " " << c.minPulse;
    BalanceSlot(5).state = 3;
  }
}

TEST_F(DoseJobTest, FirstDecisionStartsTheSlotsCountsAfresh) {
  // What the previous job of the slot left behind.
  w->DoseWeakCount[kSlot] = 2;
  w->DosePulseAdd[kSlot] = 0.04f;
  Post(10);
  Advance(2);
  w->z9bbb(kSlot);
  EXPECT_EQ(w->DoseWeakCount[kSlot], 0);
  EXPECT_EQ(w->DosePulseAdd[kSlot], 0);
  EXPECT_FLOAT_EQ(Pulse(), 4.25f);
}

// One later decision worked out by hand. The slot is 5 on channel 13 (flow
// 2 g/s, near limit 0.05 g), the reference gross 500 g; the last pulse went
// out 5 s ago, the first `elapsed` s ago (limit 100 s), the balance has
// settled and the valve is closed. Shortest pulse at full response 0.05 s, at
// 40 % response 0.11 s.
struct Later {
  const char* what;
  float target, tol = 0;
  int pulses = 2;                       // Job().pulses
  float planned, seconds;               // Job().pulseAmount, Job().lastPulse: the last pulse
  float usable = 0, usableSeconds = 0;  // Job().lastDelivered, Job().deliveringPulse
  float before, sofar;                  // grams since the reference: then, now
  float coefficient = 1, minPulse = 0, weak = 0;
  float elapsed = 10;
  // What the decision gives.
  float status = -77;     // -77: still running
  float pulse = 0;        // 0: no pulse sent
  float nextPlanned = 0;  // Job().pulseAmount after a pulse
  float minAfter = 0, weakAfter = 0;
};

TEST_F(DoseJobTest, LaterDecisionsWorkedByHand) {
  ValveSlot(13).minPulseFull = 0.05f;
  ValveSlot(13).minPulseWeak = 0.11f;
  const Later cases[] = {
      // Done: the rest r = target - delivered within the tolerance.
      {.what = "r 0.02 within the default 0.025",
       .target = 10,
       .planned = 0.5f,
       .seconds = 0.25f,
       .before = 9.5f,
       .sofar = 9.98f,
       .status = 10},
      {.what = "a tolerance of exactly 0.02 means 0.025",
       .target = 10,
       .tol = 0.02f,
       .planned = 0.5f,
       .seconds = 0.25f,
       .before = 9.5f,
       .sofar = 9.978f,
       .status = 10},
      // r 0.022 > 0.021, p = 0.22 %: on, d = 0.478, f = 0.956; by this
      // pulse: 0.25 x 0.022 / 0.478.
      {.what = "a tolerance of 0.021 is taken as it is",
       .target = 10,
       .tol = 0.021f,
       .planned = 0.5f,
       .seconds = 0.25f,
       .before = 9.5f,
       .sofar = 9.978f,
       .pulse = 0.25f * 0.022f / 0.478f,
       .nextPlanned = 0.022f},
      {.what = "coarse tolerance",
       .target = 100,
       .tol = 20,
       .planned = 50,
       .seconds = 25,
       .before = 30,
       .sofar = 80,
       .status = 10},
      // Weak: planned over 0.8 g, less than a tenth came (f = 0.05).
      {.what = "weak response",
       .target = 20,
       .planned = 5,
       .seconds = 2,
       .before = 0,
       .sofar = 0.25f,
       .pulse = 1.9f,
       .nextPlanned = 19.75f,
       .weakAfter = 1},
      {.what = "weak response, coefficient 0.9",
       .target = 20,
       .planned = 5,
       .seconds = 2,
       .before = 0,
       .sofar = 0.25f,
       .coefficient = 0.9f,
       .pulse = 1.9f * 0.9f,
       .nextPlanned = 19.75f * 0.9f,
       .weakAfter = 1},
      {.what = "third weak response",
       .target = 20,
       .planned = 5,
       .seconds = 2,
       .before = 0,
       .sofar = 0.25f,
       .weak = 2,
       .status = 996,
       .weakAfter = 3},
      // After two weak ones a full response (f = 1) starts the count again:
      // by this pulse, 0.5 x 19 / 1.
      {.what = "full response after weak ones",
       .target = 20,
       .pulses = 3,
       .planned = 1,
       .seconds = 0.5f,
       .before = 0,
       .sofar = 1,
       .weak = 2,
       .pulse = 9.5f,
       .nextPlanned = 19},
      {.what = "full response, coefficient 0.9",
       .target = 20,
       .pulses = 3,
       .planned = 1,
       .seconds = 0.5f,
       .before = 0,
       .sofar = 1,
       .coefficient = 0.9f,
       .pulse = 9.5f * 0.9f,
       .nextPlanned = 19 * 0.9f},
      // Sluggish (f = 0.2, 19.8 g to come): the first sight only starts the
      // 3 s wait.
      {.what = "sluggish response waits",
       .target = 20,
       .planned = 1,
       .seconds = 1,
       .before = 0,
       .sofar = 0.2f},
      // Nothing came (d <= 0.01): the last pulse plus the increment, at most
      // 3 x 0.5 g / 2 = 0.75 s.
      {.what = "nothing came",
       .target = 1,
       .planned = 0.5f,
       .seconds = 0.5f,
       .before = 0.5f,
       .sofar = 0.5f,
       .pulse = 0.505f,
       .nextPlanned = 0.5f},
      {.what = "nothing came, capped at 3 x a / flow",
       .target = 1,
       .planned = 0.5f,
       .seconds = 2,
       .before = 0.5f,
       .sofar = 0.5f,
       .pulse = 0.75f,
       .nextPlanned = 0.5f},
      {.what = "raised to the shortest pulse",
       .target = 1,
       .planned = 0.5f,
       .seconds = 0.05f,
       .before = 0.5f,
       .sofar = 0.5f,
       .minPulse = 0.2f,
       .pulse = 0.2f,
       .nextPlanned = 0.5f,
       .minAfter = 0.2f},
      {.what = "the cap wins over the shortest pulse",
       .target = 1,
       .planned = 0.5f,
       .seconds = 0.5f,
       .before = 0.5f,
       .sofar = 0.5f,
       .minPulse = 1,
       .pulse = 0.75f,
       .nextPlanned = 0.5f,
       .minAfter = 1},
      // Under 0.1 g came (d = 0.0625, f = 0.25, r = 0.4375 <= 2): scaled by
      // the last usable pulse, 0.375 s for 0.5 g: 0.375 x 0.4375 / 0.5.
      {.what = "small response scales by the last usable pulse",
       .target = 1,
       .pulses = 3,
       .planned = 0.25f,
       .seconds = 0.125f,
       .usable = 0.5f,
       .usableSeconds = 0.375f,
       .before = 0.5f,
       .sofar = 0.5625f,
       .pulse = 0.328125f,
       .nextPlanned = 0.4375f},
      // No usable pulse yet: by this one, 0.125 x 0.4375 / 0.0625 = 0.875,
      // capped at 3 x 0.4375 / 2.
      {.what = "small response, no usable pulse yet",
       .target = 1,
       .pulses = 3,
       .planned = 0.25f,
       .seconds = 0.125f,
       .before = 0.5f,
       .sofar = 0.5625f,
       .pulse = 0.65625f,
       .nextPlanned = 0.4375f},
      // After the first pulse the shortest pulse is estimated from the
      // response: f = 1, g = 1: 0.05 s; then (4 - 0.05) x 12 / 8 + 0.05.
      {.what = "shortest pulse after the first",
       .target = 20,
       .pulses = 1,
       .planned = 8,
       .seconds = 4,
       .before = 0,
       .sofar = 8,
       .pulse = 5.975f,
       .nextPlanned = 12,
       .minAfter = 0.05f},
      // Later, only when more than 1.5 g came: d = 2, f = 0.5, g = 1/6:
      // 0.11 - 0.06 / 6 = 0.1 s; then (2 - 0.1) x 18 / 2 + 0.1.
      {.what = "shortest pulse after 2 g",
       .target = 20,
       .pulses = 3,
       .planned = 4,
       .seconds = 2,
       .before = 0,
       .sofar = 2,
       .pulse = 17.2f,
       .nextPlanned = 18,
       .minAfter = 0.1f},
      {.what = "not after exactly 1.5 g",
       .target = 20,
       .pulses = 3,
       .planned = 3,
       .seconds = 1.5f,
       .before = 0,
       .sofar = 1.5f,
       .pulse = 18.5f,
       .nextPlanned = 18.5f},
      // 2 x 99 / 1 = 198 s, 3 x 99 / 2 = 148.5 s: 30 s.
      {.what = "capped at 30 s",
       .target = 100,
       .planned = 1,
       .seconds = 2,
       .before = 0,
       .sofar = 1,
       .pulse = 30,
       .nextPlanned = 99},
      // The limits, before anything else is looked at.
      {.what = "sixteenth pulse",
       .target = 100,
       .pulses = 16,
       .planned = 1,
       .seconds = 2,
       .before = 0,
       .sofar = 1,
       .status = 998},
      {.what = "time limit",
       .target = 100,
       .planned = 1,
       .seconds = 2,
       .before = 0,
       .sofar = 1,
       .elapsed = 101,
       .status = 997},
      {.what = "both limits: the time limit is told",
       .target = 100,
       .pulses = 16,
       .planned = 1,
       .seconds = 2,
       .before = 0,
       .sofar = 1,
       .elapsed = 101,
       .status = 997},
  };
  for (const Later& c : cases) {
    BalanceSlot(5).coefficient = c.coefficient;
    w->DoseMinPulse[kSlot] = c.minPulse;
    w->DoseWeakCount[kSlot] = c.weak;
    w->DoseSlowSince[kSlot] = 0;
    w->DosePulseAdd[kSlot] = 0;
    MidJob(c.target, c.tol, c.pulses, c.planned, c.seconds, 500, 500 + c.before);
    Job().lastDelivered = c.usable;
    Job().deliveringPulse = c.usableSeconds;
    Job().firstPulseAt = TimeOfDay() - c.elapsed;
    Job().lastPulseAt = TimeOfDay() - 5;
    BalanceSlot(5).latest = 500 + c.sofar;
    BalanceSlot(5).state = 3;
    TimedOutputSlot(kChannel).request = 0;
    TimedOutputSlot(kChannel).startedAt = 0;
    w->z9bbb(kSlot);
    EXPECT_EQ(Job().status, c.status) << c.what;
    EXPECT_EQ(Job().request, c.status == -77 ? 1 : 0) << c.what;
    EXPECT_NEAR(Pulse(), c.pulse, 1e-4) << c.what;
    EXPECT_EQ(Job().pulses, c.pulses + (c.pulse > 0 ? 1 : 0)) << c.what;
    if (c.pulse > 0) {
      EXPECT_NEAR(Job().pulseAmount, c.nextPlanned, 1e-4) << c.what;
    }
    EXPECT_NEAR(w->DoseMinPulse[kSlot], c.minAfter, 1e-6) << c.what;
    EXPECT_EQ(w->DoseWeakCount[kSlot], c.weakAfter) << c.what;
  }
}

TEST_F(DoseJobTest, FirstDecisionWaitsForASettledBalanceWithoutLimit) {
  BalanceSlot(5).state = 12;
  Post(10);
  for (int i = 0; i < 10; ++i) {
    Advance(30);
    w->z9bbb(kSlot);
  }
  EXPECT_EQ(Job().request, 1);
  EXPECT_EQ(Job().pulses, 0);
  EXPECT_NE(w->DoseUnstableSince[kSlot], 0.0f);
  BalanceSlot(5).state = 3;
  Advance(1);
  w->z9bbb(kSlot);
  EXPECT_EQ(Job().pulses, 1);
  EXPECT_EQ(w->DoseUnstableSince[kSlot], 0.0f);
}

TEST_F(DoseJobTest, WeakResponsesShortenThenEndWith996) {
  MidJob(20, 0, 1, 5, 2.0f, 500, 500);
  Delivered(500.3f);  // f = 0.06
  EXPECT_NEAR(Pulse(), 0.94 * 2.0, 1e-4);
  EXPECT_EQ(w->DoseWeakCount[kSlot], 1);
  const float second = Pulse();
  const float planned = Job().pulseAmount;  // the rest, 19.7 g
  Delivered(500.6f);
  EXPECT_NEAR(Pulse(), (1 - 0.3 / planned) * second, 1e-4);
  Delivered(500.9f);
  EXPECT_EQ(Job().status, 996);
  EXPECT_EQ(Job().request, 0);
}

TEST_F(DoseJobTest, EmptyPulsesGrowByTheIncrement) {
  // A small job, so that every pulse is planned for less than 0.8 g (a
  // larger plan that brings nothing counts as a weak response instead).
  MidJob(0.7f, 0, 1, 0.5f, 0.5f, 500, 500);
  Delivered(500.005f);
  EXPECT_NEAR(Pulse(), 0.505, 1e-5);
  Delivered(500.01f);
  EXPECT_NEAR(Pulse(), 0.505 + 0.010, 1e-5);
  EXPECT_NEAR(w->DosePulseAdd[kSlot], 0.010, 1e-6);
}

TEST_F(DoseJobTest, SluggishResponseWaitsThreeSecondsThenPulsesByFlow) {
  MidJob(20, 0, 2, 1.0f, 1.0f, 500, 500);
  BalanceSlot(5).latest = 500.2f;  // f = 0.2, 19.8 g still to come
  Advance(5);
  w->z9bbb(kSlot);
  EXPECT_EQ(Job().pulses, 2);
  EXPECT_NE(w->DoseSlowSince[kSlot], 0.0f);
  Advance(2);
  w->z9bbb(kSlot);
  EXPECT_EQ(Job().pulses, 2);
  Advance(1.5);
  w->z9bbb(kSlot);
  EXPECT_EQ(Job().pulses, 3);
  EXPECT_NEAR(Job().pulseAmount, 19.8 * 0.9, 1e-3);
  EXPECT_NEAR(Pulse(), 19.8 * 0.9 / 2, 1e-3);
  EXPECT_EQ(w->DoseSlowSince[kSlot], 0.0f);
}

TEST_F(DoseJobTest, ProportionalPulseAndShortestPulse) {
  ValveSlot(13).minPulseFull = 0.05f;  // shortest pulse at full response
  ValveSlot(13).minPulseWeak = 0.06f;  //                at 40 % response
  MidJob(20, 0, 1, 8.5f, 4.25f, 500, 500);
  Delivered(508.5f);  // f = 1: g = 1, shortest pulse 0.05
  EXPECT_NEAR(w->DoseMinPulse[kSlot], 0.05, 1e-6);
  // T = (4.25 - 0.05) x (11.5 / 8.5) + 0.05, capped at 3 x 11.5 / 2.
  EXPECT_NEAR(Pulse(), (4.25 - 0.05) * (11.5 / 8.5) + 0.05, 1e-3);
  EXPECT_NEAR(Job().lastDelivered, 8.5, 1e-4);
  EXPECT_NEAR(Job().deliveringPulse, 4.25, 1e-6);
}

TEST_F(DoseJobTest, EndStatuses) {
  struct Case {
    const char* what;
    int slot;
    float target, tol, gross;  // delivered = gross - 500
    int pulses;
    float status;
  } cases[] = {
      {"within tolerance", 5, 50, 0, 549.98f, 3, 10},
      {"near limit slot 5", 5, 50, 0.01f, 549.96f, 3, 10},
      {"near limit is 0.03 on slot 1", 1, 50, 0.01f, 549.96f, 3, -77},
      {"coarse job", 5, 100, 20, 580.5f, 3, 10},
      {"coarse job not yet", 5, 100, 20, 579, 3, -77},
      {"sixteenth decision", 5, 100, 0, 510, 16, 998},
  };
  for (const auto& c : cases) {
    slot = c.slot;
    BottleCalSeconds[1] = 5;
    BottleCalAmount[1] = 10;
    Job().bottle = 1;
    MidJob(c.target, c.tol, c.pulses, 5, 2, 500, 500);
    BalanceSlot(5).latest = c.gross;
    BalanceSlot(5).state = 3;
    Advance(5);
    w->z9bbb(c.slot);
    EXPECT_EQ(Job().status, c.status) << c.what;
    EXPECT_EQ(Job().request, c.status == -77 ? 1 : 0) << c.what;
    Job().request = 0;
  }
}

TEST_F(DoseJobTest, AFineJobWithoutItsOwnToleranceEndsWithinAQuarterOfATenth) {
  // A 3 g top-up: the near limit never applies (a rest of 0.02 g is over
  // 0.1 % of the target), so only the default tolerance of 0.025 g ends it.
  struct Case {
    float tol;    // as posted: 0, or the run's 0.02, both mean 0.025
    float gross;  // delivered = gross - 500
    float status;
  } cases[] = {
      {0.02f, 502.96f, -77},
      {0, 502.96f, -77},  // 0.04 g left: one pulse more
      {0.02f, 502.98f, 10},
      {0, 502.98f, 10},  // 0.02 g left: done
  };
  for (const auto& c : cases) {
    MidJob(3, c.tol, 3, 1, 0.5f, 500, 500);
    BalanceSlot(5).latest = c.gross;
    BalanceSlot(5).state = 3;
    Advance(5);
    w->z9bbb(kSlot);
    EXPECT_EQ(Job().status, c.status) << c.tol << " " << c.gross;
    if (c.status == -77) {
      EXPECT_GT(Pulse(), 0) << "pulses once more";
    }
    Job().request = 0;
    TimedOutputSlot(kChannel).request = 0;
  }
}

TEST_F(DoseJobTest, TimeLimit997AndUnsettled995) {
  MidJob(50, 0, 2, 5, 2, 500, 500);
  Job().firstPulseAt = TimeOfDay() - 101;
  Delivered(505);
  EXPECT_EQ(Job().status, 997);

  MidJob(50, 0, 2, 5, 2, 500, 500);
  BalanceSlot(5).latest = 499;  // reading fell: delivered is clipped at 0
  BalanceSlot(5).state = 12;
  Advance(2);
  w->z9bbb(kSlot);
  EXPECT_EQ(Job().request, 1);
  Advance(12.5);
  w->z9bbb(kSlot);
  EXPECT_EQ(Job().status, 995);
  EXPECT_EQ(Job().delivered, 0);
  EXPECT_EQ(w->DoseUnstableSince[kSlot], 0.0f);
}

TEST_F(DoseJobTest, WaitsWhileTheValveRunsAndForFourSecondsAfterThePulse) {
  MidJob(50, 0, 1, 5, 2, 500, 500);
  TimedOutputSlot(kChannel).startedAt = TimeOfDay();
  Advance(5);
  w->z9bbb(kSlot);
  EXPECT_EQ(Job().pulses, 1);
  TimedOutputSlot(kChannel).startedAt = 0;
  Job().lastPulseAt = TimeOfDay() - 3;  // settled, but only 3 s after the pulse
  w->z9bbb(kSlot);
  EXPECT_EQ(Job().pulses, 1);
  Advance(1.5);
  w->z9bbb(kSlot);
  EXPECT_EQ(Job().pulses, 2);
}

TEST_F(DoseJobTest, ReadingThatFallsCountsWithBalanceSign) {
  BalanceSign[kSlot] = 1;
  MidJob(10, 0, 1, 5, 2, 500, 500);
  Delivered(495);  // 5 g delivered as the reading fell
  EXPECT_FLOAT_EQ(Job().delivered, 5);
  EXPECT_EQ(Job().request, 1);
}

TEST_F(DoseJobTest, DecisionsAcrossMidnight) {
  time_.clock().SetStart({2026, 1, 5, 23, 59, 58, 0});
  MidJob(50, 0, 1, 5, 2, 500, 500);
  Advance(3);  // 00:00:01: 3 s since the pulse, not -86397
  BalanceSlot(5).latest = 505;
  w->z9bbb(kSlot);
  EXPECT_EQ(Job().pulses, 1);  // e < 4
  Advance(1.5);
  w->z9bbb(kSlot);
  EXPECT_EQ(Job().pulses, 2);
  EXPECT_EQ(Job().request, 1);  // and no time limit either
}

TEST_F(DoseJobTest, SlotsOneToFourTakeTheBottleCalibration) {
  slot = 1;
  BottleCalSeconds[7] = 4;
  BottleCalAmount[7] = 20;
  Post(10);
  Job().bottle = 7;
  Advance(2);
  w->z9bbb(1);
  EXPECT_EQ(ValveSlot(13).calSeconds, 4);
  EXPECT_EQ(ValveSlot(13).calGrams, 20);
  EXPECT_FLOAT_EQ(Pulse(), 10 * 0.85f / 5);
}

TEST_F(DoseJobTest, PostsThatCannotRunEndAtOnceAsRejected) {
  struct Case {
    const char* what;
    int slot;
    float channel, balance, bottle, target, calSeconds, calAmount;
  } cases[] = {
      {"zero calibration time", 5, 13, 5, 0, 10, 0, 10},
      {"zero calibration amount", 5, 13, 5, 0, 10, 5, 0},
      {"zero target", 5, 13, 5, 0, 0, 5, 10},
      {"channel 14", 5, 14, 5, 0, 10, 5, 10},
      {"channel -1", 5, -1, 5, 0, 10, 5, 10},
      {"balance 7", 5, 13, 7, 0, 10, 5, 10},
      {"balance 0", 5, 13, 0, 0, 10, 5, 10},
      {"bottle 0 on slot 1", 1, 13, 5, 0, 10, 5, 10},
      {"bottle 191 on slot 2", 2, 13, 5, 191, 10, 5, 10},
      {"bottle with zero seconds", 3, 13, 5, 9, 10, 5, 10},
  };
  BottleCalSeconds[9] = 0;
  BottleCalAmount[9] = 58;
  for (const auto& c : cases) {
    slot = c.slot;
    ValveSlot(13).calSeconds = c.calSeconds;
    ValveSlot(13).calGrams = c.calAmount;
    Post(c.target);
    Job().channel = c.channel;
    Job().balance = c.balance;
    Job().bottle = c.bottle;
    const float before = TimedOutputSlot(kChannel).request;
    w->z9bbb(c.slot);  // at once, even before the 1 s since the last pulse
    EXPECT_EQ(Job().status, kDoseRejected) << c.what;
    EXPECT_EQ(Job().request, 0) << c.what;
    EXPECT_EQ(Job().delivered, 0) << c.what;
    EXPECT_EQ(TimedOutputSlot(kChannel).request, before) << c.what;
  }
  // A bottle that does not exist leaves the valve calibration alone.
  ValveSlot(13).calSeconds = 5;
  slot = 1;
  Post(10);
  Job().bottle = 500;
  w->z9bbb(1);
  EXPECT_EQ(ValveSlot(13).calSeconds, 5);

  // A later decision whose planned amount was wiped.
  slot = kSlot;
  MidJob(10, 0, 2, 0, 2, 500, 500);
  ValveSlot(13).calSeconds = 5;
  ValveSlot(13).calGrams = 10;
  Delivered(502);
  EXPECT_EQ(Job().status, kDoseRejected);
}

TEST_F(DoseJobTest, OnlyAnExactOneRequestActs) {
  Post(10);
  Job().request = 2;
  Advance(2);
  w->z9bbb(kSlot);
  EXPECT_EQ(Job().pulses, 0);
  EXPECT_EQ(Job().status, -77);
  Job().request = 0;
  Job().status = -1111;  // the poster's own abort
  w->z9bbb(kSlot);
  EXPECT_EQ(Job().status, -1111);
}

}  // namespace
}  // namespace dp::plc::test
