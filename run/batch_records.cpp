// The batch list entry, the result formulas and the records a finished
// batch is stored in.
#include <cmath>

#include "app/qxadwb.h"
#include "core/clock.h"
#include "core/format.h"
#include "core/log.h"
#include "core/text.h"
#include "core/val.h"
#include "run/batch_records.h"
#include "run/current_batch.h"
#include "run/run_steps.h"
#include "store/binary_fields.h"
#include "store/param_record.h"
#include "store/solution_record.h"
#include "store/station_files.h"
#include "store/strength_file.h"

namespace dp::run {

namespace {

// Turns a finished batch into a row of the batch list, result figures and stored records. ResultOf
// works out the figures, InTolerance judges them and StoreSolutionRecord saves them with the
// batch's own inputs. SolutionRecord and D140Record are shared buffers, so each store reads the
// record, changes it and only then writes it back.
constexpr int16_t kStandTimeFile = 99;

}  // namespace

void EnterInBatchList(app::QXADWb& w, const Tick& t, int kind) {
  const auto rec = Batch(w, t);
  rec.listedRow = app::CurrentBatchRow(w);
  rec.recordedAt = t.now;
  const int r = CInt(app::CurrentBatchRow(w));
  // The row and time are already noted in the batch record at this point; only the visible list
  // and the standing time are skipped.
  if (!app::IsBatchRow(r)) return;
  w.Label7(r - 1).SetCaption(w.Label4(6).Caption());
  w.Label8(r - 1).SetCaption(Format(rec.bottle, "##0"));
  const auto stand = app::StandTimeSlot(w, r);
  // Cleared first, so a batch without a bottle does not inherit the limit of the row's previous
  // entry.
  stand.limit = 0;
  stand.lastAlarm = 0;
  const int16_t bottle = CInt(rec.bottle);
  if (bottle > 0) {
    AccessParamRecord(kParamGet, bottle, kStandTimeFile);
    stand.limit = Finite(static_cast<float>(ParamNumber(4)));
  }
  w.Label9(r - 1).SetCaption(w.Text1(2).Text());
  rec.kind = static_cast<float>(kind);
  w.Label15(r - 1).SetCaption(kind == kKindStage1 ? "2" : "1");
}

BatchResult ResultOf(float total, float missing, float percent) {
  BatchResult r;
  // Rejects NaN and infinity as well as zero and negative totals; hasTotal then stays false.
  if (!(total > 0) || !std::isfinite(total)) return r;
  r.hasTotal = true;
  // With 500 g in total, 10 g missing and 2 %, 490 g is made, the concentration is 500 / 490 x 2 =
  // 2.041 % and the error 2 %.
  r.made = Finite(total - missing);
  // Nothing made gives no concentration (never a division by 0).
  if (r.made > 0) r.concentration = Finite(total / r.made * percent);
  r.errorPercent = Finite(100 - r.made / total * 100);
  return r;
}

bool InTolerance(const BatchResult& r) {
  // hasTotal must be tested, since an empty result has an error of 0 and would pass. The sign is
  // dropped: 0.2 g over or short of 500 g is 0.04 %, in tolerance.
  return r.hasTotal && std::fabs(r.errorPercent) < kTolerancePercent;
}

std::string ResultDateText() {
  const DateTime d = CurrentDateTime();
  return Format(d.year, "0000") + "/" + Format(d.month, "00") + "/" + Format(d.day, "00") + " " +
         Format(d.hour, "00") + ":" + Format(d.minute, "00");
}

bool StoreSolutionRecord(app::QXADWb& w, const Tick& t, const BatchResult& r,
                         const std::string& date) {
  const auto rec = Batch(w, t);
  const int16_t bottle = CInt(rec.bottle);
  if (bottle < 1) {
    Log().error("the result of the batch on row {} names no bottle; no solution record written",
                app::CurrentBatchRow(w));
    return false;
  }
  // The record in the buffer is the chosen bottle's, as read when it was
  // chosen. A stage 2 finished after another bottle was chosen reads its
  // own record first, so no other bottle's fields are written into it.
  const SolutionRecordData chosen = SolutionRecord;
  if (bottle != w.SelectedBottle) AccessSolutionRecord(kSolutionGet, bottle);
  // Starting from the full record keeps the fields that are not assigned below.
  SolutionRecordData s = SolutionRecord;
  s.CupCapacity = CInt(rec.capacity);
  s.StockPercent = Finite(rec.stockPercent);
  s.PrepPercent = ValueOf(w.Text1(2).Text());
  s.ColdWaterPercent = CInt(rec.coldPercent);
  s.HotWaterPercent = Finite(rec.hotPercent);
  s.ActualConcentration = r.concentration;
  s.ErrorPercent = r.errorPercent;
  s.TransferRatio = Finite(rec.transferRatio);
  s.PreparedAt = store::Fixed(date, 20);
  s.TotalWeightText = Trimmed(w.Label4(40).Caption());
  s.Use300g = Trimmed(w.Label4(68).Caption());
  s.ManualAddition = Trimmed(w.Label4(71).Caption());
  SolutionRecord = s;
  const bool ok = AccessSolutionRecord(kSolutionPut, bottle);
  if (!ok)
    Log().error("solution record of bottle {} of station {} could not be written", bottle,
                StationNumber);
  // Done after a failed write too, so the buffer again matches the selected bottle.
  if (bottle != w.SelectedBottle) SolutionRecord = chosen;
  return ok;
}

void StoreStrengthRecord(app::QXADWb& w) {
  const int16_t n = D140RecordNumber(StationNumber, w.SelectedBottle);
  // Read first because only characters 1 to 8 are replaced; the rest of the record is kept.
  AccessD140Record(kD140Get, n);
  float strength = ValueOf(w.Text1(9).Text());
  // Also true for NaN.
  if (!(strength > 0)) strength = 1;
  std::string record = store::Fixed(D140Record, kD140RecordLength);
  // A factor of 1.2 becomes "001.2000", exactly the eight characters that StrengthFactorOf reads
  // back.
  record.replace(0, 8, store::Fixed(Format(strength, "000.0000"), 8));
  D140Record = record;
  AccessD140Record(kD140Put, n);
}

}  // namespace dp::run
