// Speed of a whole one-stage batch on the simulated machine in virtual time:
// the start button, the vessel, a pour of 50 g of stock, the open-ended fill
// and the fine top-up of 450 g of water, the result stored and the vessel
// lifted — the whole program with its timers, the PLC link and its frames on
// the simulated line. Reported as the batch's virtual seconds per wall
// second ("x_real_time"). Each batch runs in a process of its own (the
// program lives in its process), timed inside that process.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/program.h"
#include "core/clock.h"
#include "script/runner.h"
#include "sim/machine_control.h"
#include "station/station.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kBatch = R"(clock 2026-01-05 08:00:00
install demo
start
wait 2
set QXADWb.Text1(0).text "500"
set QXADWb.Text1(1).text "10"
set QXADWb.Text1(2).text "1"
set QXADWb.Text1(3).text "60"
set QXADWb.Text1(4).text "40"
click QXADWb.Command1(1)
wait until var QXADWb.RunState == 4 within 10
machine place vessel 300
wait until var QXADWb.RunState == 6 within 10
wait until var QXADWb.ZeroPending3k == 0 within 5
machine pour 50 5
wait 12
click QXADWb.Command1(1)
wait until var QXADWb.RunState == 31 within 400
machine remove vessel
wait until QXADWb.Timer2.interval == 0 within 10
)";

class Silent : public dp::script::Reporter {
 public:
  void Line(const std::string& text) override { failures += text.find(" passed, ") == std::string::npos; }
  int failures = 0;
};

struct Timing {
  double wallSeconds = 0;
  double virtualSeconds = 0;
  int failed = 0;
};

// One batch in this (child) process.
Timing RunBatch(const fs::path& root) {
  dp::script::ProgramHooks hooks;
  hooks.start = [] { dp::station::StartStation(); };
  hooks.machine = [] { return dp::sim::CreateVirtualMachine(); };
  hooks.running = [] { return dp::app::ProgramRunning(); };
  dp::script::RunSettings settings;
  settings.root = root;
  Silent reporter;
  dp::script::ScenarioRunner runner(hooks, settings, reporter);
  const auto t0 = std::chrono::steady_clock::now();
  dp::script::Counts c = runner.RunText(kBatch, "batch_bench", root);
  const auto t1 = std::chrono::steady_clock::now();
  Timing t;
  t.wallSeconds = std::chrono::duration<double>(t1 - t0).count();
  t.virtualSeconds = dp::TimeOfDay() - 8 * 3600.0;
  t.failed = c.failed;
  return t;
}

void BM_WholeBatch(benchmark::State& state) {
  double wall = 0, virt = 0;
  for (auto _ : state) {
    std::string tmpl = (fs::temp_directory_path() / "dp_batch_bench_XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
      state.SkipWithError("no scratch folder");
      return;
    }
    int fds[2];
    if (pipe(fds) != 0) {
      state.SkipWithError("no pipe");
      return;
    }
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      const Timing t = RunBatch(tmpl);
      (void)!write(fds[1], &t, sizeof t);
      _exit(0);
    }
    close(fds[1]);
    Timing t;
    const bool got = read(fds[0], &t, sizeof t) == static_cast<ssize_t>(sizeof t);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    std::error_code ec;
    fs::remove_all(tmpl, ec);
    if (!got || t.failed != 0) {
      state.SkipWithError("the batch did not run to its end");
      return;
    }
    state.SetIterationTime(t.wallSeconds);
    wall += t.wallSeconds;
    virt += t.virtualSeconds;
  }
  state.counters["virtual_s"] = virt / static_cast<double>(state.iterations());
  state.counters["x_real_time"] = wall > 0 ? virt / wall : 0;
}
BENCHMARK(BM_WholeBatch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
