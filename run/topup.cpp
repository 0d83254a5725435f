// The top-up of the water by closed-loop dose jobs of the PLC link on the
// 3 kg balance (slot 5): the bulk job to 97.5 % of what is missing through
// valve 12 (11 for hot-only water), then the fine job of the rest through the
// small valve 13. Each job is shown in the monitor window w300; the run
// books what the job delivered once it has ended and its valve is closed -
// weighed afresh on a settled balance when the job's own last reading was
// not a settled one.
#include <cmath>
#include <string>

#include "app/qxadwb.h"
#include "core/format.h"
#include "core/log.h"
#include "plc/dose_control.h"
#include "plc/tables.h"
#include "plc/water_outputs.h"
#include "run/run_common.h"
#include "run/states.h"
#include "run/w300.h"
#include "run/water.h"
#include "store/settings.h"
#include "ui/msgbox.h"

namespace dp::run {

namespace {

constexpr int kSlot = 5;
constexpr int kJob = (kSlot - 1) * 20;  // DoseJobTable(kJob + k) is the job's element k
constexpr float kRunning = -77;

float& Job(int k) { return DoseJobTable[kJob + k]; }

struct DosePost {
  float channel, timeLimit, target, stepParameter, referenceGross;
};

// Parameters first, the request last.
void PostDoseJob(app::QXADWb& w, const Tick& t, const DosePost& p) {
  const float w5 = BalanceTable[50];
  Job(3) = w5;
  Job(7) = p.channel;
  Job(8) = p.timeLimit;
  Job(10) = kRunning;
  Job(11) = p.target;
  Job(12) = p.stepParameter;
  Job(13) = t.now;
  Job(14) = 0;
  Job(15) = Record(w, t, 6);
  Job(16) = kSlot;
  Job(19) = p.referenceGross;
  Job(20) = 0;
  Job(1) = 1;
  AwaitFreshReading(5);
  ShowDoseMonitor();
}

// Ended, status set, and its valve no longer reported running.
bool JobFinished() {
  return !(Job(1) > 0) && Job(10) != kRunning && plc::OutputStartTime(static_cast<int>(Job(7))) == 0;
}

// A job the link refused never ran: nothing to book. The operator learns what
// is missing; the result then shows the water still missing as its error.
bool ReportRejectedJob(app::QXADWb& w, const Tick& t) {
  std::string why = plc::DoseRejectionText(kSlot);
  if (why.empty()) why = "the post was refused";
  Log().error("water top-up (state {}) not run: {}", w.RunState, why);
  ui::MsgBox("Water top-up not run: " + why + ". Water still missing: " + Format(Record(w, t, 14), "##0.00") +
             " g");
  return Go(w, t, 30, Leave::Keep);
}

// The delivered grams of an ended job, never a damaged value.
float Delivered() {
  const float d = Job(20);
  return std::isfinite(d) ? d : 0;
}

// A job that ended without a settled last reading: the balance did not
// settle after its pulse (995), or a limit ended it before the settling was
// looked at (997, 998). What it delivered is weighed afresh.
bool EndedUnsettled() {
  const float status = Job(10);
  return status == 995 || status == 997 || status == 998;
}

// Once balance 5 has settled: what came since the job's reference reading,
// counted the way the job counts it. False while the balance is unsettled.
bool WeighDelivered() {
  if (!Stable(5)) return false;
  Job(20) = BalanceSign[5] == 1 ? Job(19) - BalanceTable[50] : BalanceTable[50] - Job(19);
  return true;
}

}  // namespace

bool State19(app::QXADWb& w, Tick& t) {
  w.SetBackColor(Color::Palette(0));
  if (Record(w, t, 14) < t.autoWaterLimit) return Go(w, t, 21, Leave::Keep);
  if (!Stable(5)) return true;
  ShowWaterRunning(w);
  const float channel = w.HotOnlyFlag >= 1 ? 11 : 12;
  w.HotOnlyFlag = 0;
  PostDoseJob(w, t, {channel, 180, Record(w, t, 14) * 0.975f, 20, 0});
  return Go(w, t, 20);
}

bool State20(app::QXADWb& w, Tick& t) {
  w.Label2(3).SetCaption(Format(Record(w, t, 14) - (BalanceTable[50] - Job(19)), "##0.00"));
  if (!JobFinished()) return true;
  if (Job(10) == plc::kDoseAborted) {
    EndRun(w);
    return true;
  }
  if (Job(10) == plc::kDoseRejected) return ReportRejectedJob(w, t);
  if (EndedUnsettled() && !WeighDelivered()) return true;
  Record(w, t, 14) = Record(w, t, 14) - Delivered();
  return Go(w, t, 21, Leave::GoOn);
}

bool State21(app::QXADWb& w, Tick& t) {
  if (Record(w, t, 14) < 0.1f) return Go(w, t, 30, Leave::Keep);
  if (!Stable(5)) return true;
  PostDoseJob(w, t, {13, 100, Record(w, t, 14), 0.02f, BalanceTable[50]});
  return Go(w, t, 23);
}

bool State23(app::QXADWb& w, Tick& t) {
  w.Label2(3).SetCaption(Format(Record(w, t, 14) - Job(20), "##0.00"));
  if (!JobFinished()) return true;
  if (Job(10) == plc::kDoseAborted) {
    EndRun(w);
    return true;
  }
  if (Job(10) == plc::kDoseRejected) return ReportRejectedJob(w, t);
  if (EndedUnsettled() && !WeighDelivered()) return true;
  if (Job(10) == 997 || Job(10) == 998) {
    ui::MsgBox(Format(Job(10), "000") + " (  997 >" + Format(Job(8), "##0") + " )" + "( 998 > 15 )");
    if (!w.IsLoaded() || w.RunState != 23) return true;  // ended meanwhile
  }
  Record(w, t, 14) = Record(w, t, 14) - Delivered();
  // A job that gave up waiting for the balance to settle leaves water
  // missing: a fresh fine job brings it.
  if (Job(10) == 995 && Record(w, t, 14) >= 0.1f) return Go(w, t, 21);
  return Go(w, t, 30, Leave::Keep);
}

}  // namespace dp::run
