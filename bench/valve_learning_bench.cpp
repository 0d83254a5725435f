// Speed of the valve learning: the estimate of a valve over a full table of
// shots in memory (what every noted shot refreshes), a whole NoteValveShot at
// the end of a dose pulse (the shot kept with the history's pending points,
// written with their next transaction; that write amortised over the shots),
// and ValveFor, which the run asks on every tick.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <vector>

#include "core/clock.h"
#include "core/scratch_root.h"
#include "plc/table_slots.h"
#include "plc/valve_estimate.h"
#include "plc/valve_learning.h"
#include "store/settings.h"
#include "store/station_history.h"
#include "store/table_slots.h"

namespace {

constexpr double kNow = 20000.0 * 86400;

// The shots a busy valve keeps in memory: 240 over the last days, a few
// disturbed, scattered by 3 %.
std::vector<dp::plc::ShotRecord> BusyValve() {
  std::mt19937 rng(7);
  std::normal_distribution<float> scatter(1, 0.03f);
  std::uniform_real_distribution<float> open(1, 12);
  std::vector<dp::plc::ShotRecord> shots;
  for (int i = 0; i < 240; ++i) {
    const float s = open(rng);
    shots.push_back({kNow - (240 - i) * 600.0, s, 10 * (s - 0.4f) * scatter(rng), true, i % 17 == 0,
                     dp::plc::ShotKind::Pulse});
  }
  return shots;
}

void BM_EstimateValve(benchmark::State& state) {
  const auto shots = BusyValve();
  std::vector<dp::plc::StopRecord> stops;
  for (int i = 0; i < 40; ++i)
    stops.push_back({kNow - i * 900.0, 20, 4.0f + static_cast<float>(i % 5) * 0.1f});
  for (auto _ : state) {
    dp::plc::ValveEstimate e = dp::plc::EstimateValve(shots, kNow, 10);
    dp::plc::EstimateStops(stops, kNow, e);
    benchmark::DoNotOptimize(e);
  }
}
BENCHMARK(BM_EstimateValve);

// A station of its own with a batch running, valve 12 with a full memory.
struct Station {
  dp::ScratchRoot root{"dp_valve_bench"};
  dp::VirtualClock clock;
  Station() {
    std::filesystem::create_directories(root.path() / "KORTEXE" / "DATA");
    dp::InstallClock(&clock);
    const auto cold = dp::ValveSlot(dp::kColdWater);
    cold.calSeconds = 10;
    cold.calGrams = 100;
    dp::plc::ResetValveLearning();
    dp::store::StationHistory();
    dp::plc::SetShotBatch(1);
    for (int i = 0; i < 240; ++i) Note(i);
  }
  ~Station() {
    dp::store::CloseStationHistory();
    dp::plc::ResetValveLearning();
    dp::InstallClock(nullptr);
  }
  void Note(int i) {
    const float s = 1.0f + static_cast<float>(i % 11);
    dp::plc::NoteValveShot({12, s, 10 * (s - 0.4f) * (1 + 0.01f * static_cast<float>(i % 5 - 2)),
                            true, false, dp::plc::ShotKind::Pulse});
    clock.AdvanceBy(5);
  }
};

void BM_NoteValveShot(benchmark::State& state) {
  Station station;
  int i = 0;
  for (auto _ : state) station.Note(i++);
}
BENCHMARK(BM_NoteValveShot);

void BM_ValveFor(benchmark::State& state) {
  Station station;
  for (auto _ : state) benchmark::DoNotOptimize(dp::plc::ValveFor(12));
}
BENCHMARK(BM_ValveFor);

}  // namespace
