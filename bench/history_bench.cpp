// Speed of the batch history: one weight sample appended (the run does it
// every 0.5 s; a transaction with full sync every kSamplesPerCommit points),
// the begin and finish of a batch (one synced transaction each), a whole
// batch of ten minutes, and the open at program start (with its integrity
// check) of a history of many batches.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "core/scratch_root.h"
#include "store/batch_history.h"

namespace {

namespace fs = std::filesystem;
using dp::store::BatchHistory;
using dp::store::BatchRecord;
using dp::store::BatchSample;

struct HistoryFile {
  dp::ScratchRoot root{"dp_history_bench"};
  fs::path file = root.path() / "BATCHES.SQLITE";
  std::unique_ptr<BatchHistory> Open() {
    dp::store::HistoryOpenReport report;
    return BatchHistory::OpenForWriting(file, report);
  }
};

BatchRecord Batch() {
  BatchRecord b;
  b.station = 1, b.bottle = 12, b.code = "RED 3B 1%", b.capacity = 500, b.target3k = 50;
  return b;
}

BatchSample Point(int i) {
  BatchSample s;
  s.seconds = 0.5f * static_cast<float>(i);
  s.net5 = s.gross5 = static_cast<float>(i % 500);
  s.state = 11;
  s.outputs = 1u << 12;
  return s;
}

// Whole batches of n points into h; the ids written.
void WriteBatches(BatchHistory& h, int batches, int points) {
  for (int k = 0; k < batches; ++k) {
    BatchRecord b = Batch();
    h.BeginBatch(b);
    for (int i = 0; i < points; ++i) h.AppendSample(b.id, Point(i));
    b.end = dp::store::BatchEnd::Completed;
    h.FinishBatch(b);
  }
}

// Amortised over the transactions that write the points.
void BM_AppendSample(benchmark::State& state) {
  HistoryFile f;
  auto h = f.Open();
  BatchRecord b = Batch();
  h->BeginBatch(b);
  int i = 0;
  for (auto _ : state) h->AppendSample(b.id, Point(i++));
  h->FlushSamples();
}
BENCHMARK(BM_AppendSample)->Unit(benchmark::kMicrosecond);

void BM_BeginAndFinishBatch(benchmark::State& state) {
  HistoryFile f;
  auto h = f.Open();
  for (auto _ : state) {
    BatchRecord b = Batch();
    h->BeginBatch(b);
    b.end = dp::store::BatchEnd::Completed;
    h->FinishBatch(b);
  }
}
BENCHMARK(BM_BeginAndFinishBatch)->Unit(benchmark::kMillisecond);

// Ten minutes of a run: 1200 points.
void BM_WholeBatch(benchmark::State& state) {
  HistoryFile f;
  auto h = f.Open();
  for (auto _ : state) WriteBatches(*h, 1, 1200);
}
BENCHMARK(BM_WholeBatch)->Unit(benchmark::kMillisecond);

// The open of a history holding N ten-minute batches (the integrity check
// reads the whole file).
void BM_OpenHistoryOfBatches(benchmark::State& state) {
  HistoryFile f;
  {
    auto h = f.Open();
    WriteBatches(*h, static_cast<int>(state.range(0)), 1200);
  }
  std::error_code ec;
  state.counters["MB"] = static_cast<double>(fs::file_size(f.file, ec)) / 1e6;
  for (auto _ : state) benchmark::DoNotOptimize(f.Open());
}
BENCHMARK(BM_OpenHistoryOfBatches)
    ->Arg(100)
    ->Arg(2000)
    ->ArgName("batches")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
