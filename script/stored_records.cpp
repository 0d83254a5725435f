// solution and history expectations: the stored outcome of a batch.
#include <cmath>
#include <fstream>
#include <functional>
#include <utility>

#include "core/format.h"
#include "core/paths.h"
#include "script/compare.h"
#include "script/stored_records.h"
#include "store/batch_history.h"
#include "store/solution_record.h"
#include "store/station_files.h"
#include "store/station_history.h"

namespace dp::script {

namespace {

// The note explains a mismatch, so it is dropped when the expectation held and can reach the
// caller only with a Failed result.
Outcome Compared(bool held, std::string actual, std::string note = {}) {
  Outcome o;
  o.result = held ? Outcome::Result::Held : Outcome::Result::Failed;
  o.actual = std::move(actual);
  o.note = held ? std::string() : std::move(note);
  return o;
}

// Gives a missing or unreadable record as Failed, not as Error. The reason stands in brackets
// where the actual value would be, as in "(no batch yet)".
Outcome Unreadable(std::string why) { return Compared(false, "(" + why + ")"); }

// Kept for expectations that name something that does not exist: a station without a solution file
// or an unknown field. What merely cannot be read goes through Unreadable.
Outcome Error(std::string what) {
  Outcome o;
  o.result = Outcome::Result::Error;
  o.error = std::move(what);
  return o;
}

// A stored value against the expectation: singles by their shortest
// decimal text, texts trimmed of trailing blanks.
Outcome CompareStored(const std::string& actual, const Expected& value, Op op) {
  std::string note;
  // CompareValues fills the note as well as giving the verdict, so it has to run before Compared
  // is built from both.
  const bool held = CompareValues(actual, op, value, note);
  // The condition covers the whole `||`. The stored value is shown in quotes when the expected
  // value was quoted or when it does not read as a number itself. A stored 999 compared with an
  // unquoted 999 is shown bare.
  return Compared(held, value.quoted || !StrictNumber(actual) ? "\"" + actual + "\"" : actual,
                  note);
}

// Cuts blanks and NUL bytes from the end only. Leading blanks stay, and a field holding nothing
// but padding becomes the empty string.
std::string Text(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

using SolutionField = std::pair<const char*, std::function<std::string(const SolutionRecordData&)>>;

// Pairs each field name with a reader that turns the decoded value into text. SolutionOutcome and
// SolutionFieldNames both use this table, so a row added here can be both listed and read. It is
// built at the first call, and the reference stays valid afterwards.
const std::vector<SolutionField>& SolutionFields() {
  static const std::vector<SolutionField> fields = {
      {"CupCapacity", [](const SolutionRecordData& s) { return std::to_string(s.CupCapacity); }},
      {"StockPercent", [](const SolutionRecordData& s) { return ShortestText(s.StockPercent); }},
      {"PrepPercent", [](const SolutionRecordData& s) { return ShortestText(s.PrepPercent); }},
      {"ColdWaterPercent",
       [](const SolutionRecordData& s) { return std::to_string(s.ColdWaterPercent); }},
      {"HotWaterPercent",
       [](const SolutionRecordData& s) { return ShortestText(s.HotWaterPercent); }},
      {"ActualConcentration",
       [](const SolutionRecordData& s) { return ShortestText(s.ActualConcentration); }},
      {"ErrorPercent", [](const SolutionRecordData& s) { return ShortestText(s.ErrorPercent); }},
      {"PreparedAt", [](const SolutionRecordData& s) { return Text(s.PreparedAt); }},
      {"TransferRatio", [](const SolutionRecordData& s) { return ShortestText(s.TransferRatio); }},
      {"Use300g", [](const SolutionRecordData& s) { return Text(s.Use300g); }},
      {"ManualAddition", [](const SolutionRecordData& s) { return Text(s.ManualAddition); }},
      {"TotalWeightText", [](const SolutionRecordData& s) { return Text(s.TotalWeightText); }},
  };
  return fields;
}

using HistoryField = std::pair<const char*, std::function<std::string(const store::BatchRecord&)>>;

// NaN and the infinities have no decimal text to compare, so they read as "(none)".
std::string Single(float v) { return std::isfinite(v) ? ShortestText(v) : "(none)"; }

// Works like SolutionFields, but for one batch of the history. The names "batches" and "samples"
// have no row because they are counts, not members of a record; HistoryOutcome answers them
// itself.
const std::vector<HistoryField>& HistoryFields() {
  using R = store::BatchRecord;
  static const std::vector<HistoryField> fields = {
      {"id", [](const R& r) { return std::to_string(r.id); }},
      {"started", [](const R& r) { return r.startedAt; }},
      {"ended", [](const R& r) { return r.endedAt; }},
      {"end", [](const R& r) { return std::string(store::BatchEndText(r.end)); }},
      {"endstate", [](const R& r) { return std::to_string(r.endState); }},
      {"stage", [](const R& r) { return std::to_string(r.stage); }},
      {"stage1batch", [](const R& r) { return std::to_string(r.stage1Batch); }},
      {"station", [](const R& r) { return std::to_string(r.station); }},
      {"bottle", [](const R& r) { return std::to_string(r.bottle); }},
      {"code", [](const R& r) { return r.code; }},
      {"capacity", [](const R& r) { return Single(r.capacity); }},
      {"stock", [](const R& r) { return Single(r.stockPercent); }},
      {"prep", [](const R& r) { return Single(r.prepPercent); }},
      {"cold", [](const R& r) { return Single(r.coldPercent); }},
      {"hot", [](const R& r) { return Single(r.hotPercent); }},
      {"target3k", [](const R& r) { return Single(r.target3k); }},
      {"target300", [](const R& r) { return Single(r.target300); }},
      {"poured", [](const R& r) { return Single(r.stockPoured); }},
      {"bottom", [](const R& r) { return Single(r.bottomWater); }},
      {"manual", [](const R& r) { return Single(r.manualAddition); }},
      {"timed", [](const R& r) { return Single(r.timedWater.grams); }},
      {"openended", [](const R& r) { return Single(r.openEndedWater.grams); }},
      {"bulk", [](const R& r) { return Single(r.bulkJob.grams); }},
      {"fine", [](const R& r) { return Single(r.fineJob.grams); }},
      {"made", [](const R& r) { return Single(r.made); }},
      {"concentration", [](const R& r) { return Single(r.concentration); }},
      {"error", [](const R& r) { return Single(r.errorPercent); }},
      {"marker", [](const R& r) { return Single(r.resultMarker); }},
  };
  return fields;
}

Outcome SolutionOutcome(const Expectation& e) {
  auto name = SolutionFileName(e.recordStation);
  // A station without a file name and a name the path mapping refuses both leave path empty, so
  // they end in the same error.
  auto path = name ? MapPath(*name) : std::nullopt;
  if (!path)
    return Error("station " + std::to_string(e.recordStation) + " has no solution record file");
  std::ifstream in(*path, std::ios::binary);
  if (!in) return Unreadable("no solution record file " + *name);
  std::string bytes(kSolutionRecordLength, '\0');
  // Record numbers start at 1, so record 12 begins after 11 whole records. The cast makes the
  // product a stream offset rather than an int.
  in.seekg(static_cast<std::streamoff>(e.recordNumber - 1) * kSolutionRecordLength);
  in.read(bytes.data(), kSolutionRecordLength);
  // The count of bytes read decides, which covers a failed seek as well as a file that ends in the
  // middle of the record. A partial record is thus not decoded.
  if (in.gcount() != kSolutionRecordLength)
    return Unreadable("record " + std::to_string(e.recordNumber) + " is past the end of " + *name);
  const SolutionRecordData record = SolutionRecordData::Decode(bytes);
  // The name is looked up only after the record has been read, so on a missing file an unknown
  // field is reported as a missing file.
  for (const auto& [field, read] : SolutionFields())
    if (e.recordField == field) return CompareStored(read(record), e.value, e.op);
  return Error("no solution record field " + e.recordField);
}

Outcome HistoryOutcome(const Expectation& e) {
  store::BatchHistory::ReadOpen open = store::OpenStationHistoryForReading();
  // A history that does not exist yet is told apart from one that fails to open. Both fail the
  // expectation here, before the batch count is looked at, so `history batches == 0` does not hold
  // without a history.
  if (!open.history)
    return Unreadable(open.absent ? "no batch history"
                                  : "the history cannot be read: " + open.error);
  std::vector<store::BatchRecord> batches;
  store::HistoryStatus s = open.history->Batches({}, batches);
  if (!s.ok()) return Unreadable("the history cannot be read: " + s.error);
  // Answered before a batch is chosen, because an open but empty history has a valid count of 0
  // and no batch to choose.
  if (e.recordField == "batches")
    return CompareStored(std::to_string(batches.size()), e.value, e.op);
  const store::BatchRecord* chosen = nullptr;
  for (const store::BatchRecord& b : batches) {
    // Number 0 stands for `last` and picks the highest id whatever order the batches come in: ids
    // 3, 7, 5 give 7. Other numbers must match an id exactly. The pointer refers into batches,
    // which must not change while it is in use.
    if (e.recordNumber == 0 ? (!chosen || b.id > chosen->id) : b.id == e.recordNumber) chosen = &b;
  }
  if (!chosen)
    return Unreadable(e.recordNumber == 0 ? "no batch yet"
                                          : "no batch " + std::to_string(e.recordNumber));
  // The samples are not part of the batch record, so they take a second read by the chosen batch's
  // id, with an error text of its own.
  if (e.recordField == "samples") {
    std::vector<store::BatchSample> samples;
    s = open.history->Samples(chosen->id, samples);
    if (!s.ok()) return Unreadable("its curve cannot be read: " + s.error);
    return CompareStored(std::to_string(samples.size()), e.value, e.op);
  }
  for (const auto& [field, read] : HistoryFields())
    if (e.recordField == field) return CompareStored(read(*chosen), e.value, e.op);
  return Error("no history field " + e.recordField);
}

}  // namespace

// Derived from the reader table, in its order, so that the names offered cannot differ from the
// fields that can be read.
const std::vector<std::string>& SolutionFieldNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const auto& f : SolutionFields()) n.emplace_back(f.first);
    return n;
  }();
  return names;
}

const std::vector<std::string>& HistoryFieldNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const auto& f : HistoryFields()) n.emplace_back(f.first);
    // Added by hand because HistoryOutcome counts samples outside the table. "batches" is left
    // out, since it takes the place of the batch id and is not a field of one batch.
    n.emplace_back("samples");
    return n;
  }();
  return names;
}

Outcome EvaluateStoredRecord(const Expectation& e) {
  // Any kind other than Solution is treated as a history expectation, so callers must pass only
  // these two kinds.
  return e.kind == Expectation::Kind::Solution ? SolutionOutcome(e) : HistoryOutcome(e);
}

}  // namespace dp::script
