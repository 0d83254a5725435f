// Speed of a whole one-stage batch on the simulated machine in virtual time:
// the start button, the vessel, a pour of 50 g of stock, the open-ended fill
// and the fine top-up of 450 g of water, the result stored and the vessel
// lifted — the whole program with its timers, the PLC link and its frames on
// the simulated line. Reported as the batch's virtual seconds per wall
// second ("x_real_time"), without the program's start: each iteration also
// runs the same file up to the start button alone, and its times are taken
// off. Each run is a process of its own (the program lives in its process),
// timed inside that process; the scratch root is in the temporary folder
// (TMPDIR), on a real disk the history's commits are synced as on a station.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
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

constexpr const char* kStart = R"(clock 2026-01-05 08:00:00
install demo
start
wait 2
)";
constexpr const char* kBatch = R"(set QXADWb.Text1(0).text "500"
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
  void Line(const std::string& text) override {
    failures += text.find(" passed, ") == std::string::npos;
  }
  int failures = 0;
};

struct Timing {
  double wallSeconds = 0;
  double cpuSeconds = 0;
  double virtualSeconds = 0;
  int failed = 0;
};

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The file in this (child) process.
Timing RunFile(const fs::path& root, const std::string& text) {
  dp::script::ProgramHooks hooks;
  hooks.start = [] { dp::station::StartStation(); };
  hooks.machine = [] { return dp::sim::CreateVirtualMachine(); };
  hooks.running = [] { return dp::app::ProgramRunning(); };
  dp::script::RunSettings settings;
  settings.root = root;
  Silent reporter;
  dp::script::ScenarioRunner runner(hooks, settings, reporter);
  const auto t0 = std::chrono::steady_clock::now();
  const double c0 = CpuSeconds();
  dp::script::Counts c = runner.RunText(text, "batch_bench", root);
  const auto t1 = std::chrono::steady_clock::now();
  Timing t;
  t.wallSeconds = std::chrono::duration<double>(t1 - t0).count();
  t.cpuSeconds = CpuSeconds() - c0;
  t.virtualSeconds = dp::TimeOfDay() - 8 * 3600.0;
  t.failed = c.failed;
  return t;
}

// The file in a child process on a fresh scratch root; false when it did
// not run to its end.
bool InChild(const std::string& text, Timing& t) {
  std::string tmpl = (fs::temp_directory_path() / "dp_batch_bench_XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return false;
  int fds[2];
  if (pipe(fds) != 0) return false;
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const Timing r = RunFile(tmpl, text);
    (void)!write(fds[1], &r, sizeof r);
    _exit(0);
  }
  close(fds[1]);
  const bool got = read(fds[0], &t, sizeof t) == static_cast<ssize_t>(sizeof t);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  std::error_code ec;
  fs::remove_all(tmpl, ec);
  return got && t.failed == 0;
}

void BM_WholeBatch(benchmark::State& state) {
  double wall = 0, cpu = 0, virt = 0;
  const std::string start = kStart, batch = std::string(kStart) + kBatch;
  for (auto _ : state) {
    Timing base, whole;
    if (!InChild(start, base) || !InChild(batch, whole)) {
      state.SkipWithError("the batch did not run to its end");
      return;
    }
    const double w = std::max(1e-6, whole.wallSeconds - base.wallSeconds);
    state.SetIterationTime(w);
    wall += w;
    cpu += std::max(1e-6, whole.cpuSeconds - base.cpuSeconds);
    virt += whole.virtualSeconds - base.virtualSeconds;
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["virtual_s"] = virt / n;
  state.counters["cpu_ms"] = cpu / n * 1000;
  state.counters["x_real_time"] = wall > 0 ? virt / wall : 0;
  state.counters["x_real_time_cpu"] = cpu > 0 ? virt / cpu : 0;
}
BENCHMARK(BM_WholeBatch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
