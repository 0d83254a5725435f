// Column lists, SQL texts, and the binding and reading of rows.
#include <iterator>

#include "store/history_columns.h"

namespace dp::store::history {

namespace {

// Builds the SQL texts for batches, their samples, copy receipts, valve shots and valve stops, and
// moves the matching structs into statement parameters and back out of result rows. The batch
// statements are generated from one column list, so the order of that list also fixes the order in
// which BindBatch binds and ReadBatch reads. The other tables have hand-written column lists,
// which their Bind and Read functions follow by fixed position. Parameters count from 1 and result
// columns from 0. The code prepares and runs nothing itself: a caller pairs a text with its binder
// or reader.
constexpr const char* kBatchColumns[] = {
    "started_at",      "ended_at",      "station",       "bottle",       "code",
    "capacity",        "stock_percent", "prep_percent",  "cold_percent", "hot_percent",
    "strength_factor", "target_3k",     "target_300",    "stock_poured", "bottom_water",
    "manual_addition", "timed_water_g", "timed_water_s", "open_water_g", "open_water_s",
    "bulk_job_g",      "bulk_job_s",    "fine_job_g",    "fine_job_s",   "made",
    "concentration",   "error_percent", "result_marker", "stage",        "stage1_batch",
    "ended",           "end_state",
};
// Catches a column added or dropped without changing the count, but not two columns swapped; the
// order must be checked by hand against BindBatch and ReadBatch.
static_assert(std::size(kBatchColumns) == kBatchColumnCount);

std::string Joined(const char* const* names, size_t n, const char* suffix = "") {
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    if (i) s += ", ";
    s += names[i];
    s += suffix;
  }
  return s;
}

// Numbered from 1 to match the bind indexes: n = 3 gives "?1, ?2, ?3", and n = 0 an empty string.
std::string Placeholders(size_t n) {
  std::string s;
  for (size_t i = 1; i <= n; ++i) {
    if (i > 1) s += ", ";
    s += "?" + std::to_string(i);
  }
  return s;
}

// Stores an empty text as NULL, so a value not known yet, such as the end time of a batch, can be
// told apart in SQL with IS NULL.
void BindText(sql::Statement& st, int i, const std::string& text) {
  if (text.empty())
    st.BindNull(i);
  else
    st.Bind(i, std::string_view(text));
}

}  // namespace

// The statement texts are never destroyed: the station's shared history is a
// static too, and it writes its last points from its destructor at exit.
const std::string& InsertBatchSql() {
  static const std::string& s =
      *new std::string("INSERT INTO batches (" + Joined(kBatchColumns, kBatchColumnCount) +
                       ") VALUES (" + Placeholders(kBatchColumnCount) + ")");
  return s;
}

// Sets every batch column again under the same numbers as the insert, so BindBatch serves both
// statements. The caller must additionally bind the row id behind them: with 32 columns it is ?33.
const std::string& FinishBatchSql() {
  static const std::string& s = *new std::string([] {
    std::string t = "UPDATE batches SET ";
    for (int i = 0; i < kBatchColumnCount; ++i) {
      if (i) t += ", ";
      t += std::string(kBatchColumns[i]) + " = ?" + std::to_string(i + 1);
    }
    // The condition tests the stored value before the update, so a row that already has an end is
    // left alone and a second finish changes no row.
    return t + " WHERE id = ?" + std::to_string(kBatchColumnCount + 1) + " AND ended IS NULL";
  }());
  return s;
}

// Ends without a condition or order, so a caller can append its own. The id comes first, ahead of
// the listed columns, as ReadBatch expects.
const std::string& SelectBatchSql() {
  static const std::string& s =
      *new std::string("SELECT id, " + Joined(kBatchColumns, kBatchColumnCount) + " FROM batches");
  return s;
}

