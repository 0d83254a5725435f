// Opening the batch history (with the set-aside of a damaged file) and the
// writes of the run and the station copy.
#include <cstdio>
#include <system_error>

#include "core/clock.h"
#include "store/batch_history.h"
#include "store/history_columns.h"
#include "store/history_schema.h"
#include "store/sqlite_transaction.h"
#include "store/window_texts.h"

namespace dp::store {

namespace fs = std::filesystem;

namespace sql {

std::string Describe(sqlite3* db, int rc, std::string_view what) {
  std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  if (msg.empty() || msg == "not an error") msg = sqlite3_errstr(rc);
  return std::string(what) + ": " + msg + " (SQLite code " + std::to_string(rc) + ")";
}

}  // namespace sql

namespace {

// How long a write waits for another program's transaction on the file.
constexpr int kBusyTimeoutMs = 1000;
// The check a file passes before the program writes into it: every page of
// every b-tree and the free list are read and checked. (The full check also
// compares each index with its table and takes twice as long: 0.9 s instead
// of 0.4 s at program start for 2000 ten-minute batches.)
constexpr const char* kIntegrityCheck = "PRAGMA quick_check(1)";

constexpr const char* kMarkInterrupted = R"sql(
UPDATE batches SET
  ended = 'interrupted',
  ended_at = (SELECT CASE WHEN max(t) IS NULL THEN NULL
                     ELSE strftime('%Y-%m-%dT%H:%M:%S', batches.started_at, printf('%+.3f seconds', max(t))) END
              FROM batch_samples WHERE batch_id = batches.id),
  end_state = (SELECT state FROM batch_samples WHERE batch_id = batches.id ORDER BY t DESC LIMIT 1)
WHERE ended IS NULL
)sql";

enum class OpenFailure { None, Damaged, Unavailable };

struct Attempt {
  sql::Connection db;
  OpenFailure failure = OpenFailure::None;
  std::string what;  // the damage or the reason
  int migratedFrom = -1;
  int interrupted = 0;
  bool created = false;
};

// Damage or a plain failure, from the code of a failed step.
void Fail(Attempt& a, int rc, std::string_view what) {
  a.failure = sql::IsDamage(rc) ? OpenFailure::Damaged : OpenFailure::Unavailable;
  a.what = sql::Describe(a.db.get(), rc, what);
  a.db.Close();
}

// One SQL text that returns one text value.
int QueryText(sqlite3* db, const char* q, std::string& out) {
  sql::Statement st;
  int rc = st.Prepare(db, q);
  if (rc != SQLITE_OK) return rc;
  rc = st.Step();
  if (rc == SQLITE_ROW) {
    out = st.Text(0);
    return SQLITE_OK;
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Every statement the history runs must fit the tables: a file that passes
// the integrity check with a table or column changed (a damaged schema
// record, a hand edit) would otherwise refuse every batch for good. False
// (the attempt failed, as damaged when the tables do not fit) otherwise.
bool TablesFit(Attempt& a) {
  sqlite3* raw = a.db.get();
  for (const std::string* q :
       {&history::InsertBatchSql(), &history::FinishBatchSql(), &history::SelectBatchSql(),
        &history::InsertSampleSql(), &history::SelectSamplesSql(), &history::InsertReceiptSql(),
        &history::SelectReceiptsSql(), &history::InsertShotSql(), &history::SelectShotsSql(),
        &history::InsertStopSql(), &history::SelectStopsSql()}) {
    sqlite3_stmt* st = nullptr;
    const int rc = sqlite3_prepare_v2(raw, q->c_str(), -1, &st, nullptr);
    sqlite3_finalize(st);
    if (rc == SQLITE_OK) continue;
    if ((rc & 0xff) == SQLITE_ERROR) {
      a.failure = OpenFailure::Damaged;
      a.what = std::string("the tables do not match this program's: ") + sqlite3_errmsg(raw);
      a.db.Close();
    } else {
      Fail(a, rc, "cannot check the tables");
    }
    return false;
  }
  return true;
}

Attempt OpenAndPrepare(const fs::path& file) {
  Attempt a;
  std::error_code ec;
  const bool existed = fs::exists(file, ec) && fs::file_size(file, ec) > 0 && !ec;
  a.created = !existed;
  sqlite3* raw = nullptr;
  int rc =
      sqlite3_open_v2(file.c_str(), &raw,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  a.db = sql::Connection(raw);
  if (rc != SQLITE_OK) {
    Fail(a, rc, "cannot open the file");
    return a;
  }
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);

  // The check comes first: a damaged file is set aside as it was found,
  // before anything (the switch to WAL among it) writes to it.
  bool tablesChecked = false;
  if (existed) {
    std::string verdict;
    rc = QueryText(raw, kIntegrityCheck, verdict);
    if (rc != SQLITE_OK) {
      Fail(a, rc, "the integrity check cannot run");
      return a;
    }
    if (verdict != "ok") {
      a.failure = OpenFailure::Damaged;
      a.what = "integrity check: " + verdict;
      a.db.Close();
      return a;
    }
    // A file of the current schema is checked against the statements before
    // anything writes to it as well (older files only after their migration).
    std::string version;
    if (QueryText(raw, "PRAGMA user_version", version) == SQLITE_OK &&
        version == std::to_string(kHistorySchemaVersion)) {
      if (!TablesFit(a)) return a;
      tablesChecked = true;  // the migration below leaves such a file as it is
    }
  }

  rc = a.db.Exec("PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON");
  if (rc != SQLITE_OK) {
    Fail(a, rc, "cannot set up the connection");
    return a;
  }

  std::string error;
  int from = 0;
  rc = MigrateHistory(raw, from, error);
  if (rc != SQLITE_OK) {
    a.failure = sql::IsDamage(rc) ? OpenFailure::Damaged : OpenFailure::Unavailable;
    a.what = error;
    a.db.Close();
    return a;
  }
  if (from != kHistorySchemaVersion) a.migratedFrom = from;

  if (!tablesChecked && !TablesFit(a)) return a;

  rc = a.db.Exec(kMarkInterrupted);
  if (rc != SQLITE_OK) {
    Fail(a, rc, "cannot mark the unfinished batches");
    return a;
  }
  a.interrupted = sqlite3_changes(raw);

  // WAL last: a file of the rollback-journal mode is changed until here
  // only by transactions, which leave it byte for byte as it was when they
  // fail on damage, so that it is set aside as found. The switch itself
  // rewrites the header.
  std::string mode;
  rc = QueryText(raw, "PRAGMA journal_mode = WAL", mode);
  if (rc != SQLITE_OK) {
    Fail(a, rc, "cannot read the file");
    return a;
  }
  if (mode != "wal") {
    a.failure = OpenFailure::Unavailable;
    a.what = "the file cannot be put into WAL mode (journal mode " + mode + ")";
    a.db.Close();
    return a;
  }
  return a;
}

// FILE.damaged-YYYYMMDD-HHMMSS (with -2, -3... when taken), its WAL and
// shared-memory files renamed alongside so that SQLite can still open the
// copy as it was. Empty path when the file cannot be renamed.
fs::path SetAside(const fs::path& file, std::string& error) {
  const DateTime now = CurrentDateTime();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, ".damaged-%04d%02d%02d-%02d%02d%02d", now.year, now.month,
                now.day, now.hour, now.minute, now.second);
  fs::path target = file;
  target += stamp;
  std::error_code ec;
  for (int n = 2; fs::exists(target, ec) && n < 1000; ++n) {
    target = file;
    target += std::string(stamp) + "-" + std::to_string(n);
  }
  fs::rename(file, target, ec);
  if (ec) {
    error = "cannot rename it to " + target.filename().string() + ": " + ec.message();
    return {};
  }
  for (const char* side : {"-wal", "-shm", "-journal"}) {
    fs::path from = file, to = target;
    from += side;
    to += side;
    if (fs::exists(from, ec)) fs::rename(from, to, ec);
  }
  return target;
}

}  // namespace

// ---- names and texts ---------------------------------------------------------------

std::string_view BatchEndText(BatchEnd end) {
  switch (end) {
    case BatchEnd::Running: return "";
    case BatchEnd::Completed: return "completed";
    case BatchEnd::Stage1Done: return "stage1_done";
    case BatchEnd::Cancelled: return "cancelled";
    case BatchEnd::CancelledBeforeVessel: return "cancelled_before_vessel";
    case BatchEnd::AbortedMonitor: return "aborted_monitor";
    case BatchEnd::JobTimeLimit: return "job_time_limit";
    case BatchEnd::JobStepLimit: return "job_step_limit";
    case BatchEnd::JobRejected: return "job_rejected";
    case BatchEnd::Interrupted: return "interrupted";
    case BatchEnd::Other: return "other";
  }
  return "other";
}

BatchEnd ParseBatchEnd(std::string_view text) {
  for (BatchEnd e :
       {BatchEnd::Running, BatchEnd::Completed, BatchEnd::Stage1Done, BatchEnd::Cancelled,
        BatchEnd::CancelledBeforeVessel, BatchEnd::AbortedMonitor, BatchEnd::JobTimeLimit,
        BatchEnd::JobStepLimit, BatchEnd::JobRejected, BatchEnd::Interrupted})
    if (BatchEndText(e) == text) return e;
  return BatchEnd::Other;
}

std::string HistoryTimestamp() {
  const DateTime t = CurrentDateTime();
  char b[32];
  std::snprintf(b, sizeof b, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return b;
}

std::optional<std::string> NormaliseHistoryDate(std::string_view text) {
  std::string s(text);
  const bool dateOnly = s.size() == 10;
  if (dateOnly) s += " 00:00:00";
  if (s.size() != 19 || (s[10] != 'T' && s[10] != ' ')) return std::nullopt;
  s[10] = ' ';
  for (size_t i : {4u, 7u})
    if (s[i] != '-') return std::nullopt;
  for (size_t i : {13u, 16u})
    if (s[i] != ':') return std::nullopt;
  for (size_t i = 0; i < s.size(); ++i)
    if (i != 4 && i != 7 && i != 10 && i != 13 && i != 16 && (s[i] < '0' || s[i] > '9'))
      return std::nullopt;
  DateTime t;
  if (!ParseDateTime(s, t)) return std::nullopt;
  s[10] = 'T';
  if (dateOnly) s.resize(10);
  return s;
}

std::string HistoryOpenReport::Message() const {
  std::string m;
  auto add = [&m](const std::string& part) {
    if (!m.empty()) m += ' ';
    m += part;
  };
  if (!damage.empty()) {
    add(Filled(Tr(Text::HistoryDamaged), {damage, setAsideAs.filename().string()}));
  }
  if (migratedFrom > 0)
    add(Filled(Tr(Text::HistoryMigrated),
               {std::to_string(migratedFrom), std::to_string(kHistorySchemaVersion)}));
  if (interrupted > 0)
    add(Filled(Tr(interrupted == 1 ? Text::HistoryInterruptedOne : Text::HistoryInterruptedMany),
               {std::to_string(interrupted)}));
  if (!error.empty()) add(Filled(Tr(Text::HistoryNotRecorded), {error}));
  return m;
}

// ---- opening ------------------------------------------------------------------------

BatchHistory::BatchHistory(fs::path file, sql::Connection db, bool readOnly)
    : file_(std::move(file)), db_(std::move(db)), readOnly_(readOnly) {}

BatchHistory::~BatchHistory() {
  // Points not yet written are written now; a failure here has no one left
  // to tell.
  if (!readOnly_ && !damaged_) FlushSamples();
}

std::unique_ptr<BatchHistory> BatchHistory::OpenForWriting(const fs::path& file,
                                                           HistoryOpenReport& report) {
  report = HistoryOpenReport{};
  Attempt a = OpenAndPrepare(file);
  if (a.failure == OpenFailure::Damaged) {
    report.damage = a.what;
    std::string why;
    report.setAsideAs = SetAside(file, why);
    if (report.setAsideAs.empty()) {
      report.error = "the file is damaged (" + a.what + ") and " + why;
      return nullptr;
    }
    a = OpenAndPrepare(file);
  }
  if (a.failure != OpenFailure::None) {
    report.error = a.what;
    return nullptr;
  }
  report.opened = true;
  report.created = a.created;
  report.migratedFrom = a.created ? -1 : a.migratedFrom;
  report.interrupted = a.interrupted;
  return std::unique_ptr<BatchHistory>(new BatchHistory(file, std::move(a.db), false));
}

BatchHistory::ReadOpen BatchHistory::OpenForReading(const fs::path& file) {
  ReadOpen out;
  std::error_code ec;
  if (!fs::exists(file, ec)) {
    out.absent = true;
    return out;
  }
  // Read-write without create, so that the last reader to close tidies the
  // WAL files away; read-only where the medium allows nothing else. No
  // statement of a reader writes (query_only).
  sqlite3* raw = nullptr;
  int rc =
      sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_close_v2(raw);
    raw = nullptr;
    rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  }
  sql::Connection db(raw);
  if (rc != SQLITE_OK) {
    out.error = sql::Describe(db.get(), rc, "cannot open " + file.string());
    return out;
  }
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  rc = db.Exec("PRAGMA query_only = 1; SELECT count(*) FROM sqlite_master");
  if (rc != SQLITE_OK) {
    out.error = sql::Describe(db.get(), rc, "cannot read " + file.string());
    return out;
  }
  out.history.reset(new BatchHistory(file, std::move(db), true));
  return out;
}

// ---- writing ------------------------------------------------------------------------

HistoryStatus BatchHistory::Failed(int rc, std::string_view what) {
  if (sql::IsDamage(rc)) damaged_ = true;
  return HistoryStatus::Fail(sql::Describe(db_.get(), rc, what));
}

bool BatchHistory::Ready(sql::Statement& st, std::string_view text, HistoryStatus& status) {
  if (readOnly_) {
    status = HistoryStatus::Fail("the batch history is open for reading only");
    return false;
  }
  if (st) {
    st.Reset();
    return true;
  }
  int rc = st.Prepare(db_.get(), text);
  if (rc != SQLITE_OK) {
    status = Failed(rc, "cannot prepare a statement");
    return false;
  }
  return true;
}

HistoryStatus BatchHistory::BeginBatch(BatchRecord& batch) {
  HistoryStatus status = FlushSamples();
  if (!status.ok()) return status;
  if (!Ready(insertBatch_, history::InsertBatchSql(), status)) return status;
  BatchRecord row = batch;
  if (row.startedAt.empty()) row.startedAt = HistoryTimestamp();
  row.end = BatchEnd::Running;
  history::BindBatch(insertBatch_, row);
  int rc = insertBatch_.Step();
  insertBatch_.Reset();
  if (rc != SQLITE_DONE) return Failed(rc, "cannot record the start of the batch");
  batch.startedAt = row.startedAt;
  batch.id = sqlite3_last_insert_rowid(db_.get());
  return status;
}

HistoryStatus BatchHistory::AppendSample(int64_t batchId, const BatchSample& sample) {
  if (readOnly_) return HistoryStatus::Fail("the batch history is open for reading only");
  if (batchId <= 0) return HistoryStatus::Fail("a weight sample needs a batch that has begun");
  pending_.push_back({batchId, sample});
  if (pending_.size() < static_cast<size_t>(kSamplesPerCommit)) return HistoryStatus::Ok();
  return FlushSamples();
}

HistoryStatus BatchHistory::WritePending() {
  HistoryStatus status;
  if (!HasPending()) return status;
  if (pending_.empty()) return WritePendingShots();
  if (!Ready(insertSample_, history::InsertSampleSql(), status)) {
    pending_.clear();
    pendingShots_.clear();
    pendingStops_.clear();
    return status;
  }
  for (const Pending& p : pending_) {
    history::BindSample(insertSample_, p.batch, p.sample);
    int rc = insertSample_.Step();
    insertSample_.Reset();
    if (rc != SQLITE_DONE) {
      status = Failed(rc, "cannot write the weight curve");
      break;
    }
  }
  // What failed is not tried again: the samples of a failed write are
  // dropped rather than piling up for ever.
  pending_.clear();
  if (!status.ok()) {
    pendingShots_.clear();
    pendingStops_.clear();
    return status;
  }
  return WritePendingShots();
}

HistoryStatus BatchHistory::FlushSamples() {
  if (!HasPending()) return HistoryStatus::Ok();
  if (readOnly_) return HistoryStatus::Fail("the batch history is open for reading only");
  // The points of the running batch are committed without waiting for the
  // disk: a killed program loses none of them (the system holds what was
  // written), and a power cut at most some of the batch being written, the
  // one thing the history may lose. The batch's begin and end, and every
  // other write, wait for the disk; their sync also makes these points
  // durable.
  db_.Exec("PRAGMA synchronous = NORMAL");
  HistoryStatus status = WriteSamplesNow();
  db_.Exec("PRAGMA synchronous = FULL");
  return status;
}

HistoryStatus BatchHistory::WriteSamplesNow() {
  sql::Transaction tx(db_.get());
  if (const int rc = tx.Began(); rc != SQLITE_OK) {
    pending_.clear();
    pendingShots_.clear();
    pendingStops_.clear();
    return Failed(rc, "cannot write the weight curve");
  }
  HistoryStatus status = WritePending();
  if (!status.ok()) return status;
  if (const int rc = tx.Commit(); rc != SQLITE_OK)
    return Failed(rc, "cannot store the weight curve");
  return status;
}

HistoryStatus BatchHistory::FinishBatch(BatchRecord& batch) {
  if (batch.end == BatchEnd::Running)
    return HistoryStatus::Fail("a finished batch needs to say how it ended");
  if (batch.id <= 0) return HistoryStatus::Fail("the batch was never begun in the history");
  HistoryStatus status;
  if (!Ready(finishBatch_, history::FinishBatchSql(), status)) return status;
  BatchRecord row = batch;
  if (row.endedAt.empty()) row.endedAt = HistoryTimestamp();

  sql::Transaction tx(db_.get());
  if (const int rc = tx.Began(); rc != SQLITE_OK)
    return Failed(rc, "cannot record the end of the batch");
  status = WritePending();
  if (!status.ok()) return status;
  history::BindBatch(finishBatch_, row);
  finishBatch_.Bind(history::kBatchColumnCount + 1, row.id);
  const int rc = finishBatch_.Step();
  finishBatch_.Reset();
  if (rc != SQLITE_DONE) return Failed(rc, "cannot record the end of the batch");
  if (sqlite3_changes(db_.get()) != 1)
    return HistoryStatus::Fail("batch " + std::to_string(row.id) +
                               " is not open in the batch history (ended already, or not there)");
  if (const int commit = tx.Commit(); commit != SQLITE_OK)
    return Failed(commit, "cannot store the end of the batch");
  batch.endedAt = row.endedAt;
  return status;
}

HistoryStatus BatchHistory::AddReceipt(CopyReceipt& receipt) {
  HistoryStatus status;
  if (!Ready(insertReceipt_, history::InsertReceiptSql(), status)) return status;
  CopyReceipt row = receipt;
  if (row.at.empty()) row.at = HistoryTimestamp();
  history::BindReceipt(insertReceipt_, row);
  int rc = insertReceipt_.Step();
  insertReceipt_.Reset();
  if (rc != SQLITE_DONE) return Failed(rc, "cannot store the copy receipt");
  receipt.at = row.at;
  receipt.id = sqlite3_last_insert_rowid(db_.get());
  return status;
}

}  // namespace dp::store
