// Speed of one run timer (Timer2) tick in the states of placing, pouring and
// completion, headless: the vessel waited for (4), the bottom water running
// (67), the manual addition (68), the pour into the vessel with automatic
// acceptance counting and the progress bar (6), the dye-box transfer (7),
// stage 2 waiting for its confirmation (18) and the result waiting for the
// vessel to be lifted (31). The balances move a little on every tick so the
// displays change; the clock moves 30 ms a tick so the blinking runs.
#include <benchmark/benchmark.h>

#include "bench/bench_station.h"
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/program.h"
#include "app/qxadwb.h"
#include "core/clock.h"
#include "core/paths.h"
#include "plc/tables.h"
#include "run/run.h"
#include "station/station.h"
#include "store/param_record.h"
#include "store/settings.h"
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
  dp::BalanceTable[b * 10] = grams;
  dp::BalanceTable[b * 10 - 2] = 3;
}

void BM_Timer2Tick(benchmark::State& state) {
  const auto runState = static_cast<int16_t>(state.range(0));
  Station station;
  dp::station::StartStation();
  dp::app::QXADWb& w = dp::app::MainWindow();
  w.Timer1().SetInterval(0);  // ticks are run here, one at a time
  dp::BalanceFormat[5] = "######0.00";
  dp::BalanceFormat[6] = "######0.000";
  dp::BalanceSign[6] = 1;
  dp::TimedOutputStampBase = 13;
  const char* entries[] = {"500", "10", "1", "60", "40", "", "", "3", "100", "1"};
  for (int i = 0; i <= 9; ++i) w.Text1(i).SetText(entries[i]);
  w.Label4(47).SetCaption(runState == 7 || runState == 4 ? "490.000" : "100.000");
  w.Label4(46).SetCaption(runState == 7 ? "10.000" : "0");
  w.Label4(71).SetCaption("1");
  w.BeginRun(runState, 2);
  w.Timer2().SetInterval(0);
  w.StateTime = dp::TimeOfDay();
  w.ZeroPending3k = 0;  // no tare pending: every step does its work
  w.ZeroPending300 = 0;
  w.ZeroWeight[5] = 300;
  w.ZeroWeight[6] = 40;
  w.AutoConfirm[0] = 1;
  w.AutoConfirmSeconds = 8;
  w.ZeroWeight[9] = 3;
  w.BatchTable[21] = 500;
  w.BatchTable[28] = 600;
  w.BatchTable[36] = 800;
  const float poured = runState == 4 ? 100 : 50;  // state 4: a vessel below the limit
  if (runState == 67) dp::TimedOutputTable[25] = dp::TimeOfDay();
  long i = 0;
  for (auto _ : state) {
    const float wobble = (i & 1) ? 0.01f : 0.0f;
    Weigh(5, 300 + poured + wobble);
    Weigh(6, 35 - wobble);
    dp::SignalTable[7] = -1;  // the PLC link took the last pattern
    station.clock_.AdvanceBy(0.03);
    dp::run::Timer2_Timer(w);
    ++i;
  }
  if (w.RunState != runState) state.SkipWithError(("the run left state " + std::to_string(runState)).c_str());
}
BENCHMARK(BM_Timer2Tick)->Arg(4)->Arg(67)->Arg(68)->Arg(6)->Arg(7)->Arg(18)->Arg(31);

}  // namespace
