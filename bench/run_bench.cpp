// Speed of one run timer (Timer2) tick headless, in every state of the run.
// The states that wait (the vessel waited for, 4; the bottom water running,
// 67; the manual addition, 68; the pour with automatic acceptance counting
// and the progress bar, 6; the dye-box transfer, 7; the water and top-up
// watched, 10, 11, 119; stage 2 waiting for its confirmation, 18; the result
// waiting for the vessel to be lifted, 31) are ticked over and over, the
// balances moving a little on every tick so the displays change and the
// clock 30 ms a tick so the blinking runs. The states that do their work in
// one tick and go on (placing, zeroing, starting the water, booking it, the
// result and its records ...) are entered afresh for every measured tick.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/batch_slots.h"
#include "app/program.h"
#include "app/qxadwb.h"
#include "bench/bench_station.h"
#include "core/clock.h"
#include "core/paths.h"
#include "plc/table_slots.h"
#include "run/run.h"
#include "run/run_vars.h"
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
  Station() : BenchStation("dp_run_bench") {}
};

void Weigh(int b, float grams) {
  const auto balance = dp::BalanceSlot(b);
  balance.latest = grams;
  balance.state = dp::kBalanceStable;
}

// The main window at the start of a run in runState, on a 500 g recipe.
void Arrange(dp::app::QXADWb& w, int16_t runState) {
  const char* entries[] = {"500", "10", "1", "60", "40", "", "", "3", "100", "1"};
  for (int i = 0; i <= 9; ++i) w.Text1(i).SetText(entries[i]);
  w.Label4(47).SetCaption(runState == 7 || runState == 4 ? "490.000" : "100.000");
  w.Label4(46).SetCaption(runState == 7 ? "10.000" : "0");
  w.Label4(71).SetCaption("1");
  w.BeginRun(runState, 2);
  w.Timer2().SetInterval(0);
  dp::run::Vars().StateTime = dp::TimeOfDay();
  w.ZeroPending3k = 0;  // no tare pending: every step does its work
  w.ZeroPending300 = 0;
  w.ZeroWeight[5] = 300;
  w.ZeroWeight[6] = 40;
  w.AutoConfirm[0] = 1;
  w.AutoConfirmSeconds = 8;
  w.ZeroWeight[9] = 3;
  const auto batch = dp::app::BatchSlot(w, 2);
  batch.capacity = 500;
  batch.stage1Gross = 600;
  batch.stage1FinalGross = 800;
  if (runState == 67) dp::TimedOutputSlot(dp::kColdWater).startedAt = dp::TimeOfDay();
}

// The program started, the dye-box balance weighing by loss.
dp::app::QXADWb& StartedStation(Station& station) {
  dp::app::QXADWb& w = station.StartMainWindow();
  dp::BalanceSign[6] = 1;
  return w;
}

void BM_Timer2Tick(benchmark::State& state) {
  const auto runState = static_cast<int16_t>(state.range(0));
  Station station;
  dp::app::QXADWb& w = StartedStation(station);
  Arrange(w, runState);
  const float poured = runState == 4 ? 100 : 50;  // state 4: a vessel below the limit
  long i = 0;
  for (auto _ : state) {
    const float wobble = (i & 1) ? 0.01f : 0.0f;
    Weigh(5, 300 + poured + wobble);
    Weigh(6, 35 - wobble);
    dp::SignalSlot(dp::kAlarmChannel).duration = -1;  // the PLC link took the last pattern
    station.clock_.AdvanceBy(0.03);
    dp::run::Timer2_Timer(w);
    ++i;
  }
  if (w.RunState != runState)
    state.SkipWithError(("the run left state " + std::to_string(runState)).c_str());
}
BENCHMARK(BM_Timer2Tick)
    ->Arg(4)
    ->Arg(67)
    ->Arg(68)
    ->Arg(6)
    ->Arg(7)
    ->Arg(10)
    ->Arg(11)
    ->Arg(119)
    ->Arg(18)
    ->Arg(31);

// One tick of a state that does its work and goes on, on a station started
// afresh for every measured tick (a step leaves the run's other variables
// changed; the starting is not timed).
void BM_Timer2StepTick(benchmark::State& state) {
  const auto runState = static_cast<int16_t>(state.range(0));
  long left = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      Station station;
      dp::app::QXADWb& w = StartedStation(station);
      Arrange(w, runState);
      Weigh(5, 350);
      Weigh(6, 35);
      dp::SignalSlot(dp::kAlarmChannel).duration = -1;
      station.clock_.AdvanceBy(3.5);  // past the gate of every state
      state.ResumeTiming();
      dp::run::Timer2_Timer(w);
      state.PauseTiming();
      if (w.RunState != runState) ++left;
    }
    state.ResumeTiming();
  }
  // The share of ticks that left the state (1: each did its step).
  state.counters["went_on"] =
      benchmark::Counter(static_cast<double>(left), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Timer2StepTick)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(66)
    ->Arg(8)
    ->Arg(9)
    ->Arg(111)
    ->Arg(12)
    ->Arg(15)
    ->Arg(17)
    ->Arg(19)
    ->Arg(20)
    ->Arg(21)
    ->Arg(23)
    ->Arg(30)
    ->Iterations(100);

}  // namespace
