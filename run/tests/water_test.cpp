// The water states on hand-set tables (no machine: the tests play the PLC
// link): the open-ended fill's requests and the watch's stop at the margin,
// water by valve time, the dose-job columns and the ends of a top-up job,
// zero calibrations, and the cancel that ends a running job.
#include <cmath>

#include "app/batch_slots.h"
#include "plc/table_slots.h"
#include "plc/water_outputs.h"
#include "run/run_vars.h"
#include "run/tests/water_fixture.h"
#include "store/table_slots.h"
#include "ui/form.h"

namespace dp::run::test {
namespace {

using Water = WaterTest;

constexpr float kVessel = 800;  // gross reading of balance 5 when the water starts

// Rates in g/s as calibrations over 10 s.
void Rates(float hot, float cold) {
  Calibrate(11, 10, hot * 10);
  Calibrate(12, 10, cold * 10);
}

TEST_F(Water, OpenEndedFillRequests) {
  struct Case {
    float cold, hot, hotRate, coldRate;
    float out11, out12;
    int16_t extra;
  };
  const Case cases[] = {
      // hot 200 g / 10 g/s; cold open-ended, bounded by 1.3 x 300 g / 20 g/s + 5 s
      {60, 40, 10, 20, 20, 24.5f, 0},
      {50, 50, 10, 20, 25, 21.25f, 30},  // equal shares: the margin grows by 30 g
      {100, 0, 10, 20, 0, 37.5f, 0},     // cold only: output 11 gets 0 s
      {40, 60, 10, 20, 44, 10, 0},       // hot the larger share: cold 200 g / 20 g/s
      {100, 0, 10, 1, 0, 250, 0},        // 500 s at 1 g/s: the PLC's limit of 250 s
      {60, 40, 10, 0, 20, 250, 0},       // an open-ended valve without a rate: 250 s
  };
  for (const Case& c : cases) {
    QXADWb& w = Start();
    Rates(c.hotRate, c.coldRate);
    Weigh(5, kVessel);
    Batch b;
    b.cold = c.cold;
    b.hot = c.hot;
    b.waterToAdd = 500;
    Enter(w, kOpenEndedFill, b);
    Run(0.1);
    EXPECT_EQ(w.RunState, kOpenEndedFill) << c.cold << "/" << c.hot;
    EXPECT_EQ(w.WaterPhase, 1);
    EXPECT_FLOAT_EQ(TimedOutputSlot(kHotWater).request, c.out11) << c.cold << "/" << c.hot;
    EXPECT_FLOAT_EQ(TimedOutputSlot(kColdWater).request, c.out12) << c.cold << "/" << c.hot;
    EXPECT_EQ(Vars().WaterExtraMargin, c.extra);
    EXPECT_EQ(Vars().WaterStartGross, kVessel);
    ui::Desktop::Get().EndProgram();
  }
}

TEST_F(Water, WatchStopsAtTheMarginAndBooksOnceBalanceFiveSettled) {
  QXADWb& w = Start();
  Rates(10, 20);
  w.WaterStopMargin = 75;
  Weigh(5, kVessel);
  Batch b;
  b.waterToAdd = 500;
  Enter(w, kOpenEndedFill, b);
  Run(0.1);
  ASSERT_EQ(w.WaterPhase, 1);
  // 76 g missing: the fill goes on, the bar shows 424 of 500 g.
  Weigh(5, kVessel + 424);
  Run(0.1);
  EXPECT_FLOAT_EQ(TimedOutputSlot(kColdWater).request, 24.5f) << "1.3 x 300 g / 20 g/s + 5 s";
  ASSERT_FALSE(w.Picture1().Drawing().empty());
  const ui::DrawOp bar = w.Picture1().Drawing().back();
  EXPECT_EQ(bar.color, Color::Palette(10));
  EXPECT_EQ(10545 - bar.y1, std::lround(424.0f / 500 * 8963.25f));
  // 74 g missing: every water output stops at once.
  Weigh(5, kVessel + 426);
  Run(0.04);
  for (int ch = kHotWater; ch <= kSmallColdWater; ++ch)
    EXPECT_EQ(TimedOutputSlot(ch).request, -1) << ch;
  EXPECT_EQ(w.WaterPhase, 2);
  EXPECT_FALSE(Stable(5)) << "the stop waits for a reading taken after it";
  // Phase 2 lasts at least 3 s, and then until balance 5 has settled.
  Weigh(5, kVessel + 428.5f);
  Run(2.5);
  EXPECT_EQ(w.WaterPhase, 2) << "a settled reading, but phase 2 has not lasted 3 s";
  Weigh(5, kVessel + 428, false);
  Run(3);
  EXPECT_EQ(w.WaterPhase, 2) << "balance 5 has not settled";
  Weigh(5, kVessel + 428.5f);
  Run(0.1);
  ASSERT_EQ(w.WaterPhase, 3);
  // The water is booked only once the stop requests were taken.
  Run(4);
  EXPECT_EQ(w.RunState, kOpenEndedFill);
  for (int ch = kHotWater; ch <= kSmallColdWater; ++ch) TimedOutputSlot(ch).request = 0;
  Run(0.1);
  EXPECT_EQ(w.WaterPhase, 0);
  EXPECT_FLOAT_EQ(app::BatchSlot(w, 1).waterMissing, 71.5f);
  EXPECT_EQ(w.RunState, kFineTopUp)
      << "kFineTopUpPost went on and posted the fine job in the same tick";
  EXPECT_FLOAT_EQ(DoseJobSlot(kRunDoseSlot).target, 71.5f);
  EXPECT_EQ(DoseJobSlot(kRunDoseSlot).channel, 13);
}

// One sample of balance 5 as the PLC link takes it: the ring of the last
// three samples, stable (kVesselBalanceZero) only while all three agree with the latest
// within the balance's stability difference.
void Sample5(float grams) {
  const BalanceFields bal = BalanceSlot(5);
  bal.sample1 = bal.sample2;
  bal.sample2 = bal.sample3;
  bal.sample3 = grams;
  bal.latest = grams;
  bool agree = true;
  for (int k = 1; k <= 3; ++k) agree = agree && std::fabs(bal.Sample(k) - grams) <= bal.tolerance;
  bal.state = agree ? kBalanceStable : kBalanceUnsettled;
}

TEST_F(Water, AfterTheWatchsStopTheWaterIsBookedFromThreeAgreeingSamples) {
  QXADWb& w = Start();
  Rates(10, 20);
  w.WaterStopMargin = 75;
  BalanceSlot(5).tolerance = 0.5f;
  Weigh(5, kVessel);
  Batch b;
  b.waterToAdd = 500;
  Enter(w, kOpenEndedFill, b);
  Run(0.1);
  ASSERT_EQ(w.WaterPhase, 1);
  Weigh(5, kVessel + 424);
  Run(0.1);
  Weigh(5, kVessel + 426);  // 74 g missing: the watch stops the water
  Run(0.04);
  ASSERT_EQ(w.WaterPhase, 2);
  for (float g : {428.5f, 428.5f, 428.5f}) Sample5(kVessel + g);
  Run(3.5);
  ASSERT_EQ(w.WaterPhase, 3);
  Run(4);  // the step's gate passes while the stop requests are still posted
  ASSERT_EQ(w.WaterPhase, 3);
  // The water still swings on the balance when the stop requests are taken.
  for (int ch = kHotWater; ch <= kSmallColdWater; ++ch) TimedOutputSlot(ch).request = 0;
  for (float g : {431.0f, 425.0f, 429.5f, 428.2f, 428.9f}) {
    Sample5(kVessel + g);
    Run(0.1);
    EXPECT_EQ(w.WaterPhase, 3) << "nothing booked while the samples disagree (" << g << ")";
    EXPECT_FLOAT_EQ(app::BatchSlot(w, 1).waterMissing, 500);
  }
  Sample5(kVessel + 428.6f);  // 429.5 has left the ring: three agree
  Run(0.1);
  EXPECT_EQ(w.WaterPhase, 0);
  EXPECT_FLOAT_EQ(app::BatchSlot(w, 1).waterMissing, 500 - 428.6f) << "the settled value";
}

TEST_F(Water, FillWhoseValvesRanOutGoesToTheBulkTopUp) {
  // The valves' requests ended (a start the PLC never got, a slow valve)
  // with 300 g still missing: the fill counts as stopped, the water that
  // came is booked from a settled reading, and the bulk job goes first.
  QXADWb& w = Start();
  Rates(10, 20);
  w.WaterStopMargin = 75;
  w.Text1(8).SetText("50");
  Weigh(5, kVessel);
  Batch b;
  b.waterToAdd = 500;
  Enter(w, kOpenEndedFill, b);
  Run(0.1);
  ASSERT_EQ(w.WaterPhase, 1);
  Weigh(5, kVessel + 200);
  Run(3.5);
  EXPECT_EQ(w.WaterPhase, 1) << "the valves still run";
  for (int ch = kHotWater; ch <= kSmallColdWater; ++ch) {
    TimedOutputSlot(ch).request = 0;
    plc::ClearOutputStartTime(ch);
  }
  Run(0.1);
  EXPECT_EQ(w.WaterPhase, 2);
  Weigh(5, kVessel + 200);
  Run(3.5);
  ASSERT_EQ(w.WaterPhase, 3);
  for (int ch = kHotWater; ch <= kSmallColdWater; ++ch) TimedOutputSlot(ch).request = 0;
  Run(3);
  EXPECT_FLOAT_EQ(app::BatchSlot(w, 1).waterMissing, 300);
  EXPECT_EQ(w.RunState, kBulkTopUp);
  EXPECT_EQ(DoseJobSlot(kRunDoseSlot).channel, 12);
  EXPECT_FLOAT_EQ(DoseJobSlot(kRunDoseSlot).target, 300 * 0.975f);
}

TEST_F(Water, TimedWater) {
  struct Case {
    float cold, hot;
    RunStep next;
    float out11, out12;
    float jobChannel;  // 0: no job posted
  };
  const Case cases[] = {
      {60, 40, kTimedWaterRunning, 0.4f * 480 * 0.95f / 10, 0.6f * 480 * 0.95f / 20, 0},
      // One water only: no valve by time; 19 (clock kept) posts the bulk job
      // at once, on output 11 for hot-only water.
      {0, 100, kBulkTopUp, 0, 0, 11},
      {100, 0, kBulkTopUp, 0, 0, 12},
  };
  for (const Case& c : cases) {
    QXADWb& w = Start();
    Rates(10, 20);
    w.WaterStopMargin = 999;
    w.Text1(8).SetText("50");
    Weigh(5, kVessel);
    Batch b;
    b.cold = c.cold;
    b.hot = c.hot;
    b.total = 500;
    b.poured = 20;
    b.waterToAdd = 480;
    Enter(w, kTimedWater, b);
    Run(0.1);
    EXPECT_EQ(w.RunState, c.next) << c.cold << "/" << c.hot;
    EXPECT_NEAR(TimedOutputSlot(kHotWater).request, c.out11, 1e-4) << c.cold << "/" << c.hot;
    EXPECT_NEAR(TimedOutputSlot(kColdWater).request, c.out12, 1e-4) << c.cold << "/" << c.hot;
    EXPECT_EQ(DoseJobSlot(kRunDoseSlot).channel, c.jobChannel) << c.cold << "/" << c.hot;
    if (c.jobChannel != 0) {
      EXPECT_FLOAT_EQ(DoseJobSlot(kRunDoseSlot).target, 480 * 0.975f);
    }
    EXPECT_EQ(Vars().HotOnlyFlag, 0) << "cleared when the bulk job used it";
    ui::Desktop::Get().EndProgram();
  }
}

TEST_F(Water, TimedWaterSettlesThenBooksAndTheBulkJobTakesTheRest) {
  QXADWb& w = Start();
  Rates(10, 20);
  w.WaterStopMargin = 999;
  w.Text1(8).SetText("50");
  Weigh(5, kVessel);
  w.ZeroWeight[5] = kVessel;
  Batch b;
  b.total = 500;
  b.poured = 20;
  b.waterToAdd = 480;
  Enter(w, kTimedWater, b);
  Run(0.04);
  ASSERT_EQ(w.RunState, kTimedWaterRunning);
  // The valves run; the reading after they closed is the one booked.
  TimedOutputSlot(kHotWater).startedAt = TimeOfDay();
  Weigh(5, kVessel + 300);
  Run(3);
  EXPECT_EQ(w.RunState, kTimedWaterRunning);
  TimedOutputSlot(kHotWater).startedAt = 0;
  Weigh(5, kVessel + 455, false);
  Run(1);
  EXPECT_EQ(w.RunState, kTimedWaterRunning);
  Weigh(5, kVessel + 456);
  Run(0.1);
  ASSERT_EQ(w.RunState, kBulkTopUpPost);
  EXPECT_FLOAT_EQ(app::BatchSlot(w, 1).waterMissing, 24);
  // 24 g is below no limit of 50 g: straight to the fine job.
  w.Text1(8).SetText("20");
  Run(3);
  ASSERT_EQ(w.RunState, kBulkTopUp);
  EXPECT_EQ(DoseJobSlot(kRunDoseSlot).channel, 12);
  EXPECT_FLOAT_EQ(DoseJobSlot(kRunDoseSlot).target, 24 * 0.975f);
  EXPECT_EQ(DoseJobSlot(kRunDoseSlot).tolerance, 20);
  EXPECT_EQ(DoseJobSlot(kRunDoseSlot).timeLimit, 180);
  EXPECT_EQ(DoseJobSlot(kRunDoseSlot).referenceGross, 0);
  EXPECT_EQ(DoseJobSlot(kRunDoseSlot).request, 1);
  EXPECT_EQ(DoseJobSlot(kRunDoseSlot).status, kDoseRunning);
  EXPECT_EQ(DoseJobSlot(kRunDoseSlot).bottle, 7);
  EXPECT_EQ(DoseJobSlot(kRunDoseSlot).balance, 5);
  EXPECT_EQ(DoseJobSlot(kRunDoseSlot).grossAtPulse, kVessel + 456);
  ASSERT_NE(ui::Desktop::Get().FindForm("w300"), nullptr);
  EXPECT_TRUE(ui::Desktop::Get().FindForm("w300")->IsVisible());
  EXPECT_FALSE(ui::Desktop::Get().FindForm("w300")->IsModal());
}

TEST_F(Water, BulkJobSkippedBelowTheAutoWaterLimitAndNoFineJobBelowATenth) {
  QXADWb& w = Start();
  w.Text1(8).SetText("50");
  Weigh(5, kVessel);
  Batch b;
  b.waterToAdd = 30;
  Enter(w, kBulkTopUpPost, b);
  Run(0.04);
  EXPECT_EQ(w.RunState, kFineTopUp)
      << "kBulkTopUpPost kept the clock, so kFineTopUpPost posted at once";
  EXPECT_EQ(DoseJobSlot(kRunDoseSlot).channel, 13);
  EXPECT_FLOAT_EQ(DoseJobSlot(kRunDoseSlot).target, 30);
  EXPECT_FLOAT_EQ(DoseJobSlot(kRunDoseSlot).tolerance, 0.02f);
  EXPECT_EQ(DoseJobSlot(kRunDoseSlot).timeLimit, 100);
  EXPECT_EQ(DoseJobSlot(kRunDoseSlot).referenceGross, kVessel);
  ui::Desktop::Get().EndProgram();

  QXADWb& w2 = Start();
  b.waterToAdd = 0.05f;
  Enter(w2, kFineTopUpPost, b);
  Run(0.04);
  EXPECT_TRUE(AtResult(w2)) << w2.RunState;
  EXPECT_EQ(DoseJobSlot(kRunDoseSlot).request, 0);
}

TEST_F(Water, TheFineTopUpIsSkippedOnlyBelowATenthOfAGram) {
  struct Case {
    float missing;
    bool fineJob;
  };
  const Case cases[] = {{0.3f, true}, {0.1f, true}, {0.09f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    QXADWb& w = Start();
    Weigh(5, kVessel);
    Batch b;
    b.waterToAdd = c.missing;
    Enter(w, kFineTopUpPost, b);
    Run(0.04);
    if (c.fineJob) {
      EXPECT_EQ(w.RunState, kFineTopUp);
      EXPECT_EQ(DoseJobSlot(kRunDoseSlot).channel, 13);
      EXPECT_FLOAT_EQ(DoseJobSlot(kRunDoseSlot).target, c.missing);
    } else {
      EXPECT_TRUE(AtResult(w)) << w.RunState;
      EXPECT_EQ(DoseJobSlot(kRunDoseSlot).request, 0) << "no job posted";
    }
    ui::Desktop::Get().EndProgram();
  }
}

TEST_F(Water, EndsOfATopUpJob) {
  struct Case {
    RunStep state;
    float status, delivered;
    float weighed;  // what balance 5 gained since the job's reference reading
    RunStep next;
    float toAddAfter;
    const char* message;  // "" = none
  };
  const Case cases[] = {
      {kBulkTopUp, 10, 438.75f, 438.75f, kFineTopUp, 11.25f,
       ""},  // booked; 21 posts the fine job in the same tick
      // Ended at a limit, before its last reading had settled: what the
      // settled balance shows is booked (a bulk job without a message).
      {kBulkTopUp, 997, 400, 402, kFineTopUp, 48, ""},
      {kBulkTopUp, 995, 430, 431, kFineTopUp, 19, ""},
      {kFineTopUp, 10, 449.95f, 449.95f, kResult, 0.05f, ""},
      {kFineTopUp, 997, 440, 440, kResult, 10, "997 (  997 >100 )( 998 > 15 )"},
      {kFineTopUp, 998, 445, 446, kResult, 4, "998 (  997 >100 )( 998 > 15 )"},
      // The balance did not settle after the fine job's pulse: weighed, and
      // a fresh fine job for the rest.
      {kFineTopUp, 995, 440, 441, kFineTopUpPost, 9, ""},
      {kFineTopUp, 995, 449.9f, 449.95f, kResult, 0.05f, ""},
      {kFineTopUp, -1111, 100, 100, kNoRun, 450, ""},  // aborted: the run ends
      {kBulkTopUp, -1111, 100, 100, kNoRun, 450, ""},
  };
  for (const Case& c : cases) {
    QXADWb& w = Start();
    Weigh(5, kVessel);
    Enter(w, c.state);
    DoseJobSlot(kRunDoseSlot).channel = c.state == kBulkTopUp ? kColdWater : kSmallColdWater;
    DoseJobSlot(kRunDoseSlot).timeLimit = c.state == kBulkTopUp ? 180 : 100;
    DoseJobSlot(kRunDoseSlot).status = c.status;
    DoseJobSlot(kRunDoseSlot).referenceGross = kVessel;
    DoseJobSlot(kRunDoseSlot).delivered = c.delivered;
    DoseJobSlot(kRunDoseSlot).request = 0;
    Weigh(5, kVessel + c.weighed);
    const size_t shown = boxes_.shown.size();
    Run(0.04);
    if (c.next == 30) {
      EXPECT_TRUE(AtResult(w)) << w.RunState << " " << c.state << " " << c.status;
    } else {
      EXPECT_EQ(w.RunState, c.next) << c.state << " " << c.status;
    }
    if (c.next != 0) {
      EXPECT_NEAR(app::BatchSlot(w, 1).waterMissing, c.toAddAfter, 1e-3)
          << c.state << " " << c.status;
    } else {
      EXPECT_EQ(w.Timer2().Interval(), 0);
      for (int ch = kHotWater; ch <= kSmallColdWater; ++ch)
        EXPECT_EQ(TimedOutputSlot(ch).request, -1);
    }
    if (*c.message) {
      ASSERT_EQ(boxes_.shown.size(), shown + 1);
      EXPECT_EQ(boxes_.shown.back().text, c.message);
    } else {
      EXPECT_EQ(boxes_.shown.size(), shown) << c.state << " " << c.status;
    }
    ui::Desktop::Get().EndProgram();
  }
}

TEST_F(Water, JobEndedUnsettledIsBookedOnlyOnceBalanceFiveSettled) {
  QXADWb& w = Start();
  Weigh(5, kVessel);
  Enter(w, kFineTopUp);
  DoseJobSlot(kRunDoseSlot).channel = 13;
  DoseJobSlot(kRunDoseSlot).status = kDoseUnsettled;
  DoseJobSlot(kRunDoseSlot).referenceGross = kVessel;
  DoseJobSlot(kRunDoseSlot).delivered = 440;  // from the unsettled reading the job saw last
  DoseJobSlot(kRunDoseSlot).request = 0;
  Weigh(5, kVessel + 443, false);
  Run(2);
  EXPECT_EQ(w.RunState, kFineTopUp);
  EXPECT_FLOAT_EQ(app::BatchSlot(w, 1).waterMissing, 450)
      << "nothing booked from an unsettled reading";
  Weigh(5, kVessel + 445);
  Run(0.04);
  EXPECT_FLOAT_EQ(app::BatchSlot(w, 1).waterMissing, 5);
  EXPECT_EQ(w.RunState, kFineTopUpPost);
}

TEST_F(Water, JobStillRunningOrItsValveStillOpenIsWaitedFor) {
  QXADWb& w = Start();
  Weigh(5, kVessel);
  Enter(w, kFineTopUp);
  DoseJobSlot(kRunDoseSlot).channel = 13;
  DoseJobSlot(kRunDoseSlot).status = kDoseRunning;
  DoseJobSlot(kRunDoseSlot).request = kDoseRequested;
  Run(1);
  EXPECT_EQ(w.RunState, kFineTopUp);
  DoseJobSlot(kRunDoseSlot).request = 0;
  DoseJobSlot(kRunDoseSlot).status = kDoseDone;
  TimedOutputSlot(kSmallColdWater).startedAt = TimeOfDay();  // the last pulse still runs
  Run(1);
  EXPECT_EQ(w.RunState, kFineTopUp);
  TimedOutputSlot(kSmallColdWater).startedAt = 0;
  Run(0.1);
  EXPECT_TRUE(AtResult(w)) << w.RunState;
}

// A job the link refused (999) is not a normal end: nothing is booked, the
// operator learns what is missing, and the run goes on to its result.
TEST_F(Water, RejectedJobNamesWhatIsMissingAndBooksNothing) {
  struct Case {
    RunStep state;
    int valve;
    float target;
    const char* named;
  };
  const Case cases[] = {
      {kBulkTopUp, 12, 438.75f, "valve 12 has no calibration"},
      {kFineTopUp, 13, 450, "valve 13 has no calibration"},
      {kFineTopUp, 13, 0, "the target is 0 g"},
  };
  for (const Case& c : cases) {
    QXADWb& w = Start();
    if (c.target != 0) Calibrate(c.valve, 0, 0);
    Weigh(5, kVessel);
    Enter(w, c.state);
    DoseJobSlot(kRunDoseSlot).channel = static_cast<float>(c.valve);
    DoseJobSlot(kRunDoseSlot).target = c.target;
    DoseJobSlot(kRunDoseSlot).balance = 5;
    DoseJobSlot(kRunDoseSlot).status = plc::kDoseRejected;
    DoseJobSlot(kRunDoseSlot).delivered = 0;
    DoseJobSlot(kRunDoseSlot).request = 0;
    Run(0.04);
    EXPECT_TRUE(AtResult(w)) << w.RunState << " " << c.named;
    EXPECT_FLOAT_EQ(app::BatchSlot(w, 1).waterMissing, 450) << c.named;
    ASSERT_FALSE(boxes_.shown.empty());
    EXPECT_NE(boxes_.shown.back().text.find(c.named), std::string::npos)
        << boxes_.shown.back().text;
    EXPECT_NE(boxes_.shown.back().text.find("450.00 g"), std::string::npos)
        << boxes_.shown.back().text;
    ui::Desktop::Get().EndProgram();
  }
}

// A valve without calibration that has grams to pour by time: the alarm of a
// missing entry, a message naming the valve, and the run ends; nothing is
// divided by zero.
TEST_F(Water, ZeroCalibrationEndsATimedStep) {
  struct Case {
    RunStep state;
    float cold, hot, hotRate, coldRate;
    const char* valve;
  };
  const Case cases[] = {
      {kTimedWater, 60, 40, 0, 20, "Valve 11"},    {kTimedWater, 60, 40, 10, 0, "Valve 12"},
      {kOpenEndedFill, 60, 40, 0, 20, "Valve 11"},  // the smaller share runs by time
      {kOpenEndedFill, 40, 60, 10, 0, "Valve 12"}, {kStage1Water, 30, 20, 10, 0, "Valve 12"},
  };
  for (const Case& c : cases) {
    QXADWb& w = Start();
    Rates(c.hotRate, c.coldRate);
    Weigh(5, kVessel);
    Batch b;
    b.cold = c.cold;
    b.hot = c.hot;
    Enter(w, c.state, b);
    SignalSlot(kAlarmChannel).duration = -1;
    Run(0.04);
    EXPECT_EQ(w.RunState, kNoRun) << c.state << " " << c.valve;
    EXPECT_EQ(SignalSlot(kAlarmChannel).duration, 1);
    EXPECT_EQ(SignalSlot(kAlarmChannel).sound, 1);
    for (int ch = kHotWater; ch <= kSmallColdWater; ++ch) {
      EXPECT_EQ(TimedOutputSlot(ch).request, -1) << c.state;
      EXPECT_TRUE(std::isfinite(TimedOutputSlot(ch).request));
    }
    ASSERT_FALSE(boxes_.shown.empty());
    EXPECT_NE(boxes_.shown.back().text.find(c.valve), std::string::npos)
        << boxes_.shown.back().text;
    ui::Desktop::Get().EndProgram();
  }
}

TEST_F(Water, StageOneWaterByTime) {
  QXADWb& w = Start();
  Rates(10, 20);
  Weigh(5, kVessel);
  Vars().PlacementWeights[0] = 0;
  Vars().PlacementWeights[1] = 300;
  Batch b;
  b.cold = 30;
  b.hot = 20;
  b.total = 500;
  b.poured = 50;
  Vars().BottomWaterWeight = 10;
  app::BatchSlot(w, 1).stage1FinalGross = 1100;
  Enter(w, kStage1Water, b);
  Run(0.04);
  ASSERT_EQ(w.RunState, kStage1WaterRunning);
  // water = (500 - 50 - 10) * 50 % = 220 g: hot 88 g, cold 132 g.
  EXPECT_FLOAT_EQ(TimedOutputSlot(kHotWater).request, 8.8f);
  EXPECT_FLOAT_EQ(TimedOutputSlot(kColdWater).request, 6.6f);
  TimedOutputSlot(kColdWater).startedAt = TimeOfDay();
  Run(3);
  EXPECT_EQ(app::BatchSlot(w, 1).stage1Gross, kVessel);
  TimedOutputSlot(kColdWater).startedAt = 0;
  Weigh(5, kVessel + 219);
  Run(5);
  EXPECT_EQ(w.RunState, kStage1WaterRunning) << "6 s without a running valve are waited for";
  Run(1.2);
  ASSERT_EQ(w.RunState, kStage1Done);
  EXPECT_FLOAT_EQ(app::BatchSlot(w, 1).stage1Gross, kVessel + 219);
  EXPECT_FLOAT_EQ(app::BatchSlot(w, 1).solutionTotal, 500 - (kVessel + 219 - 300));
  EXPECT_EQ(w.Label17(0).Caption(), "81.00");
  EXPECT_EQ(w.BackColor(), Color::Palette(1));
}

// The cancel command ends a running top-up job as an abort does before it
// stops the outputs, so the job sends no further pulse.
TEST_F(Water, CancelEndsTheRunningJob) {
  for (RunStep state : {kBulkTopUp, kFineTopUp}) {
    QXADWb& w = Start();
    Weigh(5, kVessel);
    Enter(w, state);
    DoseJobSlot(kRunDoseSlot).channel = 13;
    DoseJobSlot(kRunDoseSlot).status = kDoseRunning;
    DoseJobSlot(kRunDoseSlot).request = kDoseRequested;
    TimedOutputSlot(kSmallColdWater).request = 2;
    TimedOutputSlot(kSmallColdWater).startedAt = TimeOfDay();
    Run(0.5);
    w.Command1_Click(3);
    EXPECT_EQ(w.RunState, kNoRun);
    EXPECT_EQ(DoseJobSlot(kRunDoseSlot).request, 0) << state;
    EXPECT_EQ(DoseJobSlot(kRunDoseSlot).status, kDoseAborted) << state;
    for (int ch = kHotWater; ch <= kSmallColdWater; ++ch)
      EXPECT_EQ(TimedOutputSlot(ch).request, -1) << state;
    EXPECT_EQ(plc::OutputStartTime(13), 0);
    ui::Desktop::Get().EndProgram();
  }
}

}  // namespace
}  // namespace dp::run::test
