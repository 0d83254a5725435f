// Schema steps of the batch history and the migration that applies them.
#include <iterator>

#include "store/batch_history.h"
#include "store/history_schema.h"
#include "store/sqlite_handle.h"
#include "store/sqlite_transaction.h"

namespace dp::store {

namespace {

// Version 1: the batches and their weight curves.
constexpr const char* kVersion1 = R"sql(
CREATE TABLE batches (
  id INTEGER PRIMARY KEY,
  started_at TEXT NOT NULL,
  ended_at TEXT,
  station INTEGER NOT NULL,
  bottle INTEGER NOT NULL,
  code TEXT NOT NULL DEFAULT '',
  capacity REAL,
  stock_percent REAL,
  prep_percent REAL,
  cold_percent REAL,
  hot_percent REAL,
  strength_factor REAL,
  target_3k REAL,
  target_300 REAL,
  stock_poured REAL,
  bottom_water REAL,
  manual_addition REAL,
  timed_water_g REAL,
  timed_water_s REAL,
  open_water_g REAL,
  open_water_s REAL,
  bulk_job_g REAL,
  bulk_job_s REAL,
  fine_job_g REAL,
  fine_job_s REAL,
  made REAL,
  concentration REAL,
  error_percent REAL,
  result_marker REAL,
  stage INTEGER NOT NULL DEFAULT 1,
  stage1_batch INTEGER,
  ended TEXT,
  end_state INTEGER
);
CREATE INDEX batches_by_bottle ON batches(station, bottle);
CREATE INDEX batches_by_start ON batches(started_at);
CREATE INDEX batches_unfinished ON batches(ended) WHERE ended IS NULL;
CREATE TABLE batch_samples (
  batch_id INTEGER NOT NULL REFERENCES batches(id) ON DELETE CASCADE,
  t REAL NOT NULL,
  net5 REAL,
  gross5 REAL,
  net6 REAL,
  gross6 REAL,
  state INTEGER NOT NULL,
  outputs INTEGER NOT NULL,
  PRIMARY KEY (batch_id, t)
) WITHOUT ROWID;
)sql";

// Version 2: the receipts of the station data copies.
constexpr const char* kVersion2 = R"sql(
CREATE TABLE copy_receipts (
  id INTEGER PRIMARY KEY,
  at TEXT NOT NULL,
  source TEXT NOT NULL,
  target TEXT NOT NULL,
  bytes INTEGER NOT NULL,
  sha256 TEXT NOT NULL,
  result TEXT NOT NULL,
  error TEXT NOT NULL DEFAULT ''
);
CREATE INDEX copy_receipts_by_time ON copy_receipts(at);
)sql";

// Version 3: the weighed shots of the water valves and the stops of the
// open-ended fill, from which the valves are learned. A shot's batch is kept
// as a plain number (no foreign key): a shot outside a batch has none, and
// the shots outlive nothing they refer to.
constexpr const char* kVersion3 = R"sql(
CREATE TABLE valve_shots (
  id INTEGER PRIMARY KEY,
  at TEXT NOT NULL,
  batch_id INTEGER,
  valve INTEGER NOT NULL,
  kind TEXT NOT NULL,
  seconds REAL,
  grams REAL,
  settled INTEGER NOT NULL,
  disturbed INTEGER NOT NULL
);
CREATE INDEX valve_shots_by_valve ON valve_shots(valve, id);
CREATE INDEX valve_shots_by_batch ON valve_shots(batch_id) WHERE batch_id IS NOT NULL;
CREATE TABLE valve_stops (
  id INTEGER PRIMARY KEY,
  at TEXT NOT NULL,
  batch_id INTEGER,
  valve INTEGER NOT NULL,
  missing_at_stop REAL,
  arrived_after REAL
);
CREATE INDEX valve_stops_by_valve ON valve_stops(valve, id);
)sql";

constexpr SchemaStep kSteps[] = {{1, kVersion1}, {2, kVersion2}, {3, kVersion3}};
// This compares the number of entries with the constant, so adding a step without raising
// kHistorySchemaVersion stops the build. It relies on the steps being numbered 1, 2 and so on
// without gaps.
static_assert(std::size(kSteps) == kHistorySchemaVersion);

// Returns SQLITE_OK once the row is read, although Step itself answers SQLITE_ROW. On failure
// version keeps the caller's value. A database in which nothing has set user_version reads as 0,
// so every step applies to it.
int UserVersion(sqlite3* db, int& version) {
  sql::Statement st;
  int rc = st.Prepare(db, "PRAGMA user_version");
  if (rc != SQLITE_OK) return rc;
  rc = st.Step();
  if (rc != SQLITE_ROW) return rc;
  version = static_cast<int>(st.Int(0));
  return SQLITE_OK;
}

}  // namespace

// The array is static, so the pointer stays valid and is not to be freed. It has no end marker;
// count is the only bound.
const SchemaStep* HistorySchemaSteps(int& count) {
  count = static_cast<int>(std::size(kSteps));
  return kSteps;
}

int MigrateHistory(sqlite3* db, int& from, std::string& error) {
  // The write lock first, so that two programs opening a new file at once
  // cannot both run the steps.
  sql::Transaction tx(db);
  int rc = tx.Began();
  if (rc != SQLITE_OK) {
    error = tx.Describe(rc, "cannot lock the batch history");
    return rc;
  }
  rc = UserVersion(db, from);
  if (rc != SQLITE_OK) {
    error = tx.Describe(rc, "cannot read the schema version");
    return rc;
  }
  if (from > kHistorySchemaVersion) {
    error = "the batch history has schema version " + std::to_string(from) +
            ", newer than this program's " + std::to_string(kHistorySchemaVersion);
    return SQLITE_ERROR;
  }
  for (const SchemaStep& step : kSteps) {
    if (step.version <= from) continue;
    rc = sqlite3_exec(db, step.sql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
      const std::string set = "PRAGMA user_version = " + std::to_string(step.version);
      rc = sqlite3_exec(db, set.c_str(), nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
      error = tx.Describe(rc, "schema step to version " + std::to_string(step.version) + " failed");
      return rc;
    }
  }
  rc = tx.Commit();
  if (rc != SQLITE_OK) error = tx.Describe(rc, "cannot store the schema");
  return rc;
}

}  // namespace dp::store