// With OR REPLACE, a sample that collides with a unique key of the table takes the place of the
// old row instead of failing.
const std::string& InsertSampleSql() {
  static const std::string& s = *new std::string(
      "INSERT OR REPLACE INTO batch_samples (batch_id, t, net5, gross5, net6, gross6, state, "
      "outputs) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
  return s;
}

const std::string& SelectSamplesSql() {
  static const std::string& s = *new std::string(
      "SELECT t, net5, gross5, net6, gross6, state, outputs FROM batch_samples WHERE batch_id = ?1 "
      "ORDER BY t");
  return s;
}

const std::string& InsertReceiptSql() {
  static const std::string& s = *new std::string(
      "INSERT INTO copy_receipts (at, source, target, bytes, sha256, result, error) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
  return s;
}

const std::string& SelectReceiptsSql() {
  static const std::string& s = *new std::string(
      "SELECT id, at, source, target, bytes, sha256, result, error FROM copy_receipts ORDER BY id");
  return s;
}

const std::string& InsertShotSql() {
  static const std::string& s = *new std::string(
      "INSERT INTO valve_shots (at, batch_id, valve, kind, seconds, grams, settled, disturbed) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
  return s;
}

// The filter of the shot and stop reads.
constexpr const char* kShotWhere =
    " WHERE (?1 = 0 OR valve = ?1) AND (?2 = 0 OR batch_id = ?2) AND (?3 IS NULL OR at >= ?3)"
    " ORDER BY id DESC LIMIT ?4";

// Newest first, at most ?4 rows. A 0 in ?1 or ?2 lifts the valve or batch condition, and NULL in
// ?3 lifts the time bound. SelectStopsSql shares this filter, so both reads take the same four
// parameters.
const std::string& SelectShotsSql() {
  static const std::string& s =
      *new std::string(std::string("SELECT id, at, batch_id, valve, kind, seconds, grams, settled, "
                                   "disturbed FROM valve_shots") +
                       kShotWhere);
  return s;
}

const std::string& InsertStopSql() {
  static const std::string& s = *new std::string(
      "INSERT INTO valve_stops (at, batch_id, valve, missing_at_stop, arrived_after) VALUES (?1, "
      "?2, ?3, ?4, ?5)");
  return s;
}

const std::string& SelectStopsSql() {
  static const std::string& s = *new std::string(
      std::string(
          "SELECT id, at, batch_id, valve, missing_at_stop, arrived_after FROM valve_stops") +
      kShotWhere);
  return s;
}

// One counter runs through all the bindings, so each must come in the order of kBatchColumns; a
// line moved or left out shifts every later value into the wrong column.
void BindBatch(sql::Statement& st, const BatchRecord& b) {
  int i = 0;
  auto single = [&](float v) { st.Bind(++i, v); };
  BindText(st, ++i, b.startedAt);
  BindText(st, ++i, b.endedAt);
  st.Bind(++i, b.station);
  st.Bind(++i, b.bottle);
  st.Bind(++i, std::string_view(b.code));
  for (float v :
       {b.capacity, b.stockPercent, b.prepPercent, b.coldPercent, b.hotPercent, b.strengthFactor,
        b.target3k, b.target300, b.stockPoured, b.bottomWater, b.manualAddition})
    single(v);
  // Each method fills two neighbouring columns, grams before seconds: timed water goes to ?17 and
  // ?18, the fine job to ?23 and ?24.
  for (const WaterByMethod& w : {b.timedWater, b.openEndedWater, b.bulkJob, b.fineJob}) {
    single(w.grams);
    single(w.seconds);
  }
  for (float v : {b.made, b.concentration, b.errorPercent, b.resultMarker}) single(v);
  st.Bind(++i, b.stage);
  // Zero or less means no first-stage batch, stored as NULL rather than as an id that names no
  // row.
  if (b.stage1Batch > 0)
    st.Bind(++i, b.stage1Batch);
  else
    st.BindNull(++i);
  BindText(st, ++i, std::string(BatchEndText(b.end)));
  // A running batch has no end state yet; NULL keeps it distinct from a real state of 0.
  if (b.end == BatchEnd::Running)
    st.BindNull(++i);
  else
    st.Bind(++i, b.endState);
}

// Expects the columns of SelectBatchSql. Because the id takes index 0, a batch column has the same
// number here as its parameter in BindBatch: stage is 29 in both.
BatchRecord ReadBatch(const sql::Statement& st) {
  BatchRecord b;
  int c = 0;
  b.id = st.Int(c++);
  b.startedAt = st.Text(c++);
  b.endedAt = st.Text(c++);
  b.station = static_cast<int>(st.Int(c++));
  b.bottle = static_cast<int>(st.Int(c++));
  b.code = st.Text(c++);
  // The pointers let the loop fill the fields in place; their order must mirror the float list in
  // BindBatch.
  for (float* v : {&b.capacity, &b.stockPercent, &b.prepPercent, &b.coldPercent, &b.hotPercent,
                   &b.strengthFactor, &b.target3k, &b.target300, &b.stockPoured, &b.bottomWater,
                   &b.manualAddition})
    *v = st.Single(c++);
  for (WaterByMethod* w : {&b.timedWater, &b.openEndedWater, &b.bulkJob, &b.fineJob}) {
    w->grams = st.Single(c++);
    w->seconds = st.Single(c++);
  }
  for (float* v : {&b.made, &b.concentration, &b.errorPercent, &b.resultMarker})
    *v = st.Single(c++);
  b.stage = static_cast<int>(st.Int(c++));
  b.stage1Batch = st.Int(c++);
  b.end = ParseBatchEnd(st.Text(c++));
  b.endState = static_cast<int>(st.Int(c++));
  return b;
}

void BindSample(sql::Statement& st, int64_t batchId, const BatchSample& s) {
  st.Bind(1, batchId);
  st.Bind(2, s.seconds);
  st.Bind(3, s.net5);
  st.Bind(4, s.gross5);
  st.Bind(5, s.net6);
  st.Bind(6, s.gross6);
  st.Bind(7, s.state);
  // Widened to 64 bits so that a set top bit stays a positive number: 0x80000000 is stored as
  // 2147483648, and ReadSample narrows it back unchanged.
  st.Bind(8, static_cast<int64_t>(s.outputs));
}

// Indexes start at the time, since SelectSamplesSql does not return the batch id; the caller
// already knows it.
BatchSample ReadSample(const sql::Statement& st) {
  BatchSample s;
  s.seconds = st.Single(0);
  s.net5 = st.Single(1);
  s.gross5 = st.Single(2);
  s.net6 = st.Single(3);
  s.gross6 = st.Single(4);
  s.state = static_cast<int>(st.Int(5));
  s.outputs = static_cast<uint32_t>(st.Int(6));
  return s;
}

// Texts are bound directly, not through BindText, so an empty error is not turned into NULL here.
void BindReceipt(sql::Statement& st, const CopyReceipt& r) {
  st.Bind(1, std::string_view(r.at));
  st.Bind(2, std::string_view(r.source));
  st.Bind(3, std::string_view(r.target));
  st.Bind(4, r.bytes);
  st.Bind(5, std::string_view(r.sha256));
  st.Bind(6, std::string_view(r.ok ? "ok" : "failed"));
  st.Bind(7, std::string_view(r.error));
}

CopyReceipt ReadReceipt(const sql::Statement& st) {
  CopyReceipt r;
  r.id = st.Int(0);
  r.at = st.Text(1);
  r.source = st.Text(2);
  r.target = st.Text(3);
  r.bytes = st.Int(4);
  r.sha256 = st.Text(5);
  // Any text other than exactly "ok" reads as a failed copy.
  r.ok = st.Text(6) == "ok";
  r.error = st.Text(7);
  return r;
}

// A shot outside any batch, with batchId 0 or less, gets a NULL batch; the two flags are stored as
// 1 or 0.
void BindShot(sql::Statement& st, const ValveShotRow& r) {
  st.Bind(1, std::string_view(r.at));
  if (r.batchId > 0)
    st.Bind(2, r.batchId);
  else
    st.BindNull(2);
  st.Bind(3, r.valve);
  st.Bind(4, std::string_view(r.kind));
  st.Bind(5, r.seconds);
  st.Bind(6, r.grams);
  st.Bind(7, r.settled ? 1 : 0);
  st.Bind(8, r.disturbed ? 1 : 0);
}

ValveShotRow ReadShot(const sql::Statement& st) {
  ValveShotRow r;
  r.id = st.Int(0);
  r.at = st.Text(1);
  r.batchId = st.Int(2);
  r.valve = static_cast<int>(st.Int(3));
  r.kind = st.Text(4);
  r.seconds = st.Single(5);
  r.grams = st.Single(6);
  r.settled = st.Int(7) != 0;
  r.disturbed = st.Int(8) != 0;
  return r;
}

// Follows the column order of InsertStopSql, with the same NULL rule for the batch as BindShot.
void BindStop(sql::Statement& st, const StopErrorRow& r) {
  st.Bind(1, std::string_view(r.at));
  if (r.batchId > 0)
    st.Bind(2, r.batchId);
  else
    st.BindNull(2);
  st.Bind(3, r.valve);
  st.Bind(4, r.missingAtStop);
  st.Bind(5, r.arrivedAfter);
}

StopErrorRow ReadStop(const sql::Statement& st) {
  StopErrorRow r;
  r.id = st.Int(0);
  r.at = st.Text(1);
  r.batchId = st.Int(2);
  r.valve = static_cast<int>(st.Int(3));
  r.missingAtStop = st.Single(4);
  r.arrivedAfter = st.Single(5);
  return r;
}

}  // namespace dp::store::history
