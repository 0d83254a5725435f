// How fast the event loop runs virtual time: ten minutes with a 30 ms and a
// 10 ms timer (the main window's status refresh and the PLC window's poll
// tick) must take well under a second of wall time, so a whole batch runs in
// a scenario in moments. The second benchmark runs the whole program on the
// simulated machine: the main window's refresh and the PLC window's full
// poll cycle, every frame exchanged at the line's pace in virtual time.
// The counter virtual_per_wall is virtual seconds per wall second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "app/program.h"
#include "core/clock.h"
#include "core/paths.h"
#include "plc/trace.h"
#include "sim/machine_control.h"
#include "station/station.h"
#include "ui/event_loop.h"

namespace {

using dp::InstallClock;
using dp::VirtualClock;
using dp::ui::EventLoop;
using dp::ui::LoopTimer;

void TenMinutesTwoTimers(benchmark::State& state) {
  VirtualClock clock;
  InstallClock(&clock);
  {
    EventLoop loop;
    uint64_t ticks30 = 0, ticks10 = 0;
    LoopTimer t30(loop, "status", [&] { ++ticks30; });
    LoopTimer t10(loop, "poll", [&] { ++ticks10; });
    t30.SetInterval(30);
    t10.SetInterval(10);
    constexpr double kSpan = 600.0;
    double wall = 0;
    for (auto _ : state) {
      auto began = std::chrono::steady_clock::now();
      loop.RunFor(kSpan);
      wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    }
    const double runs = static_cast<double>(state.iterations());
    // Each run of ten minutes fires the 30 ms timer 20000 times and the
    // 10 ms timer 60000 times; anything else means the loop lost or
    // invented ticks.
    if (ticks30 != static_cast<uint64_t>(20000 * runs) ||
        ticks10 != static_cast<uint64_t>(60000 * runs))
      state.SkipWithError("the timers did not fire as often as their intervals say");
    state.counters["virtual_per_wall"] = kSpan * runs / wall;
    state.counters["ticks_per_run"] = static_cast<double>(ticks30 + ticks10) / runs;
  }
  InstallClock(nullptr);
}
BENCHMARK(TenMinutesTwoTimers)->Unit(benchmark::kMillisecond)->UseRealTime();

// The program starts once per process; every run continues it for another
// ten minutes of virtual time.
struct RunningProgram {
  VirtualClock clock;
  std::unique_ptr<dp::sim::MachineControl> machine;
  std::filesystem::path root;
  RunningProgram() {
    InstallClock(&clock);
    root = std::filesystem::temp_directory_path() / "dyeprep-loop-bench";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "c");
    dp::SetRoots({root / "c", root / "network"});
    machine = dp::sim::CreateVirtualMachine();
    dp::station::StartStation();
  }
};

void TenMinutesFullPollCycle(benchmark::State& state) {
  static RunningProgram program;
  InstallClock(&program.clock);  // another benchmark may have put back the real one
  auto& loop = EventLoop::Get();
  constexpr double kSpan = 600.0;
  double wall = 0;
  const int32_t frames0 = dp::plc::Counters().Transactions;
  for (auto _ : state) {
    auto began = std::chrono::steady_clock::now();
    loop.RunFor(kSpan);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  }
  const double runs = static_cast<double>(state.iterations());
  if (!dp::app::ProgramRunning()) state.SkipWithError("the program ended during the run");
  if (dp::plc::Counters().Transactions == frames0)
    state.SkipWithError("no PLC transaction took place");
  state.counters["virtual_per_wall"] = kSpan * runs / wall;
  state.counters["transactions_per_virtual_s"] =
      (dp::plc::Counters().Transactions - frames0) / (kSpan * runs);
}
BENCHMARK(TenMinutesFullPollCycle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
