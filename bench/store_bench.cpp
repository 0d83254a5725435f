// Speed of the settings loader: a run on an installation whose files exist
// (the case after every settings save), the same with the slot maintenance
// switched on, and the first run on an empty root, which creates files 22,
// 33, 44 and W190.DAT.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/paths.h"
#include "core/scratch_root.h"
#include "store/data_folders.h"
#include "store/demo_install.h"
#include "store/param_record.h"
#include "store/settings.h"
#include "store/table_slots.h"

namespace {

namespace fs = std::filesystem;

// A scratch root standing for drive C: with the station's folders.
struct StationRoot : dp::ScratchRoot {
  StationRoot() : ScratchRoot("dp_store_bench") { dp::CreateDataFolders(); }
};

void BM_LoadSettingsExistingFiles(benchmark::State& state) {
  StationRoot root;
  dp::CreateDemoInstallation();
  if (state.range(0)) dp::WriteParamText(44, 25, "11");  // slot maintenance on
  dp::LoadSettings();
  for (auto _ : state) {
    dp::LoadSettings();
    benchmark::DoNotOptimize(dp::ValveSlot(11).calGrams);  // the hot water valve
  }
}
BENCHMARK(BM_LoadSettingsExistingFiles)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("slots")
    ->Unit(benchmark::kMillisecond);

void BM_LoadSettingsEmptyRoot(benchmark::State& state) {
  StationRoot root;
  for (auto _ : state) {
    state.PauseTiming();
    std::error_code ec;
    fs::remove_all(root.path() / "kortexe" / "QXDAT", ec);
    dp::MakeDir("c:\\kortexe\\QXDAT");
    state.ResumeTiming();
    dp::LoadSettings();
    benchmark::DoNotOptimize(dp::ValveSlot(11).calGrams);  // the hot water valve
  }
}
BENCHMARK(BM_LoadSettingsEmptyRoot)->Unit(benchmark::kMillisecond);

}  // namespace
