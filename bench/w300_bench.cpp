// Speed of the dose job monitor's refresh: one 5 ms tick of w300's Timer1
// while a fine job runs, with the reading moving, a pulse counting down and
// the progress bar redrawn every tick; and the same tick between pulses.
// Headless, on a scratch root without a machine.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/program.h"
#include "app/qxadwb.h"
#include "bench/bench_station.h"
#include "core/clock.h"
#include "core/paths.h"
#include "plc/table_slots.h"
#include "run/w300.h"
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
  Station() : BenchStation("dp_w300_bench", true) {}
};

// A fine job of 30 g with its reference taken, and the monitor shown.
dp::run::W300& MonitorOfARunningJob() {
  dp::BalanceFormat[5] = "######0.00";
  const auto job = dp::DoseJobSlot(dp::kRunDoseSlot);
  job.channel = dp::kSmallColdWater;
  job.status = dp::kDoseRunning;
  job.target = 30;
  job.tolerance = 0.02f;
  job.firstPulseAt = dp::TimeOfDay();
  job.referenceGross = 500;
  job.request = dp::kDoseRequested;
  dp::run::ShowDoseMonitor();
  auto* m = dynamic_cast<dp::run::W300*>(dp::ui::Desktop::Get().FindForm("w300"));
  m->Timer1().SetInterval(0);  // ticks are run here, one at a time
  return *m;
}

void BM_W300RefreshPulseRunning(benchmark::State& state) {
  Station station;
  dp::run::W300& m = MonitorOfARunningJob();
  const auto balance = dp::BalanceSlot(5);
  const auto job = dp::DoseJobSlot(dp::kRunDoseSlot);
  const auto valve = dp::TimedOutputSlot(dp::kSmallColdWater);
  long i = 0;
  for (auto _ : state) {
    ++i;
    const float t = dp::TimeOfDay();
    balance.latest = 500.0f + static_cast<float>(i % 2500) * 0.01f;
    balance.state = (i % 7) ? dp::kBalanceUnsettled : dp::kBalanceStable;
    job.pulses = static_cast<float>(1 + i % 15);
    valve.request = 10;
    valve.startedAt = t - static_cast<float>(i % 100) * 0.05f;
    m.Timer1_Timer();
    station.clock_.AdvanceBy(0.005);
  }
  benchmark::DoNotOptimize(m.Label1(2).Caption());
}
BENCHMARK(BM_W300RefreshPulseRunning)->Unit(benchmark::kMicrosecond);

void BM_W300RefreshBetweenPulses(benchmark::State& state) {
  Station station;
  dp::run::W300& m = MonitorOfARunningJob();
  dp::BalanceSlot(5).latest = 512.34f;
  dp::BalanceSlot(5).state = dp::kBalanceStable;
  dp::TimedOutputSlot(dp::kSmallColdWater).startedAt = 0;
  dp::DoseJobSlot(dp::kRunDoseSlot).lastPulse = 1.25f;
  for (auto _ : state) {
    m.Timer1_Timer();
    station.clock_.AdvanceBy(0.005);
  }
  benchmark::DoNotOptimize(m.Label1(2).Caption());
}
BENCHMARK(BM_W300RefreshBetweenPulses)->Unit(benchmark::kMicrosecond);

}  // namespace
