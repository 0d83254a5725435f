// Fuzz target of the batch history reader and its damaged-file handling: a
// valid history (two batches with their curves and valve shots, a copy
// receipt) is damaged by the input - bytes overwritten at chosen offsets,
// the file cut short - and then read (never changed by reading), and opened
// for writing: either it opens, or it is set aside whole under a new name
// and a fresh file is started; nothing is ever lost or deleted, and a
// history opened for writing takes a new batch.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/store_fuzz_root.h"
#include "store/batch_history.h"

namespace {

namespace fs = std::filesystem;
// Names the broken promise: the checks of this target are many.
void Require(bool ok, int line) {
  if (ok) return;
  std::fprintf(stderr, "store_history_fuzz: check at line %d failed\n", line);
  std::abort();
}
#define Check(ok) Require((ok), __LINE__)
using namespace dp::store;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The bytes of a small, valid history, made once.
const std::string& ValidHistory(const fs::path& dir) {
  static const std::string bytes = [&] {
    const fs::path p = dir / "valid.sqlite";
    HistoryOpenReport report;
    {
      auto h = BatchHistory::OpenForWriting(p, report);
      if (!h) std::fprintf(stderr, "store_history_fuzz: %s\n", report.error.c_str());
      Check(h != nullptr);
      for (int k = 0; k < 2; ++k) {
        BatchRecord b;
        b.station = 1 + k;
        b.bottle = 17 + k;
        b.code = k ? "B-2" : "A-1";
        b.capacity = 1000;
        Check(h->BeginBatch(b).ok());
        for (int i = 0; i < 30; ++i) {
          BatchSample s;
          s.seconds = 0.5f * static_cast<float>(i);
          s.net5 = static_cast<float>(i) * 3.5f;
          s.state = i / 10;
          Check(h->AppendSample(b.id, s).ok());
        }
        ValveShotRow shot;
        shot.batchId = b.id;
        shot.valve = 12 - k;
        shot.kind = "pulse";
        shot.seconds = 4.5f;
        shot.grams = 45.25f;
        shot.settled = true;
        Check(h->AddShot(shot).ok());
        StopErrorRow stop;
        stop.batchId = b.id;
        stop.valve = 13;
        stop.missingAtStop = 2;
        stop.arrivedAfter = 1.5f;
        Check(h->AddStopError(stop).ok());
        b.end = k ? BatchEnd::Cancelled : BatchEnd::Completed;
        b.made = 998.5f;
        Check(h->FinishBatch(b).ok());
      }
      CopyReceipt r;
      r.source = "C:\\KORTEXE\\QXDAT\\QX44.DAT";
      r.target = "\\\\station2\\c\\KORTEXE\\QXDAT\\QX44.DAT";
      r.bytes = 2000;
      r.ok = true;
      Check(h->AddReceipt(r).ok());
    }
    std::string all = ReadAll(p);
    fs::remove(p);
    return all;
  }();
  return bytes;
}

// Reads everything the readers offer; a read may fail, never crash.
void ReadEverything(BatchHistory& h) {
  std::vector<BatchRecord> batches;
  if (h.Batches(BatchFilter{}, batches).ok()) {
    for (const BatchRecord& b : batches) {
      std::vector<BatchSample> samples;
      (void)h.Samples(b.id, samples);
      BatchRecord again;
      bool found = false;
      (void)h.Batch(b.id, again, found);
    }
  }
  BatchFilter f;
  f.station = 2;
  f.since = "2020-01-01";
  (void)h.Batches(f, batches);
  std::vector<CopyReceipt> receipts;
  (void)h.Receipts(receipts);
  std::vector<ValveShotRow> shots;
  (void)h.Shots(ShotFilter{}, shots);
  (void)h.Shots(ShotFilter{12, 0, "2020-01-01", 5}, shots);
  std::vector<StopErrorRow> stops;
  (void)h.StopErrors(ShotFilter{13, 1, "", 0}, stops);
  (void)h.SchemaVersion();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path dir = dp::fuzz::StoreRoot("store_history") / "history";
  fs::create_directories(dir);
  std::string bytes = ValidHistory(dir);
  // Input: a cut (two bytes, 0 = none), then patches of three bytes each:
  // an offset (two bytes, scaled over the file) and the byte written there.
  size_t pos = 0;
  if (size >= 2) {
    const size_t cut = static_cast<size_t>(data[0]) << 8 | data[1];
    if (cut > 0 && cut < bytes.size()) bytes.resize(cut * bytes.size() / 65536 + 1);
    pos = 2;
  }
  for (; pos + 3 <= size && !bytes.empty(); pos += 3) {
    const size_t at = (static_cast<size_t>(data[pos]) << 8 | data[pos + 1]) * bytes.size() / 65536;
    bytes[at] = static_cast<char>(data[pos + 2]);
  }
  const fs::path file = dir / "BATCHES.SQLITE";
  for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
  WriteAll(file, bytes);

  // Reading changes nothing.
  {
    BatchHistory::ReadOpen r = BatchHistory::OpenForReading(file);
    Check(!r.absent);
    if (r.history)
      ReadEverything(*r.history);
    else
      Check(!r.error.empty());
  }
  Check(ReadAll(file) == bytes);

  // Writing: opened as it is, or set aside whole and started afresh.
  HistoryOpenReport report;
  auto h = BatchHistory::OpenForWriting(file, report);
  if (!report.setAsideAs.empty()) {
    Check(!report.damage.empty());
    Check(ReadAll(report.setAsideAs) == bytes);
  }
  if (h) {
    ReadEverything(*h);
    BatchRecord b;
    b.station = 1;
    b.bottle = 1;
    if (!h->Damaged()) {
      const HistoryStatus begun = h->BeginBatch(b);
      if (!begun.ok() && !h->Damaged())
        std::fprintf(stderr, "store_history_fuzz: %s\n", begun.error.c_str());
      Check(begun.ok() || h->Damaged());
    }
  } else {
    Check(!report.error.empty());
  }
  h.reset();
  return 0;
}
