// The run's batch history: one row per run, its curve, its water by method.
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "app/batch_slots.h"
#include "app/qxadwb.h"
#include "app/run_states.h"
#include "core/clock.h"
#include "core/log.h"
#include "core/text.h"
#include "core/val.h"
#include "plc/table_slots.h"
#include "plc/tables.h"
#include "plc/valve_learning.h"
#include "plc/water_outputs.h"
#include "run/batch_records.h"
#include "run/history_feed.h"
#include "run/run_common.h"
#include "run/run_steps.h"
#include "run/run_vars.h"
#include "store/settings.h"
#include "store/station_files.h"
#include "store/station_history.h"
#include "store/table_slots.h"
#include "ui/msgbox.h"

namespace dp::run {

namespace {

enum class Method { None, Timed, OpenEnded, Bulk, Fine };

// Which method fills the water in a state.
Method MethodOfState(int16_t s) {
  switch (s) {
    case kStage1Water:
    case kStage1WaterRunning:
    case kTimedWater:
    case kTimedWaterRunning: return Method::Timed;
    case kOpenEndedFill:
    case kStage2OpenEndedFill: return Method::OpenEnded;
    case kBulkTopUpPost:
    case kBulkTopUp: return Method::Bulk;
    case kFineTopUpPost:
    case kFineTopUp: return Method::Fine;
    default: return Method::None;
  }
}

struct Running {
  std::shared_ptr<store::BatchHistory> history;
  store::BatchRecord record;
  float startedAt = 0;    // time of day
  float lastSample = -1;  // seconds since the start; -1 = none yet
  float lastTick = 0;     // seconds since the start of the previous tick
  float lastGross5 = 0;   // balance 5's reading at the last stable tick
  Method lastMethod = Method::None;
  bool jobTimeLimit = false, jobStepLimit = false, jobRejected = false;
  int16_t highestState = 0;
  bool vesselTaken = false;  // the run went past waiting for its vessel
};

// The states that wait for the vessel (and the zeros before it): a run
// cancelled in them never had one.
bool BeforeTheVessel(int16_t s) {
  return s == kRunStart || s == kDyeBoxWait || s == kVesselBalanceZero || s == kVesselWait ||
         s == kStage2BalanceZero || s == kStage2VesselWait;
}

std::unique_ptr<Running>& Current() {
  static std::unique_ptr<Running> r;
  return r;
}

// Stage-1 batches waiting for their stage 2, by batch row.
std::map<int, int64_t>& StageOneRows() {
  static std::map<int, int64_t> rows;
  return rows;
}

// The water outputs open as the machine runs them: started and not yet
// ended, or stopped by the program while the PLC has not confirmed the stop
// (its own timer may still run the valve).
uint32_t OpenOutputs() {
  uint32_t bits = 0;
  for (int ch = kHotWater; ch <= kSmallColdWater; ++ch)
    if (plc::OutputStartTime(ch) != 0 || plc::UnconfirmedStopSeconds(ch) > 0) bits |= 1u << ch;
  return bits;
}

store::WaterByMethod* WaterOf(store::BatchRecord& r, Method m) {
  switch (m) {
    case Method::Timed: return &r.timedWater;
    case Method::OpenEnded: return &r.openEndedWater;
    case Method::Bulk: return &r.bulkJob;
    case Method::Fine: return &r.fineJob;
    case Method::None: break;
  }
  return nullptr;
}

void TellHistoryProblem(const std::string& what) {
  Log().error("batch history: {}", what);
  ui::MsgBox(Filled(Tr(Text::HistoryNotWritten), {what}));
}

void TellOpenReport() {
  if (auto report = store::TakeStationHistoryReport()) {
    const std::string message = report->Message();
    if (message.empty()) return;
    if (report->opened && report->damage.empty()) {
      Log().info("batch history: {}", message);
    } else {
      TellHistoryProblem(message);
    }
  }
}

// The batch's inputs and result as the batch record and the window hold
// them at the end.
void FillFromBatchRecord(const app::QXADWb& w, store::BatchRecord& r, int16_t endState,
                         int16_t highestState) {
  const int row = CInt(app::CurrentBatchRow(w));  // as the run timer reads it
  if (!app::IsBatchRow(row)) return;
  const auto b = app::BatchSlot(w, row);
  if (b.bottle > 0) r.bottle = static_cast<int>(b.bottle);
  r.capacity = Finite(b.capacity);
  r.stockPercent = Finite(b.stockPercent);
  r.prepPercent = Finite(b.prepPercent);
  r.coldPercent = Finite(b.coldPercent);
  r.hotPercent = Finite(b.hotPercent);
  r.stockPoured = Finite(b.stockPoured);
  r.bottomWater = Finite(Vars().BottomWaterWeight);
  r.manualAddition = SingleOf(w.Label4(73).Caption());
  r.strengthFactor = SingleOf(w.Text1(9).Text());
  if (!(r.strengthFactor > 0)) r.strengthFactor = 1;
  if (highestState >= 30 || endState == 31) {
    const BatchResult result = ResultOf(b.solutionTotal, b.waterMissing, b.prepPercent);
    r.made = Finite(result.made);
    r.concentration = Finite(result.concentration);
    r.errorPercent = Finite(result.errorPercent);
    // The marker as kResult set it (the run clears it again as it ends).
    r.resultMarker = InTolerance(result) ? 1.0f : 3.0f;
  } else {
    r.made = r.concentration = r.errorPercent = NAN;
  }
}

store::BatchEnd EndOf(const Running& run, int16_t state) {
  if (state == kStage1Done) return store::BatchEnd::Stage1Done;
  if (state == kResultStands) {
    if (run.jobRejected) return store::BatchEnd::JobRejected;
    if (run.jobTimeLimit) return store::BatchEnd::JobTimeLimit;
    if (run.jobStepLimit) return store::BatchEnd::JobStepLimit;
    return store::BatchEnd::Completed;
  }
  if (DoseJobSlot(kRunDoseSlot).status == kDoseAborted) return store::BatchEnd::AbortedMonitor;
  if (!run.vesselTaken && BeforeTheVessel(state)) return store::BatchEnd::CancelledBeforeVessel;
  return store::BatchEnd::Cancelled;
}

}  // namespace

void HistoryRunBegun(app::QXADWb& w, int16_t state, int16_t row) {
  auto run = std::make_unique<Running>();
  run->history = store::StationHistory();
  TellOpenReport();
  run->startedAt = TimeOfDay();
  store::BatchRecord& r = run->record;
  r.station = StationNumber;
  r.bottle = w.SelectedBottle;
  r.code = Trimmed(w.Label4(6).Caption());
  r.target3k = SingleOf(w.Label4(47).Caption());
  r.target300 = SingleOf(w.Label4(46).Caption());
  if (state != kRunStart) {
    r.stage = 2;
    if (app::IsBatchRow(row) && app::BatchSlot(w, row).bottle > 0)
      r.bottle = static_cast<int>(app::BatchSlot(w, row).bottle);
    auto found = StageOneRows().find(row);
    if (found != StageOneRows().end()) r.stage1Batch = found->second;
  }
  run->lastGross5 = BalanceSlot(5).latest;
  if (run->history) {
    store::HistoryStatus s = run->history->BeginBatch(r);
    if (!s.ok()) {
      TellHistoryProblem(s.error);
      run->history.reset();
    }
  }
  plc::SetShotBatch(r.id);  // the valve shots from now on belong to this batch
  Current() = std::move(run);
}

void HistoryTick(app::QXADWb& w, const Tick& t) {
  Running* run = Current().get();
  if (!run) return;
  const float since = SecondsSince(t.now, run->startedAt);
  if (w.RunState > run->highestState) run->highestState = w.RunState;
  if (!BeforeTheVessel(w.RunState)) run->vesselTaken = true;
  // Water: what balance 5 gained while a method's state ran, and how long.
  // Counted on the reading itself, not on the net weight: the run tares the
  // vessel again while the water runs, and a new zero is no water.
  const float net5 = Net5(w);
  const float gross5 = BalanceSlot(5).latest;
  const Method m = MethodOfState(w.RunState);
  if (store::WaterByMethod* water = WaterOf(run->record, run->lastMethod)) {
    if (m == run->lastMethod) {
      const float gained = gross5 - run->lastGross5;
      if (std::isfinite(gained) && Stable(5)) water->grams += gained;
      if (OpenOutputs() != 0) water->seconds += std::max(0.0f, since - run->lastTick);
    }
  }
  if (Stable(5) || m != run->lastMethod) run->lastGross5 = gross5;
  run->lastMethod = m;
  run->lastTick = since;
  // How the dose jobs ended.
  const float status = DoseJobSlot(kRunDoseSlot).status;
  if (status == kDoseTimeLimit) run->jobTimeLimit = true;
  if (status == kDoseTooManySteps) run->jobStepLimit = true;
  if (status == plc::kDoseRejected) run->jobRejected = true;
  // The weight curve.
  if (!run->history || (run->lastSample >= 0 && since - run->lastSample < kSampleSeconds)) return;
  run->lastSample = since;
  store::BatchSample s;
  s.seconds = since;
  s.net5 = Finite(net5);
  s.gross5 = Finite(BalanceSlot(5).latest);
  s.net6 = Finite(Net6(w));
  s.gross6 = Finite(BalanceSlot(6).latest);
  s.state = w.RunState;
  s.outputs = OpenOutputs();
  store::HistoryStatus st = run->history->AppendSample(run->record.id, s);
  if (!st.ok()) {
    TellHistoryProblem(st.error);
    run->history.reset();
  }
}

void HistoryRunEnded(app::QXADWb& w, int16_t state) {
  plc::SetShotBatch(0);
  std::unique_ptr<Running> run = std::move(Current());
  if (!run) return;
  store::BatchRecord& r = run->record;
  // Water still coming in when the run ended (cancelled during a fill, say)
  // is what the balance saw arrive by its latest reading: the method's
  // water whatever ended the batch.
  if (store::WaterByMethod* water = WaterOf(r, run->lastMethod)) {
    const float gained = BalanceSlot(5).latest - run->lastGross5;
    if (std::isfinite(gained) && gained > 0) water->grams += gained;
  }
  FillFromBatchRecord(w, r, state, run->highestState);
  r.end = EndOf(*run, state);
  r.endState = state;
  if (r.end == store::BatchEnd::Stage1Done && r.id > 0) {
    const int row = static_cast<int>(std::lround(app::CurrentBatchRow(w)));
    StageOneRows()[row] = r.id;
  }
  // Not a number: the batch ended before anything was weighed as made.
  const std::string made =
      std::isfinite(r.made) ? fmt::format("{} g made", r.made) : std::string("nothing made");
  Log().info("batch {} ended: {} in state {} (bottle {}, {})", r.id, store::BatchEndText(r.end),
             state, r.bottle, made);
  if (!run->history) return;
  store::HistoryStatus s = run->history->FinishBatch(r);
  if (!s.ok()) TellHistoryProblem(s.error);
}

}  // namespace dp::run
