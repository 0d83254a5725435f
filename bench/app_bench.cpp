// Speed of the main window's status refresh: one Timer1 tick with every label
// it keeps changing (both balances moving, the three water outputs counting
// down, ten completed batch rows standing, the vessel recognition scanning
// the list, tares pending), headless. Also the start of the program, which
// every scenario pays once.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/batch_slots.h"
#include "app/program.h"
#include "app/qxadwb.h"
#include "app/run_states.h"
#include "bench/bench_station.h"
#include "core/clock.h"
#include "core/paths.h"
#include "plc/table_slots.h"
#include "station/station.h"
#include "store/param_record.h"
#include "store/settings.h"
#include "store/table_slots.h"
#include "ui/event_loop.h"
#include "ui/form.h"
#include "ui/msgbox.h"

namespace {

namespace fs = std::filesystem;

// A scratch root for drive C: with the program on it, no machine.
class Station : public dp::bench::BenchStation {
 public:
  Station() : BenchStation("dp_app_bench") {}
};

void BM_Timer1Tick(benchmark::State& state) {
  Station station;
  dp::app::QXADWb& w = station.StartMainWindow();
  dp::DispenseOptions[3] = 1;
  const float now = dp::TimeOfDay();
  for (int r = 1; r <= 10; ++r) {
    const auto batch = dp::app::BatchSlot(w, r);
    batch.listedRow = 1;
    batch.recordedAt = now - 60.0f * static_cast<float>(r);
    dp::app::StandTimeSlot(w, r).limit = 30;
    w.Label7(r - 1).SetCaption("B-" + std::to_string(r));
    w.Label8(r - 1).SetCaption(std::to_string(r));
    w.Label11(r - 1).SetCaption(std::to_string(500 + 50 * r));
  }
  const auto big = dp::BalanceSlot(5);
  const auto small = dp::BalanceSlot(6);
  long i = 0;
  for (auto _ : state) {
    ++i;
    const float t = dp::TimeOfDay();
    big.latest = 1000.0f + static_cast<float>(i % 1000) * 0.01f;
    big.state = (i % 2) ? dp::kBalanceStable : dp::kBalanceUnsettled;
    small.latest = 100.0f + static_cast<float>(i % 1000) * 0.001f;
    small.state = (i % 2) ? dp::kBalanceUnsettled : dp::kBalanceStable;
    dp::BalanceReadErrors[5] = static_cast<int32_t>(i);
    for (int ch = dp::kHotWater; ch <= dp::kSmallColdWater; ++ch) {
      const auto out = dp::TimedOutputSlot(ch);
      out.request = 100;
      out.startedAt = t - static_cast<float>(i % 50) * 0.1f;
    }
    w.ZeroPending3k = (i % 3 == 0) ? 5 : 0;
    w.ZeroPending300 = (i % 3 == 1) ? 6 : 0;
    w.RunState = dp::kNoRun;  // keeps the vessel recognition scanning
    w.Timer1_Timer();
    station.clock_.AdvanceBy(0.03);
  }
  benchmark::DoNotOptimize(w.Label2(0).Caption());
  state.counters["controls"] = benchmark::Counter(static_cast<double>(w.Controls().size()));
}
BENCHMARK(BM_Timer1Tick)->Unit(benchmark::kMicrosecond);

// The same tick with nothing changing: the common case between readings.
void BM_Timer1TickSteady(benchmark::State& state) {
  Station station;
  dp::station::StartStation();
  dp::app::QXADWb& w = dp::app::MainWindow();
  w.Timer1().SetInterval(0);
  dp::BalanceSlot(5).latest = 812.5f;
  dp::BalanceSlot(5).state = dp::kBalanceStable;
  for (auto _ : state) w.Timer1_Timer();
  benchmark::DoNotOptimize(w.Label2(0).Caption());
}
BENCHMARK(BM_Timer1TickSteady)->Unit(benchmark::kMicrosecond);

void BM_StartProgram(benchmark::State& state) {
  Station station;
  for (auto _ : state) {
    dp::station::StartStation();
    state.PauseTiming();
    dp::ui::Desktop::Get().EndProgram();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartProgram)->Unit(benchmark::kMillisecond);

}  // namespace
