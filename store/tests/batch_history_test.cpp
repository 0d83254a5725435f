// The batch history: a batch written and read back whole, the schema and its
// migration, damaged files set aside, batches left unfinished, a kill in the
// middle of a batch, the copy receipts and their digests.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "store/batch_history.h"
#include "store/history_schema.h"
#include "store/sha256.h"
#include "store/station_history.h"
#include "store_fixture.h"

namespace dp::testing {
namespace {

namespace fs = std::filesystem;
using store::BatchEnd;
using store::BatchHistory;
using store::BatchRecord;
using store::BatchSample;
using store::CopyReceipt;
using store::HistoryOpenReport;
using ::testing::HasSubstr;

// Raw SQL on a file, outside the class under test.
struct RawDb {
  // sqlite3_open creates a missing file, which lets the migration tests build an old-schema file
  // from nothing. Those tests hold the object in an inner block, so this connection is closed
  // before the history opens the file.
  explicit RawDb(const fs::path& p) { sqlite3_open(p.c_str(), &db); }
  ~RawDb() { sqlite3_close(db); }
  // ASSERT_EQ needs a void method, and its failure leaves only Exec, not the test that called it.
  void Exec(const std::string& q) const {
    char* err = nullptr;
    ASSERT_EQ(sqlite3_exec(db, q.c_str(), nullptr, nullptr, &err), SQLITE_OK)
        << (err ? err : "") << "\n"
        << q;
  }
  // Gives the first column of the first row. A statement that does not compile, a query without
  // rows and a NULL all come back as "", so expect a non-empty text where the difference matters.
  // The text is copied before sqlite3_finalize, which frees SQLite's own buffer.
  std::string Text(const std::string& q) const {
    sqlite3_stmt* st = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, q.c_str(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
      out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    return out;
  }
  sqlite3* db = nullptr;
};

// Holds only what is known when a batch starts. The end is left at its default, Running, which
// FinishBatch refuses, so a test must set it or call AddResult first.
BatchRecord ExampleBatch() {
  BatchRecord b;
  b.station = 2;
  b.bottle = 17;
  b.code = "R-0815 BLUE";
  b.capacity = 500;
  b.stockPercent = 10;
  b.prepPercent = 1;
  b.coldPercent = 60;
  b.hotPercent = 40;
  b.strengthFactor = 1.25f;
  b.target3k = 50;
  b.target300 = 0;
  return b;
}

// Touches only result fields, so the id and start time that BeginBatch put into the same record
// survive until FinishBatch.
void AddResult(BatchRecord& b) {
  b.stockPoured = 50.02f;
  b.bottomWater = 20;
  b.manualAddition = 1.5f;
  b.timedWater = {0, 0};
  b.openEndedWater = {372.4f, 41.5f};
  b.bulkJob = {0, 0};
  b.fineJob = {55.3f, 18.25f};
  b.made = 499.8f;
  b.concentration = 1.0004f;
  b.errorPercent = 0.04f;
  b.resultMarker = 1;
  b.end = BatchEnd::Completed;
  b.endState = 31;
}

// Computed from i alone, so a test can call it again for the expected value instead of keeping a
// copy. Sample(9) has 4.5 s, net5 11.25, gross5 321.75, state 4 and outputs 4096 (bit 12, since 9
// divides by 3); from i = 10 on the state is 6.
BatchSample Sample(int i) {
  BatchSample s;
  s.seconds = 0.5f * static_cast<float>(i);
  s.net5 = 1.25f * static_cast<float>(i);
  s.gross5 = s.net5 + 310.5f;
  s.net6 = -0.1f * static_cast<float>(i);
  s.gross6 = 80 + s.net6;
  s.state = i < 10 ? 4 : 6;
  s.outputs = i % 3 == 0 ? (1u << 12) : 0u;
  return s;
}

// The fixture's clock stands at 2017-03-01T00:20:00 and moves only when a test advances it, so the
// time stamps and the names of set-aside files can be compared as exact texts.
class BatchHistoryTest : public StoreTest {
 protected:
  fs::path File() const { return Host("C:\\KORTEXE\\DATA\\BATCHES.SQLITE"); }
  // Leaves the outcome in report_ for the test to inspect. A method that returns a value cannot
  // use ASSERT_TRUE, so a failed open is recorded here and the null pointer still goes back to the
  // caller.
  std::unique_ptr<BatchHistory> Open() {
    auto h = BatchHistory::OpenForWriting(File(), report_);
    EXPECT_TRUE(h) << report_.error;
    return h;
  }
  // A finished batch with n points; its id.
  int64_t WriteBatch(BatchHistory& h, int n, int bottle = 17) {
    // The order matters: BeginBatch writes the new id into b, and both AppendSample and
    // FinishBatch find the batch by that id.
    BatchRecord b = ExampleBatch();
    b.bottle = bottle;
    EXPECT_TRUE(h.BeginBatch(b).ok());
    for (int i = 0; i < n; ++i) EXPECT_TRUE(h.AppendSample(b.id, Sample(i)).ok());
    AddResult(b);
    EXPECT_TRUE(h.FinishBatch(b).ok());
    return b.id;
  }
  std::vector<fs::path> SetAsideFiles() const {
    std::vector<fs::path> out;
    // The data folder must exist, or the iterator throws. SQLite may put -wal and -shm files
    // beside a database, and these are left out so that each damaged history counts once.
    for (const auto& e : fs::directory_iterator(File().parent_path()))
      if (const std::string name = e.path().filename().string();
          name.find(".damaged-") != std::string::npos && !name.ends_with("-wal") &&
          !name.ends_with("-shm"))
        out.push_back(e.path());
    // A directory iterator promises no order, so the names are sorted to give the same list on
    // every run.
    std::sort(out.begin(), out.end());
    return out;
  }
  HistoryOpenReport report_;
};

TEST_F(BatchHistoryTest, NewFileIsWalWithFullSyncAtTheCurrentSchema) {
  auto h = Open();
  EXPECT_TRUE(report_.opened);
  EXPECT_TRUE(report_.created);
  EXPECT_EQ(report_.Message(), "");
  EXPECT_EQ(h->SchemaVersion(), store::kHistorySchemaVersion);
  RawDb raw(File());
  // WAL mode is recorded in the file itself, so a second, plain connection can see what the
  // history chose.
  EXPECT_EQ(raw.Text("PRAGMA journal_mode"), "wal");
  // The inner query sorts the names before group_concat joins them. The comparison is exact: a new
  // table, even an internal one such as sqlite_sequence, makes this fail until the expected list
  // is changed.
  EXPECT_EQ(raw.Text("SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_master WHERE "
                     "type = 'table' "
                     "ORDER BY name)"),
            "batch_samples batches copy_receipts valve_shots valve_stops");
}

TEST_F(BatchHistoryTest, ABatchReadsBackWholeWithItsCurve) {
  auto h = Open();
  BatchRecord b = ExampleBatch();
  ASSERT_TRUE(h->BeginBatch(b).ok());
  EXPECT_EQ(b.id, 1);
  EXPECT_EQ(b.startedAt, "2017-03-01T00:20:00");

  // While it runs: listed, not ended, its curve so far readable.
  for (int i = 0; i < 45; ++i) ASSERT_TRUE(h->AppendSample(b.id, Sample(i)).ok());
  BatchRecord running;
  bool found = false;
  ASSERT_TRUE(h->Batch(b.id, running, found).ok());
  ASSERT_TRUE(found);
  EXPECT_EQ(running.end, BatchEnd::Running);
  EXPECT_EQ(running.endedAt, "");
  std::vector<BatchSample> curve;
  ASSERT_TRUE(h->Samples(b.id, curve).ok());
  // Points reach the file in groups of kSamplesPerCommit, but a reader using the same history must
  // get all 45, including those still waiting for their group to fill.
  EXPECT_EQ(curve.size(), 45u);

  // 125 s is 2 min 5 s, which takes the clock from 00:20:00 to the 00:22:05 expected as the end.
  clock_.AdvanceBy(125);
  AddResult(b);
  b.fineJob.grams = std::nanf("");  // a value the run could not compute stays missing
  ASSERT_TRUE(h->FinishBatch(b).ok());
  EXPECT_EQ(b.endedAt, "2017-03-01T00:22:05");

  BatchRecord back;
  ASSERT_TRUE(h->Batch(b.id, back, found).ok());
  ASSERT_TRUE(found);
  EXPECT_EQ(back.startedAt, b.startedAt);
  EXPECT_EQ(back.endedAt, b.endedAt);
  EXPECT_EQ(back.station, 2);
  EXPECT_EQ(back.bottle, 17);
  EXPECT_EQ(back.code, "R-0815 BLUE");
  // Exact comparison is right even for values such as 50.02f: SQLite stores a double, and a single
  // widened to a double and narrowed again is unchanged.
  EXPECT_EQ(back.strengthFactor, 1.25f);
  EXPECT_EQ(back.stockPoured, 50.02f);
  EXPECT_EQ(back.openEndedWater.grams, 372.4f);
  EXPECT_EQ(back.openEndedWater.seconds, 41.5f);
  // NaN is unequal even to itself, so EXPECT_EQ could not confirm the missing value. The seconds
  // of the same job are checked next, to show that one missing value does not take its neighbour
  // with it.
  EXPECT_TRUE(std::isnan(back.fineJob.grams));
  EXPECT_EQ(back.fineJob.seconds, 18.25f);
  EXPECT_EQ(back.made, 499.8f);
  EXPECT_EQ(back.concentration, 1.0004f);
  EXPECT_EQ(back.errorPercent, 0.04f);
  EXPECT_EQ(back.resultMarker, 1.0f);
  // Nothing in this test sets the stage, so 1 is what a batch carries unless told otherwise.
  EXPECT_EQ(back.stage, 1);
  EXPECT_EQ(back.end, BatchEnd::Completed);
  EXPECT_EQ(back.endState, 31);

  // The curve, every field, in order.
  ASSERT_TRUE(h->Samples(b.id, curve).ok());
  ASSERT_EQ(curve.size(), 45u);
  for (int i = 0; i < 45; ++i) {
    // Each point has its own time, 0.5 s after the one before, so a lost, doubled or swapped point
    // shows up as a mismatch at its index.
    const BatchSample want = Sample(i);
    const BatchSample& got = curve[static_cast<size_t>(i)];
    EXPECT_EQ(got.seconds, want.seconds);
    EXPECT_EQ(got.net5, want.net5);
    EXPECT_EQ(got.gross5, want.gross5);
    EXPECT_EQ(got.net6, want.net6);
    EXPECT_EQ(got.gross6, want.gross6);
    EXPECT_EQ(got.state, want.state);
    EXPECT_EQ(got.outputs, want.outputs);
  }
}

TEST_F(BatchHistoryTest, FinishRefusesWhatIsNotAnOpenBatch) {
  auto h = Open();
  BatchRecord b = ExampleBatch();
  ASSERT_TRUE(h->BeginBatch(b).ok());
  EXPECT_THAT(h->FinishBatch(b).error, HasSubstr("how it ended"));  // still Running
  b.end = BatchEnd::Cancelled;
  b.endState = 20;
  // Succeeds on the same record that was refused above, so a refusal must leave the batch open.
  ASSERT_TRUE(h->FinishBatch(b).ok());
  EXPECT_THAT(h->FinishBatch(b).error, HasSubstr("not open"));  // twice
  BatchRecord never = ExampleBatch();
  never.end = BatchEnd::Completed;
  EXPECT_THAT(h->FinishBatch(never).error, HasSubstr("never begun"));
  // An id of 99 gets past the check for a batch never begun, but no such row is waiting to be
  // finished, hence the other message.
  never.id = 99;
  EXPECT_THAT(h->FinishBatch(never).error, HasSubstr("not open"));
  EXPECT_FALSE(h->AppendSample(0, Sample(1)).ok());

  BatchRecord back;
  bool found = false;
  // The second, refused FinishBatch must not have altered the end stored by the first.
  ASSERT_TRUE(h->Batch(b.id, back, found).ok());
  EXPECT_EQ(back.end, BatchEnd::Cancelled);
  EXPECT_EQ(back.endState, 20);
}

TEST_F(BatchHistoryTest, FiltersByStationBottleAndStartDate) {
  auto h = Open();
  WriteBatch(*h, 2, 5);
  // One day later to the second, so batch 2 and the one begun below start at 2017-03-02T00:20:00,
  // and batch 1 stays on the day before.
  clock_.AdvanceBy(86400);  // 2017-03-02
  WriteBatch(*h, 2, 6);
  BatchRecord other = ExampleBatch();
  other.station = 3;
  other.bottle = 5;
  // Begun and never finished: the filters must list a running batch as well.
  ASSERT_TRUE(h->BeginBatch(other).ok());

  struct Case {
    store::BatchFilter filter;
    std::vector<int64_t> ids;
  };
  // The filter holds station, bottle and earliest start, and an unset field does not restrict. The
  // start bound is inclusive: 2017-03-01T00:20:00 still finds batch 1, which began at that second,
  // while 2017-03-02 00:20:01 is one second too late for batches 2 and 3.
  const std::vector<Case> cases = {
      {{}, {1, 2, 3}},
      {{std::nullopt, 5, ""}, {1, 3}},
      {{2, 5, ""}, {1}},
      {{std::nullopt, std::nullopt, "2017-03-02"}, {2, 3}},
      {{std::nullopt, std::nullopt, "2017-03-02 00:20:01"}, {}},
      {{std::nullopt, std::nullopt, "2017-03-01T00:20:00"}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    std::vector<BatchRecord> rows;
    ASSERT_TRUE(h->Batches(c.filter, rows).ok());
    std::vector<int64_t> ids;
    for (const auto& r : rows) ids.push_back(r.id);
    EXPECT_EQ(ids, c.ids) << c.filter.since;
  }
  std::vector<BatchRecord> rows;
  // An unusable date must come back as an error; an empty list would look like a station without
  // batches.
  EXPECT_THAT(h->Batches({std::nullopt, std::nullopt, "yesterday"}, rows).error,
              HasSubstr("not a date"));
}

TEST(HistoryDates, NormalisedOrRefused) {
  struct Case {
    const char* in;
    const char* out;  // nullptr: refused
  };
  // The form with a space comes out with a T, the shape in which start times are stored.
  // "+026-01-05" has the right length and would pass a number parser that accepts signs, and
  // 2026-02-30 has valid digits but names no day.
  for (const Case& c :
       {Case{"2026-01-05", "2026-01-05"}, Case{"2026-01-05 08:30:00", "2026-01-05T08:30:00"},
        Case{"2026-01-05T08:30:00", "2026-01-05T08:30:00"}, Case{"2026-02-30", nullptr},
        Case{"2026-1-5", nullptr}, Case{"2026-01-05 24:00:00", nullptr},
        Case{"2026-01-05x08:30:00", nullptr}, Case{"", nullptr}, Case{"+026-01-05", nullptr}}) {
    auto got = store::NormaliseHistoryDate(c.in);
    if (c.out)
      EXPECT_EQ(got.value_or("(refused)"), c.out) << c.in;
    else
      EXPECT_FALSE(got) << c.in;
  }
}

// ---- schema versions -----------------------------------------------------------------

TEST_F(BatchHistoryTest, AVersionOneFileIsMigratedAndKeepsItsBatches) {
  int count = 0;
  const store::SchemaStep* steps = store::HistorySchemaSteps(count);
  // With fewer than two steps, version 1 would be the current schema and there would be nothing to
  // migrate.
  ASSERT_GE(count, 2);
  ASSERT_EQ(steps[0].version, 1);
  {
    // The file as the first program that kept a history left it.
    RawDb raw(File());
    raw.Exec("PRAGMA journal_mode = WAL");
    // The old file is built with the program's own first step, so what is migrated has the same
    // tables that step creates.
    raw.Exec(steps[0].sql);
    // user_version is where the schema version is kept. The step's SQL is run by hand here, so the
    // number has to be set by hand too.
    raw.Exec("PRAGMA user_version = 1");
    raw.Exec(
        "INSERT INTO batches (started_at, ended_at, station, bottle, code, made, stage, ended, "
        "end_state) "
        "VALUES ('2016-12-24T10:00:00', '2016-12-24T10:12:00', 1, 9, 'OLD', 250.5, 1, 'completed', "
        "31)");
    // Values go by column position: batch 1, 0.5 s, four weights, state 6 and outputs 4096, which
    // is bit 12.
    raw.Exec("INSERT INTO batch_samples VALUES (1, 0.5, 1, 2, 3, 4, 6, 4096)");
  }
  // A reader of the old file sees its batches and no receipts, and changes nothing.
  {
    auto r = BatchHistory::OpenForReading(File());
    ASSERT_TRUE(r.history) << r.error;
    EXPECT_EQ(r.history->SchemaVersion(), 1);
    std::vector<CopyReceipt> receipts;
    EXPECT_TRUE(r.history->Receipts(receipts).ok());
    EXPECT_TRUE(receipts.empty());
  }
  auto h = Open();
  EXPECT_FALSE(report_.created);
  // Still 1 after the reader above has come and gone, which shows that opening for reading did not
  // migrate the file.
  EXPECT_EQ(report_.migratedFrom, 1);
  EXPECT_THAT(report_.Message(), HasSubstr("from schema version 1 to " +
                                           std::to_string(store::kHistorySchemaVersion)));
  EXPECT_EQ(h->SchemaVersion(), store::kHistorySchemaVersion);

  BatchRecord old;
  bool found = false;
  ASSERT_TRUE(h->Batch(1, old, found).ok());
  ASSERT_TRUE(found);
  EXPECT_EQ(old.code, "OLD");
  EXPECT_EQ(old.made, 250.5f);
  EXPECT_EQ(old.end, BatchEnd::Completed);
  std::vector<BatchSample> curve;
  ASSERT_TRUE(h->Samples(1, curve).ok());
  ASSERT_EQ(curve.size(), 1u);
  EXPECT_EQ(curve[0].outputs, 4096u);

  // The receipts table did not exist in version 1, so a receipt that can be added proves that the
  // migration created it.
  CopyReceipt r{0, "", "a", "b", 1, store::Sha256Hex("x"), true, ""};
  EXPECT_TRUE(h->AddReceipt(r).ok());
  // Numbering goes on after the migrated batch, which keeps its id 1.
  EXPECT_EQ(WriteBatch(*h, 3), 2);
}

TEST_F(BatchHistoryTest, AnEmptyFileOfVersionZeroBecomesAHistory) {
  // SQLite takes a file of zero bytes for a valid, empty database with user_version 0, so it is to
  // be filled with the schema and not treated as damage.
  SetBytes("C:\\KORTEXE\\DATA\\BATCHES.SQLITE", "");
  auto h = Open();
  EXPECT_EQ(h->SchemaVersion(), store::kHistorySchemaVersion);
  EXPECT_EQ(WriteBatch(*h, 1), 1);
  EXPECT_TRUE(SetAsideFiles().empty());
}

TEST_F(BatchHistoryTest, ANewerSchemaIsLeftAloneAndNotWritten) {
  {
    RawDb raw(File());
    raw.Exec("CREATE TABLE future (x)");
    // Any version above kHistorySchemaVersion would do. The file is sound and only unknown to this
    // program, so it must be refused without being set aside; the last check confirms that the
    // number is untouched.
    raw.Exec("PRAGMA user_version = 7");
  }
  auto h = BatchHistory::OpenForWriting(File(), report_);
  EXPECT_FALSE(h);
  EXPECT_FALSE(report_.opened);
  EXPECT_THAT(report_.error, HasSubstr("schema version 7, newer"));
  EXPECT_THAT(report_.Message(), HasSubstr("batches are not recorded"));
  EXPECT_TRUE(SetAsideFiles().empty());
  RawDb raw(File());
  EXPECT_EQ(raw.Text("PRAGMA user_version"), "7");
}

// ---- damage ---------------------------------------------------------------------------

TEST_F(BatchHistoryTest, ADamagedFileIsSetAsideUntouchedAndANewOneStarted) {
  struct Case {
    const char* name;
    std::function<void()> damage;
    const char* says;
  };
  // The file format versions of the rollback journal, as a file another tool
  // wrote has them.
  auto markRollbackJournal = [](std::string& bytes) { bytes[18] = bytes[19] = 1; };
  // Two batches written, then a page of their weight curve overwritten with
  // `fill`; `rollbackJournal` first marks the file as one of the
  // rollback-journal mode.
  auto spoilCurvePage = [&](char fill, bool rollbackJournal) {
    {
      // The inner block closes the history before the bytes are read. Closing the last connection
      // moves the WAL's content into the main file; without that, the copy could lack the very
      // pages to be damaged.
      auto h = Open();
      WriteBatch(*h, 400, 5);
      WriteBatch(*h, 400, 6);
    }
    std::string bytes = Bytes("C:\\KORTEXE\\DATA\\BATCHES.SQLITE");
    // The sixth page must exist in full before it is overwritten; 400 points in each of two
    // batches make the file large enough.
    ASSERT_GT(bytes.size(), 6u * 4096);
    if (rollbackJournal) markRollbackJournal(bytes);
    // Page 6 starts at byte 5 * 4096 = 20480. Writing begins 16 bytes into it, at 20496, so the
    // page header stays plausible and the 300 bytes fall on the cell pointers and what follows
    // them. The length of the file does not change.
    bytes.replace(5 * 4096 + 16, 300, std::string(300, fill));
    SetBytes("C:\\KORTEXE\\DATA\\BATCHES.SQLITE", bytes);
  };
  // A finished batch written, then the (empty) index of the unfinished
  // batches marked as a table page, in a file of the rollback-journal mode:
  // the quick check lets it through, the marking of unfinished batches meets
  // it.
  auto spoilUnfinishedIndex = [&] {
    {
      auto h = Open();
      WriteBatch(*h, 400, 5);
    }
    int root = 0;
    {
      RawDb raw(File());
      // The index's page is looked up because its place depends on the order in which the schema
      // creates things. A missing index would give "" here, and std::stoi would throw.
      root = std::stoi(
          raw.Text("SELECT rootpage FROM sqlite_master WHERE name = 'batches_unfinished'"));
    }
    std::string bytes = Bytes("C:\\KORTEXE\\DATA\\BATCHES.SQLITE");
    // Page 1 begins with the file header, so changing its first byte would spoil the whole
    // database and not just the index.
    ASSERT_GT(root, 1);
    ASSERT_GT(bytes.size(), static_cast<size_t>(root) * 4096);
    // In a WAL file these two bytes hold 2. Setting them to 1 lets the byte-for-byte comparison
    // below notice a switch to WAL made before the file was set aside.
    markRollbackJournal(bytes);
    // SQLite counts pages from 1, so page n starts at (n - 1) * 4096; page 6, for example, at
    // 20480.
    bytes[static_cast<size_t>(root - 1) * 4096] = '\x0d';  // leaf of a table, not of an index
    SetBytes("C:\\KORTEXE\\DATA\\BATCHES.SQLITE", bytes);
  };
  const std::vector<Case> cases = {
      {"not a database",
       [&] { SetBytes("C:\\KORTEXE\\DATA\\BATCHES.SQLITE", std::string(5000, 'x')); },
       "not a database"},
      {"a page of the weight curve overwritten", [&] { spoilCurvePage('\xa5', false); },
       "integrity check"},
      // A file in the rollback-journal mode (written by another tool) with a
      // damaged page: it is set aside as found, not first switched to WAL
      // (found by the history's fuzz target).
      {"a damaged file in rollback-journal mode", [&] { spoilCurvePage('\x5a', true); },
       "integrity check"},
      // Damage found only by the marking of unfinished batches, after the
      // check: the file is still as found, since the switch to WAL, which
      // rewrites the header, comes last (found by the history's fuzz target).
      {"damage the check lets through, in rollback-journal mode", spoilUnfinishedIndex,
       "cannot mark the unfinished batches"},
      // A schema record changed in a way the integrity check lets through
      // (found by the history's fuzz target): no batch could be written.
      {"a column of the batches renamed",
       [&] {
         {
           // Works on the sound history that the round before left behind, so this case cannot
           // come first: without a batches table the rename would fail.
           RawDb raw(File());
           raw.Exec("ALTER TABLE batches RENAME COLUMN bulk_job_g TO bulk_job_x");
         }
         // And the header's page count left stale, which a write would mend:
         // nothing may write before the file is set aside.
         std::string bytes = Bytes("C:\\KORTEXE\\DATA\\BATCHES.SQLITE");
         // Bytes 28 to 31 hold the page count, high byte first, so 0x7f in byte 30 claims at least
         // 32512 pages. SQLite trusts the count only while bytes 92 to 95 equal the change
         // counter, and the next line breaks that match, so the real file size is used.
         bytes[30] = '\x7f';                            // the page count
         bytes[95] = static_cast<char>(bytes[95] + 1);  // no longer valid for this change count
         SetBytes("C:\\KORTEXE\\DATA\\BATCHES.SQLITE", bytes);
       },
       "the tables do not match this program's: table batches has no column named bulk_job_g"},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.damage();
    // Taken after the damage and before the open, so it is exactly what the set-aside file must
    // contain.
    const std::string before = Bytes("C:\\KORTEXE\\DATA\\BATCHES.SQLITE");
    auto h = Open();
    ASSERT_TRUE(h);
    EXPECT_TRUE(report_.created);
    EXPECT_THAT(report_.damage, HasSubstr(c.says));
    EXPECT_THAT(report_.Message(),
                HasSubstr("set aside as BATCHES.SQLITE.damaged-20170301-002000"));
    // Kept byte for byte, under a name of its own (a second one in the same
    // second is told apart).
    const auto aside = SetAsideFiles();
    ASSERT_EQ(aside.size(), static_cast<size_t>(round + 1));
    // The clock does not move between rounds, so each file gets the same time in its name: the
    // first has no suffix, the second ends in -2 and the fifth in -5.
    EXPECT_EQ(report_.setAsideAs.filename(),
              "BATCHES.SQLITE.damaged-20170301-002000" +
                  (round == 0 ? std::string() : "-" + std::to_string(round + 1)));
    std::ifstream in(report_.setAsideAs, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
    // The new file takes batches.
    std::vector<BatchRecord> rows;
    ASSERT_TRUE(h->Batches({}, rows).ok());
    EXPECT_TRUE(rows.empty());
    // Id 1 again: the new file starts its own numbering and takes nothing over from the damaged
    // one.
    EXPECT_EQ(WriteBatch(*h, 2), 1);
    h.reset();
    ++round;
  }
}

TEST_F(BatchHistoryTest, AFileThatCannotBeOpenedIsReportedAndNotMoved) {
  // This is the file system refusing, not damaged content. Nothing may be renamed, or whatever
  // stands at that path would be moved out of its place.
  fs::create_directories(File());  // a folder where the file should be
  auto h = BatchHistory::OpenForWriting(File(), report_);
  EXPECT_FALSE(h);
  EXPECT_FALSE(report_.opened);
  EXPECT_THAT(report_.error, HasSubstr("cannot open"));
  EXPECT_TRUE(report_.damage.empty());
  EXPECT_TRUE(fs::is_directory(File()));
  EXPECT_TRUE(SetAsideFiles().empty());
}

// ---- unfinished batches and kills -------------------------------------------------------

TEST_F(BatchHistoryTest, ABatchLeftUnfinishedIsMarkedInterruptedAtTheNextOpen) {
  int64_t id = 0;
  {
    auto h = Open();
    WriteBatch(*h, 4);
    BatchRecord b = ExampleBatch();
    ASSERT_TRUE(h->BeginBatch(b).ok());
    id = b.id;
    // The last point is Sample(24), at 0.5 * 24 = 12 s and in state 6. The end time 00:20:12 and
    // the end state expected below both come from it.
    for (int i = 0; i < 25; ++i) ASSERT_TRUE(h->AppendSample(id, Sample(i)).ok());
    BatchRecord nothing = ExampleBatch();  // begun, no point yet
    ASSERT_TRUE(h->BeginBatch(nothing).ok());
  }  // the program ends with both batches running
  auto h = Open();
  EXPECT_EQ(report_.interrupted, 2);
  EXPECT_THAT(report_.Message(), HasSubstr("2 batches left unfinished"));
  BatchRecord back;
  bool found = false;
  ASSERT_TRUE(h->Batch(id, back, found).ok());
  EXPECT_EQ(back.end, BatchEnd::Interrupted);
  EXPECT_EQ(back.endedAt, "2017-03-01T00:20:12");  // its last point, 12 s in
  EXPECT_EQ(back.endState, 6);
  ASSERT_TRUE(h->Batch(id + 1, back, found).ok());
  EXPECT_EQ(back.end, BatchEnd::Interrupted);
  // Without a single point there is nothing to tell when the batch stopped, so it is marked
  // interrupted and its end time stays empty.
  EXPECT_EQ(back.endedAt, "");
  ASSERT_TRUE(h->Batch(1, back, found).ok());
  EXPECT_EQ(back.end, BatchEnd::Completed);
  h.reset();
  // Batches already marked must not be counted again at a later open.
  Open();
  EXPECT_EQ(report_.interrupted, 0);
}

// A child writes batches and tells each finished one through a pipe; it is
// killed while it writes the next. Every batch it told of is intact.
TEST_F(BatchHistoryTest, AKillMidBatchLosesOnlyThatBatch) {
  constexpr int kTold = 6, kPoints = 50;
  int pipefd[2];
  ASSERT_EQ(pipe(pipefd), 0);
  const fs::path file = File();
  // The fork comes before this test opens the history, because an SQLite connection must not be
  // carried across a fork. Parent and child each open their own.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipefd[0]);
    HistoryOpenReport r;
    auto h = BatchHistory::OpenForWriting(file, r);
    // _exit skips the exit handlers and destructors the child inherited from the test program.
    // Each failing step has its own code, which the parent prints.
    if (!h) _exit(3);
    for (int n = 0;; ++n) {
      BatchRecord b = ExampleBatch();
      b.bottle = n + 1;
      if (!h->BeginBatch(b).ok()) _exit(4);
      for (int i = 0; i < kPoints; ++i)
        if (!h->AppendSample(b.id, Sample(i)).ok()) _exit(5);
      AddResult(b);
      if (!h->FinishBatch(b).ok()) _exit(6);
      const int64_t id = b.id;
      // Sent only after FinishBatch has returned, so each id told here stands for a batch that
      // must survive the kill.
      if (write(pipefd[1], &id, sizeof id) != sizeof id) _exit(7);
      // From the last one told on, it is killed somewhere in the next: give
      // it one more batch begun and half its points written.
      if (n + 1 == kTold) {
        // Runs once, after the sixth finished batch: a seventh is begun, gets 25 of 50 points and
        // is told as well, so the parent expects seven ids. pause() then holds the child, with the
        // batch open, until the signal comes.
        BatchRecord last = ExampleBatch();
        if (!h->BeginBatch(last).ok()) _exit(4);
        for (int i = 0; i < kPoints / 2; ++i) (void)h->AppendSample(last.id, Sample(i));
        const int64_t lastId = last.id;
        if (write(pipefd[1], &lastId, sizeof lastId) != sizeof lastId) _exit(7);
        pause();
      }
    }
  }
  // The parent has to close its copy of the writing end; otherwise read would wait for ever if the
  // child died early, instead of reporting the end of the pipe.
  close(pipefd[1]);
  std::vector<int64_t> told;
  int64_t id = 0;
  while (static_cast<int>(told.size()) < kTold + 1 && read(pipefd[0], &id, sizeof id) == sizeof id)
    told.push_back(id);
  // SIGKILL cannot be caught, so the child's history is never closed and the points still in its
  // memory are lost, as in a real crash.
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(pipefd[0]);
  // A child that gave up by itself ended with one of its exit codes and not by a signal, and the
  // code is shown here.
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
  ASSERT_EQ(told.size(), static_cast<size_t>(kTold + 1));

  auto h = Open();
  EXPECT_TRUE(SetAsideFiles().empty());
  EXPECT_EQ(report_.interrupted, 1);
  std::vector<BatchRecord> rows;
  ASSERT_TRUE(h->Batches({}, rows).ok());
  ASSERT_EQ(rows.size(), static_cast<size_t>(kTold + 1));
  for (size_t n = 0; n < static_cast<size_t>(kTold); ++n) {
    EXPECT_EQ(rows[n].id, told[n]);
    EXPECT_EQ(rows[n].end, BatchEnd::Completed);
    EXPECT_EQ(rows[n].made, 499.8f);
    std::vector<BatchSample> curve;
    ASSERT_TRUE(h->Samples(told[n], curve).ok());
    EXPECT_EQ(curve.size(), static_cast<size_t>(kPoints));
  }
  // The batch being written: marked, with the points of its committed
  // transactions (whole groups of kSamplesPerCommit).
  EXPECT_EQ(rows.back().id, told.back());
  EXPECT_EQ(rows.back().end, BatchEnd::Interrupted);
  std::vector<BatchSample> curve;
  ASSERT_TRUE(h->Samples(told.back(), curve).ok());
  // Whole-number division drops the incomplete group: if a group were 10 points, 25 / 10 * 10
  // would leave 20 on file.
  EXPECT_EQ(curve.size(),
            static_cast<size_t>(kPoints / 2 / store::kSamplesPerCommit * store::kSamplesPerCommit));
  RawDb raw(File());
  EXPECT_EQ(raw.Text("PRAGMA integrity_check"), "ok");
}

// ---- reading --------------------------------------------------------------------------------

TEST_F(BatchHistoryTest, ReadingNeverCreatesOrWrites) {
  auto absent = BatchHistory::OpenForReading(File());
  // The absent flag sets a missing file apart from one that could not be read, where the error
  // text is filled in.
  EXPECT_TRUE(absent.absent);
  EXPECT_FALSE(absent.history);
  EXPECT_FALSE(fs::exists(File()));

  // Creates a valid history and closes it at once, so that the reader has something to open and no
  // writer is left.
  Open().reset();
  {
    auto r = BatchHistory::OpenForReading(File());
    ASSERT_TRUE(r.history) << r.error;
    CopyReceipt c;
    EXPECT_THAT(r.history->AddReceipt(c).error, HasSubstr("reading only"));
    BatchRecord b = ExampleBatch();
    EXPECT_FALSE(r.history->BeginBatch(b).ok());
  }
  // The last reader to close leaves no WAL files behind.
  EXPECT_FALSE(fs::exists(File().string() + "-wal"));
  EXPECT_FALSE(fs::exists(File().string() + "-shm"));

  SetBytes("C:\\KORTEXE\\DATA\\BATCHES.SQLITE",
           "garbage that is no database, long enough to have a header...");
  auto bad = BatchHistory::OpenForReading(File());
  EXPECT_FALSE(bad.history);
  EXPECT_THAT(bad.error, HasSubstr("not a database"));
}

// ---- valve shots --------------------------------------------------------------------------------

store::ValveShotRow Shot(int valve, float seconds, float grams, int64_t batch = 0) {
  // Batch 0 stands for a shot outside any batch. Id and time are left for AddShot to fill in.
  store::ValveShotRow r;
  r.valve = valve;
  r.batchId = batch;
  r.kind = "pulse";
  r.seconds = seconds;
  r.grams = grams;
  r.settled = true;
  return r;
}

std::vector<float> GramsOf(const std::vector<store::ValveShotRow>& rows) {
  // Tests give each shot its own weight, so this list shows in one comparison which rows came back
  // and in what order.
  std::vector<float> g;
  for (const auto& r : rows) g.push_back(r.grams);
  return g;
}

TEST_F(BatchHistoryTest, ShotsAreWrittenWithTheCurveNotInACommitOfTheirOwn) {
  auto h = Open();
  BatchRecord b = ExampleBatch();
  ASSERT_TRUE(h->BeginBatch(b).ok());
  store::ValveShotRow s = Shot(12, 10, 101.5f, b.id);
  // The flag and the kind differ from what Shot() sets, so reading them back proves that they were
  // stored and not filled in by default.
  s.disturbed = true;
  s.kind = "share";
  ASSERT_TRUE(h->AddShot(s).ok());
  EXPECT_EQ(s.at, "2017-03-01T00:20:00");
  // The fields go by position: id, time, batch, valve 11, then 3.5 missing at the stop and 4.25
  // arrived after it.
  store::StopErrorRow stop{0, "", b.id, 11, 3.5f, 4.25f};
  ASSERT_TRUE(h->AddStopError(stop).ok());
  // A connection of its own sees only what has been committed, which makes it the measure of what
  // is really on the file.
  RawDb raw(File());
  // Not on the file yet, yet read back already.
  EXPECT_EQ(raw.Text("SELECT count(*) FROM valve_shots"), "0");
  std::vector<store::ValveShotRow> shots;
  ASSERT_TRUE(h->Shots({}, shots).ok());
  ASSERT_EQ(shots.size(), 1u);
  // With the curve's next transaction (a full batch of points).
  for (int i = 0; i < store::kSamplesPerCommit - 1; ++i)
    ASSERT_TRUE(h->AppendSample(b.id, Sample(i)).ok());
  EXPECT_EQ(raw.Text("SELECT count(*) FROM valve_shots"), "0");
  // This is the point that fills the group. Its commit has to carry the shot, the stop error and
  // the whole group of points together.
  ASSERT_TRUE(h->AppendSample(b.id, Sample(store::kSamplesPerCommit)).ok());
  EXPECT_EQ(raw.Text("SELECT count(*) FROM valve_shots"), "1");
  EXPECT_EQ(raw.Text("SELECT count(*) FROM valve_stops"), "1");
  EXPECT_EQ(raw.Text("SELECT count(*) FROM batch_samples"),
            std::to_string(store::kSamplesPerCommit));

  ASSERT_TRUE(h->Shots({}, shots).ok());
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].id, 1);
  EXPECT_EQ(shots[0].batchId, b.id);
  EXPECT_EQ(shots[0].valve, 12);
  EXPECT_EQ(shots[0].kind, "share");
  EXPECT_EQ(shots[0].seconds, 10.0f);
  EXPECT_EQ(shots[0].grams, 101.5f);
  EXPECT_TRUE(shots[0].settled);
  EXPECT_TRUE(shots[0].disturbed);
  std::vector<store::StopErrorRow> stops;
  ASSERT_TRUE(h->StopErrors({}, stops).ok());
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_EQ(stops[0].valve, 11);
  EXPECT_EQ(stops[0].missingAtStop, 3.5f);
  EXPECT_EQ(stops[0].arrivedAfter, 4.25f);

