// The top-up of the water by closed-loop dose jobs of the PLC link on the
// 3 kg balance (slot 5): the bulk job to 97.5 % of what is missing through
// valve 12 (11 for hot-only water), then the fine job of the rest through the
// small valve 13. Each job is shown in the monitor window w300; the run
// books what the job delivered once it has ended and its valve is closed -
// weighed afresh on a settled balance when the job's own last reading was
// not a settled one.
//
// A job that gives up (the balance did not settle, the valve gave too
// little, a time or pulse limit) never ends the batch short without a word:
// what can still finish the water follows (another bulk job, then the fine
// one), and where nothing can, the run stops the water and tells the
// operator how much is missing and why. With the valve learning on, the bulk
// job also takes water the fine valve would need more than a few seconds
// for, and stops short of the target by a share the fine valve finishes.
#include <cmath>
#include <string>

#include "app/qxadwb.h"
#include "core/format.h"
#include "core/log.h"
#include "plc/dose_control.h"
#include "plc/table_slots.h"
#include "plc/water_outputs.h"
#include "run/batch_records.h"
#include "run/current_batch.h"
#include "run/run_common.h"
#include "run/run_prompt.h"
#include "run/run_vars.h"
#include "run/states.h"
#include "run/w300.h"
#include "run/water.h"
#include "run/water_run.h"
#include "store/settings.h"
#include "store/table_slots.h"
#include "ui/msgbox.h"

