// Fuzz target of the batch history as it is found after a kill or a power
// cut: a valid history with the side files SQLite leaves beside it (the
// write-ahead log and its index, or a rollback journal), damaged by the
// input, and read with a `--since` date from the input. Input:
//   DATE "\n" FLAGS PATCH...
// FLAGS: bit 0 the -wal file, bit 1 the -shm file, bit 2 a -journal file
// present, bit 3 the history of the rollback-journal mode (with its hot
// journal) rather than of WAL, bit 4 the -wal cut in half; a PATCH is four
// bytes: the side file (0 -wal, 1 -shm, 2 -journal), an offset (two bytes,
// scaled over the file) and the byte written there.
// Reading and opening never fail without a message; a history with a date
// lists only the batches begun on or after it, and refuses a text that is
// no date; a file set aside is kept whole under its new name; a history
// opened for writing takes a new batch.
#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/store_fuzz_root.h"
#include "store/batch_history.h"

namespace {

namespace fs = std::filesystem;
void Require(bool ok, int line) {
  if (ok) return;
  std::fprintf(stderr, "history_side_files_fuzz: check at line %d failed\n", line);
  std::abort();
}
#define Check(ok) Require((ok), __LINE__)
using namespace dp::store;

constexpr uintmax_t kLargestCompared = 16u << 20;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

fs::path Side(const fs::path& file, const char* suffix) {
  fs::path p = file;
  p += suffix;
  return p;
}

void WriteBatches(BatchHistory& h, int first, int count) {
  for (int k = first; k < first + count; ++k) {
    BatchRecord b;
    b.station = 1 + k % 4;
    b.bottle = 17 + k;
    b.code = "B-" + std::to_string(k);
    b.capacity = 1000;
    b.startedAt = "2026-12-2" + std::to_string(k % 10) + "T1" + std::to_string(k % 10) + ":07:00";
    Check(h.BeginBatch(b).ok());
    for (int i = 0; i < 25; ++i) {
      BatchSample s;
      s.seconds = 0.5f * static_cast<float>(i);
      s.net5 = static_cast<float>(i) * 3.5f;
      s.state = i / 10;
      Check(h.AppendSample(b.id, s).ok());
    }
    b.end = BatchEnd::Completed;
    b.made = 998.5f;
    Check(h.FinishBatch(b).ok());
  }
}

// A history and its side files as a kill leaves them.
struct Found {
  std::string main, wal, shm, journal;
};

// WAL: a writer still open, its last batches only in the log.
Found WalHistory(const fs::path& dir) {
  const fs::path p = dir / "wal.sqlite";
  HistoryOpenReport report;
  auto h = BatchHistory::OpenForWriting(p, report);
  Check(h != nullptr);
  WriteBatches(*h, 0, 2);
  Check(h->FlushSamples().ok());
  sqlite3* db = nullptr;  // the log kept from being folded back
  Check(sqlite3_open(p.c_str(), &db) == SQLITE_OK);
  Check(sqlite3_exec(db, "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr) ==
        SQLITE_OK);
  WriteBatches(*h, 2, 2);
  Found f{ReadAll(p), ReadAll(Side(p, "-wal")), ReadAll(Side(p, "-shm")), {}};
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  h.reset();
  for (const char* s : {"", "-wal", "-shm"}) fs::remove(Side(p, s));
  return f;
}

// Rollback journal: a transaction half written when the program stopped.
Found JournalHistory(const fs::path& dir) {
  const fs::path p = dir / "journal.sqlite";
  {
    HistoryOpenReport report;
    auto h = BatchHistory::OpenForWriting(p, report);
    Check(h != nullptr);
    WriteBatches(*h, 0, 3);
  }
  sqlite3* db = nullptr;
  Check(sqlite3_open(p.c_str(), &db) == SQLITE_OK);
  Check(sqlite3_exec(db,
                     "PRAGMA journal_mode = DELETE; PRAGMA cache_size = 1; BEGIN;"
                     "DELETE FROM batch_samples; UPDATE batches SET code = 'changed';",
                     nullptr, nullptr, nullptr) == SQLITE_OK);
  Found f{ReadAll(p), {}, {}, ReadAll(Side(p, "-journal"))};
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  for (const char* s : {"", "-journal"}) fs::remove(Side(p, s));
  return f;
}

void ReadWithDate(BatchHistory& h, const std::string& date) {
  std::vector<BatchRecord> batches;
  if (h.Batches(BatchFilter{}, batches).ok())
    for (const BatchRecord& b : batches) {
      std::vector<BatchSample> samples;
      (void)h.Samples(b.id, samples);
    }
  BatchFilter f;
  f.since = date;
  const HistoryStatus s = h.Batches(f, batches);
  const auto norm = NormaliseHistoryDate(date);
  if (date.empty()) return;
  if (!norm) {
    Check(!s.ok() && !s.error.empty());
    return;
  }
  if (!s.ok()) return;  // a damaged file: its message
  for (const BatchRecord& b : batches) Check(b.startedAt >= *norm);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path dir = dp::fuzz::StoreRoot("history_side_files") / "history";
  fs::create_directories(dir);
  static const Found kWal = WalHistory(dir), kJournal = JournalHistory(dir);

  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const size_t nl = in.find('\n');
  if (nl == std::string_view::npos || nl > 40 || nl + 1 >= size) return 0;
  const std::string date(in.substr(0, nl));
  const uint8_t flags = data[nl + 1];
  Found f = flags & 8 ? kJournal : kWal;
  if (flags & 8) f.main[18] = f.main[19] = 1;  // a file of the rollback-journal mode
  if (flags & 16) f.wal.resize(f.wal.size() / 2);
  std::string* sides[] = {&f.wal, &f.shm, &f.journal};
  for (size_t pos = nl + 2; pos + 4 <= size; pos += 4) {
    std::string& s = *sides[data[pos] % 3];
    if (s.empty()) s.assign(512, '\0');
    const size_t at = (static_cast<size_t>(data[pos + 1]) << 8 | data[pos + 2]) * s.size() / 65536;
    s[at] = static_cast<char>(data[pos + 3]);
  }

  const fs::path file = dir / "BATCHES.SQLITE";
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("BATCHES", 0) == 0) fs::remove_all(e.path());
  WriteAll(file, f.main);
  if (flags & 1) WriteAll(Side(file, "-wal"), f.wal);
  if (flags & 2) WriteAll(Side(file, "-shm"), f.shm);
  if (flags & 4) WriteAll(Side(file, "-journal"), f.journal);

  {
    BatchHistory::ReadOpen r = BatchHistory::OpenForReading(file);
    Check(!r.absent);
    if (r.history)
      ReadWithDate(*r.history, date);
    else
      Check(!r.error.empty());
  }

  // A damaged journal may name any size for the file SQLite rolls back: one
  // that grew past what this target reads is compared by its size only.
  std::error_code ec;
  const uintmax_t mainSize = fs::file_size(file, ec);
  const bool readable = !ec && mainSize <= kLargestCompared;
  const std::string main = readable ? ReadAll(file) : std::string();
  HistoryOpenReport report;
  auto h = BatchHistory::OpenForWriting(file, report);
  if (!report.setAsideAs.empty()) {
    Check(!report.damage.empty());
    if (readable)
      Check(ReadAll(report.setAsideAs) == main);
    else
      Check(fs::file_size(report.setAsideAs, ec) == mainSize);
  }
  if (!h) {
    Check(!report.error.empty());
    return 0;
  }
  ReadWithDate(*h, date);
  if (!h->Damaged()) {
    BatchRecord b;
    b.station = 1;
    b.bottle = 1;
    const HistoryStatus begun = h->BeginBatch(b);
    if (!begun.ok() && !h->Damaged())
      std::fprintf(stderr, "history_side_files_fuzz: %s\n", begun.error.c_str());
    Check(begun.ok() || h->Damaged());
  }
  return 0;
}
