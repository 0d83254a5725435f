// Station selection on the main window: the page and first bottle shown, and
// the grid recoloured by shelf life (150 solution records read, the dye
// catalogue of 264 entries scanned once for each). Files are opened on every
// access, as the station does it; the figure is the wall time of one click.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/qxadwb.h"
#include "core/clock.h"
#include "core/paths.h"
#include "recipe/recipe.h"
#include "store/binary_fields.h"
#include "store/data_folders.h"
#include "store/solution_record.h"
#include "store/station_files.h"

namespace {

class BenchWindow : public dp::app::QXADWb {
 protected:
  void OnLoad() override {
    for (dp::app::ControlArray* a :
         {&Command1, &Text1,   &Label1,  &Label2,  &Label3,  &Label4,  &Label5,
          &Label6,   &Label7,  &Label8,  &Label9,  &Label10, &Label11, &Label12,
          &Label13,  &Label14, &Label15, &Label16, &Label17, &Label18})
      a->Bind(*this);
  }
};

void WriteFile(std::string_view windowsPath, const std::string& bytes) {
  std::ofstream out(*dp::MapPath(windowsPath), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A full catalogue: 264 dyes, the first 120 stocked in bottles 1..120 (one
// bottle each, in the last slot that is scanned), the rest in bottles above
// the grid's first page, so bottles 121..150 are looked up in vain.
std::string FullCatalogue() {
  std::string bytes;
  for (int n = 1; n <= 264; ++n) {
    std::string r(256, ' ');
    r.replace(0, 12, dp::store::Fixed("DYE " + std::to_string(n), 12));
    const int16_t bottle = static_cast<int16_t>(n <= 120 ? n : 200 + n);
    dp::store::PutSingle(r, 222, 1.5f);  // slot 6
    dp::store::PutInt16(r, 228, bottle);
    for (int k = 0; k < 4; ++k) {
      dp::store::PutSingle(r, 12 + 4 * static_cast<size_t>(k), 0);
      dp::store::PutInt16(r, 28 + 2 * static_cast<size_t>(k), 0);
    }
    dp::store::PutSingle(r, 218, 0);
    dp::store::PutInt16(r, 226, 0);
    r.replace(36, 4, n % 3 ? "24  " : "0   ");
    bytes += r;
  }
  return bytes;
}

std::string SolutionFile() {
  std::string bytes;
  for (int b = 1; b <= 180; ++b) {
    dp::SolutionRecordData s;
    s.CupCapacity = 500;
    s.StockPercent = 10;
    s.PrepPercent = 1.5f;
    s.ColdWaterPercent = 60;
    s.HotWaterPercent = 40;
    s.PreparedAt = dp::store::Fixed(b % 2 ? "2026/01/04 10:00" : "2025/12/01 10:00", 20);
    bytes += s.Encode();
  }
  return bytes;
}

struct Station {
  Station() {
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "dp_recipe_bench_XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    root = tmpl;
    dp::SetRoots({root, root / "network"});
    dp::CreateDataFolders();
    clock.SetStart(dp::DateTime{2026, 1, 5, 8, 0, 0, 0});
    dp::InstallClock(&clock);
    WriteFile(*dp::CatalogueFileName(1), FullCatalogue());
    WriteFile(*dp::SolutionFileName(1), SolutionFile());
    window.Load();
  }
  ~Station() {
    window.Unload();
    dp::InstallClock(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  std::filesystem::path root;
  dp::VirtualClock clock;
  BenchWindow window;
};

void BM_StationSelection(benchmark::State& state) {
  Station s;
  for (auto _ : state) dp::recipe::Label3_Click(s.window, 0);
  state.counters["grid_buttons"] = 150;
}
BENCHMARK(BM_StationSelection)->Unit(benchmark::kMillisecond);

void BM_GridColours(benchmark::State& state) {
  Station s;
  for (auto _ : state) dp::recipe::p999ap(s.window);
}
BENCHMARK(BM_GridColours)->Unit(benchmark::kMillisecond);

void BM_BottleChoice(benchmark::State& state) {
  Station s;
  for (auto _ : state) dp::recipe::Label1_Click(s.window, 10);
}
BENCHMARK(BM_BottleChoice)->Unit(benchmark::kMicrosecond);

}  // namespace