namespace dp::run {

namespace {

// The run's dose job: slot 5, on the 3 kg balance.
DoseJobFields RunJob() { return DoseJobSlot(kRunDoseSlot); }
constexpr float kRunBalance = 5;

struct DosePost {
  float channel, timeLimit, target, tolerance, referenceGross;
};

// Parameters first, the request last.
void PostDoseJob(app::QXADWb& w, const Tick& t, const DosePost& p) {
  const DoseJobFields job = RunJob();
  job.grossAtPulse = BalanceSlot(5).latest;
  job.channel = p.channel;
  job.timeLimit = p.timeLimit;
  job.status = kDoseRunning;
  job.target = p.target;
  job.tolerance = p.tolerance;
  job.firstPulseAt = t.now;
  job.pulses = 0;
  job.bottle = Batch(w, t).bottle;
  job.balance = kRunBalance;
  job.referenceGross = p.referenceGross;
  job.delivered = 0;
  job.request = kDoseRequested;
  // The job's first pulse waits for a fresh stable reading; with the
  // learning on, a balance that has just settled for the booking before
  // the post is that reading already.
  if (!Learning() || !Stable(5)) AwaitFreshReading(5);
  ShowDoseMonitor();
}

// Ended, status set, and its valve no longer reported running.
bool JobFinished() {
  const DoseJobFields job = RunJob();
  return !(job.request > 0) && job.status != kDoseRunning &&
         plc::OutputStartTime(static_cast<int>(job.channel)) == 0;
}

// A job the link refused never ran: nothing to book. The operator learns what
// is missing; the result then shows the water still missing as its error.
bool ReportRejectedJob(app::QXADWb& w, const Tick& t) {
  std::string why = plc::DoseRejectionText(kRunDoseSlot);
  if (why.empty()) why = Tr(Text::TopUpPostRefused);
  Log().error("water top-up (state {}) not run: {}", w.RunState, why);
  ui::MsgBox(Filled(Tr(Text::TopUpNotRun), {why, Format(Batch(w, t).waterMissing, "##0.00")}));
  return Go(w, t, kResult, Leave::Keep);
}

// The delivered grams of an ended job, never a damaged value.
float Delivered() {
  const float d = RunJob().delivered;
  return std::isfinite(d) ? d : 0;
}

// A job that ended without a settled last reading: the balance did not
// settle after its pulse (995), a limit ended it before the settling was
// looked at (997, 998), or the run ended it when the vessel was lifted.
// What it delivered is weighed afresh.
bool EndedUnsettled() {
  const float status = RunJob().status;
  return status == kDoseUnsettled || status == kDoseTimeLimit || status == kDoseTooManySteps ||
         status == kDoseEndedForLift;
}

// Once balance 5 has settled: what came since the job's reference reading,
// counted the way the job counts it. False while the balance is unsettled.
bool WeighDelivered() {
  if (!Stable(5)) return false;
  const DoseJobFields job = RunJob();
  job.delivered = BalanceSign[5] == 1 ? job.referenceGross - BalanceSlot(5).latest
                                      : BalanceSlot(5).latest - job.referenceGross;
  return true;
}

// A job that ended short of its target on its own: the balance did not
// settle (995), the valve gave too little (996), its time (997) or its
// pulses (998) ran out.
bool GaveUp(float status) {
  return status == kDoseUnsettled || status == kDoseStalled || status == kDoseTimeLimit ||
         status == kDoseTooManySteps;
}

std::string GiveUpReason(float status) {
  if (status == kDoseUnsettled) return Tr(Text::GiveUpUnsettled);
  if (status == kDoseStalled) return Tr(Text::GiveUpTooLittle);
  if (status == kDoseTimeLimit) return Tr(Text::GiveUpTimeLimit);
  return Tr(Text::GiveUpTooManyPulses);
}

// Fresh jobs after a bulk or fine job that gave up, before the run stops.
constexpr int kBulkRetries = 2;
constexpr int kFineRetries = 3;
// Seconds of its 100 s limit that a fine job can be relied on to pour.
constexpr float kFineJobSeconds = 50;

// Water the fine job can still bring within its limits.
float FineCapacity() { return FineFlow() * kFineJobSeconds; }

// Grams missing that the batch's own tolerance still takes as made.
float WithinTolerance(app::QXADWb& w, const Tick& t) {
  return std::fabs(Batch(w, t).solutionTotal) * (kTolerancePercent / 100);
}

// Nothing more can finish the water: every water output stops, the operator
// is told how much is missing and why, and the result shows it.
bool StopWaterShort(app::QXADWb& w, const Tick& t, float status) {
  const DoseJobFields job = RunJob();
  w.StopWaterOutputs();
  const std::string missing = Format(Batch(w, t).waterMissing, "##0.00");
  PromptWaterShort(Batch(w, t).waterMissing);
  Log().error("water stopped with {} g missing (state {}, job status {}): {}", missing, w.RunState,
              job.status, GiveUpReason(status));
  ui::MsgBox(Filled(Tr(Text::WaterStoppedShort),
                    {GiveUpReason(status), Format(job.channel, "##0"), missing}));
  if (!w.IsLoaded() || w.RunState == kNoRun) return true;  // ended meanwhile
  return Go(w, t, kResult, Leave::Keep);
}

// The fine job's end tolerance: the station's 0.025 g; with the learning
// on, a share of the batch's own tolerance where that is coarser, so that a
// large batch is not chased below what a reading of the balance can tell.
constexpr float kFineToleranceShare = 0.3f;
float FineTolerance(app::QXADWb& w, const Tick& t) {
  constexpr float kStation = 0.02f;  // the job reads it as 0.025 g
  if (!Learning()) return kStation;
  const float share = kFineToleranceShare * WithinTolerance(w, t);
  return share > 0.025f ? share : kStation;
}

// Grams below which the bulk top-up hands the water to the fine one.
float BulkLimit(const Tick& t) {
  return Learning() ? std::fmin(t.autoWaterLimit, BulkWorthGrams()) : t.autoWaterLimit;
}

}  // namespace

void EndDoseJobForLift() {
  const DoseJobFields job = RunJob();
  if (!(job.request > 0)) return;
  plc::AbortDoseJob(kRunDoseSlot);  // ends it and stops its output at once
  job.status = kDoseEndedForLift;
}

bool PostBulkTopUp(app::QXADWb& w, Tick& t) {
  w.SetBackColor(Color::Palette(0));
  if (Batch(w, t).waterMissing < BulkLimit(t)) return Go(w, t, kFineTopUpPost, Leave::Keep);
  if (!Stable(5)) return true;
  ShowWaterRunning(w);
  const float channel = Vars().HotOnlyFlag >= 1 ? kHotWater : kColdWater;
  Vars().HotOnlyFlag = 0;
  if (Learning()) {
    const float share = FineShareGrams();
    PostDoseJob(w, t, {channel, 180, Batch(w, t).waterMissing - share, share, 0});
  } else {
    PostDoseJob(w, t, {channel, 180, Batch(w, t).waterMissing * 0.975f, 20, 0});
  }
  return Go(w, t, kBulkTopUp);
}

bool FollowBulkTopUp(app::QXADWb& w, Tick& t) {
  const DoseJobFields job = RunJob();
  w.Label2(3).SetCaption(
      Format(Batch(w, t).waterMissing - (BalanceSlot(5).latest - job.referenceGross), "##0.00"));
  if (!JobFinished()) return true;
  if (job.status == plc::kDoseAborted) {
    EndRun(w);
    return true;
  }
  if (job.status == plc::kDoseRejected) return ReportRejectedJob(w, t);
  if (EndedUnsettled() && !WeighDelivered()) return true;
  Batch(w, t).waterMissing = Batch(w, t).waterMissing - Delivered();
  const float status = job.status;
  if (status == kDoseEndedForLift) return Go(w, t, kBulkTopUpPost);
  if (GaveUp(status) && Batch(w, t).waterMissing >= BulkLimit(t)) {
    WaterRun& water = ThisRunsWater();
    if (++water.bulkGiveUps <= kBulkRetries) {
      Log().warn("bulk top-up gave up ({}) with {:.2f} g missing: {}; a fresh bulk job follows",
                 status, Batch(w, t).waterMissing, GiveUpReason(status));
      if (job.channel == kHotWater) Vars().HotOnlyFlag = kHotWater;
      return Go(w, t, kBulkTopUpPost);
    }
    if (Batch(w, t).waterMissing > FineCapacity()) return StopWaterShort(w, t, status);
  }
  return Go(w, t, kFineTopUpPost, Leave::GoOn);
}

bool PostFineTopUp(app::QXADWb& w, Tick& t) {
  if (Batch(w, t).waterMissing < 0.1f) return Go(w, t, kResult, Leave::Keep);
  if (!Stable(5)) return true;
  PostDoseJob(
      w, t,
      {kSmallColdWater, 100, Batch(w, t).waterMissing, FineTolerance(w, t), BalanceSlot(5).latest});
  return Go(w, t, kFineTopUp);
}

bool FollowFineTopUp(app::QXADWb& w, Tick& t) {
  const DoseJobFields job = RunJob();
  w.Label2(3).SetCaption(Format(Batch(w, t).waterMissing - job.delivered, "##0.00"));
  if (!JobFinished()) return true;
  if (job.status == plc::kDoseAborted) {
    EndRun(w);
    return true;
  }
  if (job.status == plc::kDoseRejected) return ReportRejectedJob(w, t);
  if (EndedUnsettled() && !WeighDelivered()) return true;
  if (job.status == kDoseTimeLimit || job.status == kDoseTooManySteps) {
    ui::MsgBox(
        Filled(Tr(Text::TopUpLimits), {Format(job.status, "000"), Format(job.timeLimit, "##0")}));
    if (!w.IsLoaded() || w.RunState != kFineTopUp) return true;  // ended meanwhile
  }
  Batch(w, t).waterMissing = Batch(w, t).waterMissing - Delivered();
  if (job.status == kDoseEndedForLift) return Go(w, t, kFineTopUpPost);
  // A job that gave up waiting for the balance to settle leaves water
  // missing: a fresh fine job brings it, a few times. A valve that gave too
  // little, or a balance that never settles, stops the water with a word to
  // the operator (the limits 997 and 998 have had theirs above).
  const float status = job.status;
  const bool missing =
      Batch(w, t).waterMissing >= 0.1f && Batch(w, t).waterMissing > WithinTolerance(w, t);
  if ((status == kDoseUnsettled || status == kDoseStalled) && missing) {
    WaterRun& water = ThisRunsWater();
    if (status == kDoseUnsettled && ++water.fineGiveUps <= kFineRetries)
      return Go(w, t, kFineTopUpPost);
    return StopWaterShort(w, t, status);
  }
  if (status == kDoseUnsettled && Batch(w, t).waterMissing >= 0.1f) return Go(w, t, kFineTopUpPost);
  return Go(w, t, kResult, Leave::Keep);
}

}  // namespace dp::run
