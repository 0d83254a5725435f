// The station's history of every batch it made, with the weight curve of each
// run, and the receipts of the station data copies: one SQLite database in WAL
// mode with full sync, so that a kill or a power cut loses at most the batch
// being written and never the ones before it.
//
// The solution record keeps only the last preparation of a bottle; this
// history keeps them all, for the laboratory's records and for finding
// valves that drift. Nothing here is needed to make a batch: every operation
// reports a failure as text for the log and the operator, and the caller
// goes on without the history.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/sqlite_handle.h"

namespace dp::store {

// Outcome of a history operation.
struct HistoryStatus {
  std::string error;  // what failed, for the log and a message; empty when it worked
  bool ok() const { return error.empty(); }
  static HistoryStatus Ok() { return {}; }
  static HistoryStatus Fail(std::string what) { return {std::move(what)}; }
};

// How a run ended. Stored as text (the names of BatchEndText).
enum class BatchEnd {
  Running,                // not ended yet (no text stored)
  Completed,              // result computed and stored, vessel taken away
  Stage1Done,             // first stage of a two-stage batch, entered into the batch list
  Cancelled,              // the cancel button; endState tells the state
  CancelledBeforeVessel,  // cancelled before the vessel was taken (nothing poured)
  AbortedMonitor,         // abort from the dose job monitor
  JobTimeLimit,           // a dose job ended by its time limit (997)
  JobStepLimit,           // a dose job ended by its step limit (998)
  JobRejected,            // the PLC link refused a dose job before it started
  Interrupted,            // the program ended (killed, power cut) while the batch ran
  Other,                  // a text this program does not know (written by a newer one)
};
// "completed", "stage1_done", "cancelled", "cancelled_before_vessel", "aborted_monitor",
// "job_time_limit", "job_step_limit", "job_rejected", "interrupted"; "" for
// Running, "other" for Other.
std::string_view BatchEndText(BatchEnd end);
// Inverse of BatchEndText; "" is Running, an unknown text Other.
BatchEnd ParseBatchEnd(std::string_view text);

// Water that one method put in: grams booked and seconds the outputs or the
// job ran.
struct WaterByMethod {
  float grams = 0;
  float seconds = 0;
};

// One row of `batches`: one run of the preparation, from its start to its end.
// Singles are stored as they are; a value that is not finite is stored as
// missing and reads back as NaN.
struct BatchRecord {
  int64_t id = 0;         // given by BeginBatch
  std::string startedAt;  // "YYYY-MM-DDTHH:MM:SS"; BeginBatch fills it from the clock when empty
  std::string endedAt;    // FinishBatch fills it when empty; for an interrupted batch the
                          // time of its last saved sample (empty when it had none)
  int station = 0;        // 1..4
  int bottle = 0;         // 1..360
  std::string code;       // the batch code (the recipe's code on the main window)
  // Recipe inputs.
  float capacity = 0;      // grams of solution to make
  float stockPercent = 0;  // concentration of the stock solution
  float prepPercent = 0;   // concentration to prepare
  float coldPercent = 0;
  float hotPercent = 0;
  float strengthFactor = 1;
  // Targets of the recipe calculation.
  float target3k = 0;   // grams of stock to pour into the vessel (3 kg balance)
  float target300 = 0;  // grams to take from the dye box (300 g balance); 0 when not used
  // What went in.
  float stockPoured = 0;
  float bottomWater = 0;
  float manualAddition = 0;
  WaterByMethod timedWater;      // filled by valve time
  WaterByMethod openEndedWater;  // open-ended fill under balance feedback
  WaterByMethod bulkJob;         // bulk top-up dose job
  WaterByMethod fineJob;         // fine top-up dose job
  // Result.
  float made = 0;           // grams of solution reached
  float concentration = 0;  // concentration reached
  float errorPercent = 0;
  float resultMarker = 0;   // 1 in tolerance, 3 out of tolerance, 0 no result
  int stage = 1;            // 1, or 2 for the second stage of a two-stage batch
  int64_t stage1Batch = 0;  // stage 2: id of the stage-1 row when known, else 0
  BatchEnd end = BatchEnd::Running;
  int endState = 0;  // the run state in which the run ended (cancelled in state N)
};

// One point of the weight curve, taken every 0.5 s of a run.
struct BatchSample {
  float seconds = 0;           // since the batch began
  float net5 = 0, gross5 = 0;  // balance 5 (3 kg): net of its zero, and the reading
  float net6 = 0, gross6 = 0;  // balance 6 (300 g)
  int state = 0;               // run state
  uint32_t outputs = 0;        // bit c set: output c open (11 hot, 12 cold, 13 small cold)
};

// One row of `copy_receipts`: one file copied to a station PC.
struct CopyReceipt {
  int64_t id = 0;
  std::string at;      // "YYYY-MM-DDTHH:MM:SS"; AddReceipt fills it from the clock when empty
  std::string source;  // as the copy window names it (Windows path)
  std::string target;
  int64_t bytes = 0;   // bytes written
  std::string sha256;  // hex digest of what was written ("" when nothing was)
  bool ok = false;
  std::string error;  // why it failed; "" when it worked
};

// One row of `valve_shots`: one weighed shot of a water valve (a dose
// pulse, a timed share, an open-ended fill, a metering shot). Kept whether
// or not it is evidence, so that a service engineer sees every shot.
struct ValveShotRow {
  int64_t id = 0;          // 0 until written
  std::string at;          // "YYYY-MM-DDTHH:MM:SS"; AddShot fills it from the clock when empty
  int64_t batchId = 0;     // the batch it belongs to; 0 outside a batch
  int valve = 0;           // 11, 12 or 13
  std::string kind;        // "pulse", "share", "open_ended", "metering"
  float seconds = 0;       // open time the PLC ran the valve for
  float grams = 0;         // what arrived
  bool settled = false;    // the readings before and after were settled
  bool disturbed = false;  // the operator or the machine disturbed it
};

// One row of `valve_stops`: an open-ended fill stopped by its watch.
struct StopErrorRow {
  int64_t id = 0;       // 0 until written
  std::string at;       // AddStopError fills it from the clock when empty
  int64_t batchId = 0;  // 0 outside a batch
  int valve = 0;
  float missingAtStop = 0;  // g still missing by the reading the watch acted on
  float arrivedAfter = 0;   // g that arrived after that reading
};

// Which shots or stops to read: all filters optional.
struct ShotFilter {
  int valve = 0;        // 0: every valve
  int64_t batchId = 0;  // 0: any batch (or none)
  std::string since;    // "YYYY-MM-DD" or "YYYY-MM-DDTHH:MM:SS": taken then or later
  int last = 0;         // at most the last N (0: all)
};

struct BatchFilter {
  std::optional<int> station;
  std::optional<int> bottle;
  std::string since;  // "YYYY-MM-DD" or "YYYY-MM-DDTHH:MM:SS": batches started then or later
};

// What opening the history for writing found and did. Message() is what the
// caller logs and shows; empty when there is nothing to tell.
struct HistoryOpenReport {
  bool opened = false;               // the history can be written
  bool created = false;              // a new, empty file was started
  std::string damage;                // what was wrong with a file that was set aside
  std::filesystem::path setAsideAs;  // where that file is now
  int migratedFrom = -1;             // schema version of the file before this open migrated it
  int interrupted = 0;               // unfinished batches marked "interrupted"
  std::string error;                 // why the history cannot be written (opened false)
  std::string Message() const;
};

// The schema version this program writes (PRAGMA user_version).
inline constexpr int kHistorySchemaVersion = 3;
// Samples kept in memory before they are written in one transaction: a kill
// loses at most this many of the running batch (10 s of a run). These
// transactions do not wait for the disk; a power cut may lose more of the
// running batch's curve, never anything of the batches before it.
inline constexpr int kSamplesPerCommit = 20;

class BatchHistory {
 public:
  // Opens (creating when absent) the database at a host path for writing;
  // migrates it to the current schema and marks batches a kill left
  // unfinished as interrupted. A damaged file (not a database, or failing
  // its integrity check) is renamed to NAME.damaged-YYYYMMDD-HHMMSS and a
  // new file is started; nothing is ever deleted. nullptr when the history
  // cannot be written; the report says why.
  static std::unique_ptr<BatchHistory> OpenForWriting(const std::filesystem::path& file,
                                                      HistoryOpenReport& report);

