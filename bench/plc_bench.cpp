// The poll cycle on a real line: the PLC window loads, opens the simulated
// machine's pseudo-terminal through the termios port, and its 10 ms timer
// runs in the event loop on the wall clock, against a machine that paces
// both directions at 19200 baud (1920 characters a second; a request takes
// its characters' time to arrive before the reply starts).
//
// Printed: ticks per second reached, the tick rate the line allows for the
// characters a tick exchanges (1920 / characters per tick), their ratio
// (target at least 95 %), and the CPU time of the polling thread as a share
// of one core (target under 2 %; a reply wait that spun would burn a core).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/paths.h"
#include "plc/qx09plc.h"
#include "plc/serial_devices.h"
#include "plc/tables.h"
#include "plc/trace.h"
#include "sim/pty_machine.h"
#include "store/file44.h"
#include "store/param_record.h"
#include "ui/event_loop.h"

namespace {

using namespace dp;

double ThreadCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void BM_PollCycleOnPty(benchmark::State& state) {
  const double seconds = static_cast<double>(state.range(0));
  const auto root =
      std::filesystem::temp_directory_path() / ("dyeprep-plc-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(root / "KORTEXE" / "QXDAT");
  SetRoots({root, root / "network"});
  InstallClock(nullptr);

  std::string error;
  auto machine = sim::StartPtyMachine(error);
  if (!machine) {
    state.SkipWithError(("no simulated machine on a pseudo-terminal: " + error).c_str());
    return;
  }
  machine->Command({"load", "5", "1234.56"}, error);
  plc::SerialDeviceMap map;
  map.explicitList = true;
  map.devices[1] = machine->DevicePath();
  plc::SetSerialDevices(map);
  WriteParamText(file44::kFile, file44::kComPort, "1");

  long long sent = 0, received = 0;
  // Where the time between frames goes: after the last reply of a tick until
  // the next tick's first request (the axis report read), and between a
  // reply and the next request inside a tick.
  using Clock = std::chrono::steady_clock;
  Clock::time_point lastReply{};
  double betweenTicks = 0, insideTicks = 0;
  const std::string axisRead = "<STX>00511DA0";
  plc::SetTraceSink([&](std::string_view line) {
    const auto now = Clock::now();
    const bool request = line[line.find(' ') + 1] == '>';
    if (request && lastReply != Clock::time_point{}) {
      const double gap = std::chrono::duration<double>(now - lastReply).count();
      (line.find(axisRead) != std::string_view::npos ? betweenTicks : insideTicks) += gap;
    }
    if (!request) lastReply = now;
    // "ttttt.ttt D chars": count the characters as they were on the line
    // (each control character is one, written as <NAME>).
    size_t start = line.find(' ', 0) + 3;
    long long n = 0;
    for (size_t i = start; i < line.size(); ++i) {
      if (line[i] == '<') i = line.find('>', i);
      ++n;
    }
    (line[line.find(' ') + 1] == '>' ? sent : received) += n;
  });

  plc::QX09PLC w;
  uint64_t ticks = 0;
  double wall = 0, cpu = 0;
  for (auto _ : state) {
    w.Load();
    BalancePollRange[0] = 5;
    BalancePollRange[1] = 6;
    if (PlcPortInUse() != 1) {
      state.SkipWithError("the PLC window did not open the machine's line");
      break;
    }
    auto& loop = ui::EventLoop::Get();
    loop.RunFor(1.0);  // settle: first-tick sends
    sent = received = 0;
    betweenTicks = insideTicks = 0;
    const uint64_t t0 = w.Timer1().Timer()->Ticks();
    const double cpu0 = ThreadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    loop.RunFor(seconds);
    wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu = ThreadCpuSeconds() - cpu0;
    ticks = w.Timer1().Timer()->Ticks() - t0;
    w.Unload();
  }
  plc::SetTraceSink(nullptr);
  if (ticks == 0) return;

  const double charsPerTick = static_cast<double>(sent + received) / static_cast<double>(ticks);
  const double reached = static_cast<double>(ticks) / wall;
  const double allowed = 1920.0 / charsPerTick;
  state.counters["ticks_per_s"] = reached;
  state.counters["line_ticks_per_s"] = allowed;
  state.counters["ratio_pct"] = 100.0 * reached / allowed;
  state.counters["chars_per_tick"] = charsPerTick;
  state.counters["cpu_pct_of_core"] = 100.0 * cpu / wall;
  state.counters["timeouts"] = plc::Counters().Timeouts;
  const double perTick = 1000.0 / static_cast<double>(ticks);
  state.counters["ms_between_ticks"] = betweenTicks * perTick;
  state.counters["ms_idle_in_tick"] = insideTicks * perTick;
  std::printf(
      "poll cycle on a 19200-baud pseudo-terminal: %.2f ticks/s reached, %.2f ticks/s the line "
      "allows (%.1f characters a tick), ratio %.1f %%; polling thread CPU %.2f %% of one core; "
      "%d time-outs\n"
      "a tick: %.1f ms, of which %.1f ms on the line; %.1f ms from a tick's last reply to the "
      "next tick's first request, %.1f ms between a reply and the next request inside a tick\n",
      reached, allowed, charsPerTick, 100.0 * reached / allowed, 100.0 * cpu / wall,
      plc::Counters().Timeouts, 1000.0 / reached, 1000.0 / allowed, betweenTicks * perTick,
      insideTicks * perTick);

  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}

BENCHMARK(BM_PollCycleOnPty)->Arg(20)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
