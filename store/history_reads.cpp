// Reading the batch history: the batches with a filter, one batch, its
// weight curve, and the copy receipts. A file an older program wrote may lack
// a table; what is not there reads as nothing.
#include "store/batch_history.h"
#include "store/history_columns.h"

namespace dp::store {

// False also when the lookup itself cannot be prepared or stepped, so the readers below then
// return Ok with nothing, just as for a table that does not exist.
bool BatchHistory::HasTable(const char* name) {
  sql::Statement st;
  if (st.Prepare(db_.get(), "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1") !=
      SQLITE_OK)
    return false;
  st.Bind(1, std::string_view(name));
  return st.Step() == SQLITE_ROW;
}

// A file on which no schema step has run gives 0, SQLite's default for user_version; -1 means the
// value could not be read.
int BatchHistory::SchemaVersion() {
  sql::Statement st;
  if (st.Prepare(db_.get(), "PRAGMA user_version") != SQLITE_OK || st.Step() != SQLITE_ROW)
    return -1;
  return static_cast<int>(st.Int(0));
}

// The date is checked before the database is touched, so a malformed one fails even when the file
// has no batches table.
HistoryStatus BatchHistory::Batches(const BatchFilter& filter, std::vector<BatchRecord>& out) {
  out.clear();
  std::string since;
  if (!filter.since.empty()) {
    auto norm = NormaliseHistoryDate(filter.since);
    if (!norm) return HistoryStatus::Fail("\"" + filter.since + "\" is not a date (YYYY-MM-DD)");
    since = *norm;
  }
  if (!HasTable("batches")) return HistoryStatus::Ok();
  sql::Statement st;
  // A parameter left unbound is NULL in SQLite, and its IS NULL test then switches that condition
  // off. With only station 2 set, ?1 is 2 while ?2 and ?3 stay NULL, which selects every bottle of
  // station 2 from any date.
  const std::string q = history::SelectBatchSql() +
                        " WHERE (?1 IS NULL OR station = ?1) AND (?2 IS NULL OR bottle = ?2)"
                        " AND (?3 IS NULL OR started_at >= ?3) ORDER BY id";
  int rc = st.Prepare(db_.get(), q);
  if (rc != SQLITE_OK) return Failed(rc, "cannot read the batches");
  if (filter.station) st.Bind(1, *filter.station);
  if (filter.bottle) st.Bind(2, *filter.bottle);
  if (!since.empty()) st.Bind(3, std::string_view(since));
  while ((rc = st.Step()) == SQLITE_ROW) out.push_back(history::ReadBatch(st));
  // The loop ends on whatever is not a row; only SQLITE_DONE means the result is complete. After a
  // failure, out still holds the rows read up to then.
  if (rc != SQLITE_DONE) return Failed(rc, "cannot read the batches");
  return HistoryStatus::Ok();
}

// An unknown id is not an error: the status is Ok and found stays false. Callers must test found,
// since out is written only when a row was read.
HistoryStatus BatchHistory::Batch(int64_t id, BatchRecord& out, bool& found) {
  found = false;
  if (!HasTable("batches")) return HistoryStatus::Ok();
  sql::Statement st;
  int rc = st.Prepare(db_.get(), history::SelectBatchSql() + " WHERE id = ?1");
  if (rc != SQLITE_OK) return Failed(rc, "cannot read the batch");
  st.Bind(1, id);
  rc = st.Step();
  if (rc == SQLITE_ROW) {
    out = history::ReadBatch(st);
    found = true;
    return HistoryStatus::Ok();
  }
  if (rc != SQLITE_DONE) return Failed(rc, "cannot read the batch");
  return HistoryStatus::Ok();
}

HistoryStatus BatchHistory::Samples(int64_t batchId, std::vector<BatchSample>& out) {
  out.clear();
  if (!HasTable("batch_samples")) return HistoryStatus::Ok();
  sql::Statement st;
  int rc = st.Prepare(db_.get(), history::SelectSamplesSql());
  if (rc != SQLITE_OK) return Failed(rc, "cannot read the weight curve");
  st.Bind(1, batchId);
  while ((rc = st.Step()) == SQLITE_ROW) out.push_back(history::ReadSample(st));
  // A failed read returns before the pending points are appended, so out then holds only stored
  // points.
  if (rc != SQLITE_DONE) return Failed(rc, "cannot read the weight curve");
  // Points of the batch not yet written belong to the curve all the same.
  for (const Pending& p : pending_)
    if (p.batch == batchId) out.push_back(p.sample);
  return HistoryStatus::Ok();
}

// Clears out first, so a file without the table gives an empty list and Ok.
HistoryStatus BatchHistory::Receipts(std::vector<CopyReceipt>& out) {
  out.clear();
  if (!HasTable("copy_receipts")) return HistoryStatus::Ok();
  sql::Statement st;
  int rc = st.Prepare(db_.get(), history::SelectReceiptsSql());
  if (rc != SQLITE_OK) return Failed(rc, "cannot read the copy receipts");
  while ((rc = st.Step()) == SQLITE_ROW) out.push_back(history::ReadReceipt(st));
  if (rc != SQLITE_DONE) return Failed(rc, "cannot read the copy receipts");
  return HistoryStatus::Ok();
}

}  // namespace dp::store