  struct ReadOpen {
    std::unique_ptr<BatchHistory> history;  // null when absent or failed
    bool absent = false;                    // there is no such file (nothing created)
    std::string error;                      // why an existing file cannot be read
  };
  // Opens an existing database for reading only; never creates, migrates or
  // sets aside anything.
  static ReadOpen OpenForReading(const std::filesystem::path& file);

  ~BatchHistory();
  BatchHistory(const BatchHistory&) = delete;
  BatchHistory& operator=(const BatchHistory&) = delete;

  const std::filesystem::path& File() const { return file_; }
  // True once an operation met a damaged file: the caller reopens (which sets
  // the file aside) instead of writing on.
  bool Damaged() const { return damaged_; }

  // ---- the run ----
  // Inserts the row of a batch that begins (end unset); sets batch.id and,
  // when empty, batch.startedAt.
  HistoryStatus BeginBatch(BatchRecord& batch);
  // Adds a point to the batch's curve. Points are kept in memory and
  // written kSamplesPerCommit at a time in one transaction.
  HistoryStatus AppendSample(int64_t batchId, const BatchSample& sample);
  // Writes the points (and the valve shots) kept in memory now.
  HistoryStatus FlushSamples();
  // Writes the batch's result and end (batch.end must not be Running) and
  // its remaining points, in one transaction; fills batch.endedAt when empty.
  HistoryStatus FinishBatch(BatchRecord& batch);