  // And with the batch's end, which a kill cannot half do.
  ASSERT_TRUE(h->AddShot(s).ok());
  AddResult(b);
  // Finishing must commit what is pending even though no group of points has filled since. The
  // count of 2 also shows that the reused row became a second shot and did not replace the first.
  ASSERT_TRUE(h->FinishBatch(b).ok());
  EXPECT_EQ(raw.Text("SELECT count(*) FROM valve_shots"), "2");
}

TEST_F(BatchHistoryTest, ShotsReadByValveBatchAgeAndCount) {
  auto h = Open();
  for (int i = 0; i < 6; ++i) {
    // Shot i falls on day i + 1 of March and weighs i grams. Even i go to valve 11 and odd i to
    // valve 12; shots 0 to 2 belong to batch 7, the rest to none.
    store::ValveShotRow s = Shot(11 + i % 2, 1, static_cast<float>(i), i < 3 ? 7 : 0);
    ASSERT_TRUE(h->AddShot(s).ok());
    if (i == 2) {
      ASSERT_TRUE(h->FlushSamples().ok());  // some written, some still in memory
    }
    clock_.AdvanceBy(86400);
  }
  struct Case {
    const char* name;
    store::ShotFilter filter;
    std::vector<float> grams;
  };
  // The filter holds valve, batch, earliest time and count; 0 or "" means no restriction. The
  // count takes the newest matches but returns them oldest first: valve 11 has shots 0, 2 and 4,
  // so its last two are 2 and 4. Rows on file and rows in memory have to be filtered as one list.
  const std::vector<Case> cases = {
      {"all, oldest first", {}, {0, 1, 2, 3, 4, 5}},
      {"one valve", {12, 0, "", 0}, {1, 3, 5}},
      {"one batch", {0, 7, "", 0}, {0, 1, 2}},
      {"the last two", {0, 0, "", 2}, {4, 5}},
      {"the last two of valve 11", {11, 0, "", 2}, {2, 4}},
      {"since a day", {0, 0, "2017-03-04", 0}, {3, 4, 5}},
      {"the last four since a day", {0, 0, "2017-03-03T00:20:00", 4}, {2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    std::vector<store::ValveShotRow> rows;
    ASSERT_TRUE(h->Shots(c.filter, rows).ok()) << c.name;
    EXPECT_EQ(GramsOf(rows), c.grams) << c.name;
  }
  std::vector<store::ValveShotRow> rows;
  EXPECT_THAT(h->Shots({0, 0, "soon", 0}, rows).error, HasSubstr("not a date"));
  // What was in memory is on the file once the history is closed.
  h.reset();
  auto r = BatchHistory::OpenForReading(File());
  ASSERT_TRUE(r.history);
  ASSERT_TRUE(r.history->Shots({}, rows).ok());
  EXPECT_EQ(rows.size(), 6u);
}

TEST_F(BatchHistoryTest, AVersionTwoFileGainsTheShotTablesAndKeepsEverything) {
  int count = 0;
  const store::SchemaStep* steps = store::HistorySchemaSteps(count);
  ASSERT_GE(count, 3);
  {
    RawDb raw(File());
    raw.Exec("PRAGMA journal_mode = WAL");
    // The first two steps are run in order, as a program at version 2 would have left the file;
    // the later ones remain for the open to apply.
    raw.Exec(steps[0].sql);
    raw.Exec(steps[1].sql);
    raw.Exec("PRAGMA user_version = 2");
    raw.Exec(
        "INSERT INTO batches (started_at, station, bottle, stage, ended) "
        "VALUES ('2016-12-24T10:00:00', 1, 9, 1, 'completed')");
    raw.Exec(
        "INSERT INTO copy_receipts (at, source, target, bytes, sha256, result) "
        "VALUES ('2016-12-24T11:00:00', 'a', 'b', 3, '', 'ok')");
  }
  {
    // An older file reads as one without shots.
    auto r = BatchHistory::OpenForReading(File());
    ASSERT_TRUE(r.history);
    std::vector<store::ValveShotRow> shots;
    std::vector<store::StopErrorRow> stops;
    EXPECT_TRUE(r.history->Shots({}, shots).ok());
    EXPECT_TRUE(r.history->StopErrors({}, stops).ok());
    EXPECT_TRUE(shots.empty() && stops.empty());
  }
  auto h = Open();
  EXPECT_EQ(report_.migratedFrom, 2);
  // A literal and not the constant, so adding a fourth schema step makes this fail until the
  // number is changed.
  EXPECT_EQ(h->SchemaVersion(), 3);
  std::vector<CopyReceipt> receipts;
  ASSERT_TRUE(h->Receipts(receipts).ok());
  EXPECT_EQ(receipts.size(), 1u);
  store::ValveShotRow s = Shot(13, 2, 2.1f, 1);
  ASSERT_TRUE(h->AddShot(s).ok());
  // Writes the pending shot to the file, since the separate connection below cannot see what is
  // only in memory.
  ASSERT_TRUE(h->FlushSamples().ok());
  RawDb raw(File());
  EXPECT_EQ(raw.Text("SELECT valve || ' ' || batch_id FROM valve_shots"), "13 1");
}

// ---- receipts ---------------------------------------------------------------------------------

TEST(Sha256, KnownDigestsWholeAndInPieces) {
  EXPECT_EQ(store::Sha256Hex(""),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(store::Sha256Hex("abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  store::Sha256 h;
  h.Update("a");
  // An empty piece must leave the digest as it was, and the way the input is cut up must not
  // matter.
  h.Update("");
  h.Update("bc");
  EXPECT_EQ(h.FinishHex(), store::Sha256Hex("abc"));
  EXPECT_EQ(h.FinishHex(), store::Sha256Hex(""));  // starts afresh
}

TEST_F(BatchHistoryTest, ReceiptsAreKeptInOrder) {
  auto h = Open();
  CopyReceipt ok{0,
                 "",
                 "C:\\KORTEXE\\QXDAT\\KORT20.DAT",
                 "\\\\STATION2\\C\\KORTEXE\\DATA\\KORT50.80",
                 4096,
                 store::Sha256Hex("data"),
                 true,
                 ""};
  ASSERT_TRUE(h->AddReceipt(ok).ok());
  EXPECT_EQ(ok.id, 1);
  EXPECT_EQ(ok.at, "2017-03-01T00:20:00");
  clock_.AdvanceBy(3);
  // A failed copy leaves a receipt too, with no bytes, no digest and the reason as text, so the
  // list shows attempts as well as successes.
  CopyReceipt failed{0,
                     "",
                     "C:\\KORTEXE\\QXDAT\\KORT20.DAT",
                     "\\\\STATION3\\C\\KORTEXE\\DATA\\KORT50.80",
                     0,
                     "",
                     false,
                     "the share \\\\STATION3\\C is not there"};
  ASSERT_TRUE(h->AddReceipt(failed).ok());
  std::vector<CopyReceipt> rows;
  ASSERT_TRUE(h->Receipts(rows).ok());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].target, ok.target);
  EXPECT_EQ(rows[0].bytes, 4096);
  EXPECT_EQ(rows[0].sha256, store::Sha256Hex("data"));
  EXPECT_TRUE(rows[0].ok);
  EXPECT_EQ(rows[0].error, "");
  EXPECT_EQ(rows[1].at, "2017-03-01T00:20:03");
  EXPECT_FALSE(rows[1].ok);
  EXPECT_EQ(rows[1].error, failed.error);
}

// ---- the station's shared connection ----------------------------------------------------------

TEST_F(BatchHistoryTest, TheStationHistoryLivesBelowTheRootAndFollowsIt) {
  // The shared connection lives as long as the process, so an earlier test may have left one open.
  // It is closed before its folder is removed.
  store::CloseStationHistory();
  fs::remove_all(Host("C:\\KORTEXE\\DATA"));  // the folders are made when missing
  auto h = store::StationHistory();
  ASSERT_TRUE(h);
  EXPECT_EQ(h->File(), File());
  EXPECT_EQ(store::StationHistory(), h);            // one connection
  EXPECT_FALSE(store::TakeStationHistoryReport());  // a new file is nothing to tell
  WriteBatch(*h, 1);
  {
    ScratchRoot other("dp_store_other");
    // StationHistory compares the drive it was opened below with the current root, so the next
    // call has to open a second file and not return the first.
    CreateDataFolders();
    auto moved = store::StationHistory();
    ASSERT_TRUE(moved);
    // The test still holds h, so the first history is alive and the new one cannot have the same
    // address by chance.
    EXPECT_NE(moved, h);
    EXPECT_EQ(moved->File(), *MapPath(store::kBatchHistoryFile));
    std::vector<BatchRecord> rows;
    ASSERT_TRUE(moved->Batches({}, rows).ok());
    EXPECT_TRUE(rows.empty());
    // Drops the shared connection while the other root is still in place, before the block ends.
    store::CloseStationHistory();
  }
  // Damage found by the next open is told once.
  h.reset();
  store::CloseStationHistory();
  // Overwritten only after the test's own pointer and the shared one are both gone, so no
  // connection is open on the file.
  SetBytes(store::kBatchHistoryFile, std::string(4096, '?'));
  ASSERT_TRUE(store::StationHistory());
  // Taking the report swaps it for an empty one, so the second call below finds nothing.
  auto told = store::TakeStationHistoryReport();
  ASSERT_TRUE(told);
  EXPECT_THAT(told->Message(), HasSubstr("set aside"));
  EXPECT_FALSE(store::TakeStationHistoryReport());
  // Leaves no shared connection behind for the next test.
  store::CloseStationHistory();
}

}  // namespace
}  // namespace dp::testing