  // ---- the valves ----
  // Keeps a weighed shot (or a stop of the open-ended fill) with the points
  // in memory: it is written with them, in their next transaction, never in
  // a commit of its own. FlushSamples writes it now.
  HistoryStatus AddShot(ValveShotRow& shot);
  HistoryStatus AddStopError(StopErrorRow& stop);

  // ---- the station copy ----
  // Stores a receipt; sets receipt.id and, when empty, receipt.at.
  HistoryStatus AddReceipt(CopyReceipt& receipt);

  // ---- reading ----
  HistoryStatus Batches(const BatchFilter& filter, std::vector<BatchRecord>& out);
  // found false when there is no batch with that id.
  HistoryStatus Batch(int64_t id, BatchRecord& out, bool& found);
  HistoryStatus Samples(int64_t batchId, std::vector<BatchSample>& out);
  HistoryStatus Receipts(std::vector<CopyReceipt>& out);
  // The shots (stops) the filter takes, oldest first, those not yet written
  // among them.
  HistoryStatus Shots(const ShotFilter& filter, std::vector<ValveShotRow>& out);
  HistoryStatus StopErrors(const ShotFilter& filter, std::vector<StopErrorRow>& out);
  // Schema version of the open file.
  int SchemaVersion();

 private:
  struct Pending {
    int64_t batch;
    BatchSample sample;
  };
  BatchHistory(std::filesystem::path file, sql::Connection db, bool readOnly);
  HistoryStatus Failed(int rc, std::string_view what);
  HistoryStatus WritePending();
  HistoryStatus WriteSamplesNow();
  HistoryStatus WritePendingShots();
  // The one read of the shots and the stops: the rows of `table` the filter
  // takes, oldest first, then those of `pending` it takes.
  template <typename Row>
  HistoryStatus ReadValveRows(const char* table, const std::string& sql,
                              Row (*read)(const sql::Statement&), const std::vector<Row>& pending,
                              std::string_view what, const ShotFilter& filter,
                              std::vector<Row>& out);
  bool HasPending() const {
    return !pending_.empty() || !pendingShots_.empty() || !pendingStops_.empty();
  }
  size_t PendingCount() const {
    return pending_.size() + pendingShots_.size() + pendingStops_.size();
  }
  bool Ready(sql::Statement& st, std::string_view sql, HistoryStatus& status);
  bool HasTable(const char* name);

  std::filesystem::path file_;
  sql::Connection db_;
  bool readOnly_ = false;
  bool damaged_ = false;
  std::vector<Pending> pending_;
  std::vector<ValveShotRow> pendingShots_;
  std::vector<StopErrorRow> pendingStops_;
  sql::Statement insertBatch_, insertSample_, finishBatch_, insertReceipt_, insertShot_,
      insertStop_;
};

// The current local date and time as "YYYY-MM-DDTHH:MM:SS", from the
// program's clock.
std::string HistoryTimestamp();
// Accepts "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" or "YYYY-MM-DDTHH:MM:SS" (a
// real calendar date); returns it in the stored form ("T" between date and
// time), or nullopt.
std::optional<std::string> NormaliseHistoryDate(std::string_view text);

}  // namespace dp::store
