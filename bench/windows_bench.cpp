// The bottle table and the 180-entry editor on a full station: one page of
// the bottle table (30 solution records read, the dye catalogue of 264
// entries scanned once for each bottle, 30 records of parameter file 99),
// and a page of the 180-entry editor loaded and saved (180 records each way).
// Files are opened on every access, as the station does it; the figure is
// the wall time of one click.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/clock.h"
#include "core/paths.h"
#include "store/binary_fields.h"
#include "store/data_folders.h"
#include "store/solution_record.h"
#include "store/station_files.h"
#include "windows/pu180.h"
#include "windows/qxadx.h"

namespace {

void WriteFile(std::string_view windowsPath, const std::string& bytes) {
  std::ofstream out(*dp::MapPath(windowsPath), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// 264 dyes, each in the last slot that is scanned; bottles 1..120 are
// listed, the rest of the dyes sit in bottles above 360, so a page of
// bottles 121..150 is looked up in vain (the longest scan).
std::string FullCatalogue() {
  std::string bytes;
  for (int n = 1; n <= 264; ++n) {
    std::string r(256, ' ');
    r.replace(0, 12, dp::store::Fixed("DYE " + std::to_string(n), 12));
    for (int k = 0; k < 4; ++k) {
      dp::store::PutSingle(r, 12 + 4 * static_cast<size_t>(k), 0);
      dp::store::PutInt16(r, 28 + 2 * static_cast<size_t>(k), 0);
    }
    dp::store::PutSingle(r, 218, 0);
    dp::store::PutInt16(r, 226, 0);
    dp::store::PutSingle(r, 222, 1.5f);
    dp::store::PutInt16(r, 228, static_cast<int16_t>(n <= 120 ? n : 400 + n));
    r.replace(36, 4, "24  ");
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
    s.PreparedAt = dp::store::Fixed("2026/01/04 10:00", 20);
    bytes += s.Encode();
  }
  return bytes;
}

struct Station {
  Station() {
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "dp_windows_bench_XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    root = tmpl;
    dp::SetRoots({root, root / "network"});
    dp::CreateDataFolders();
    clock.SetStart(dp::DateTime{2026, 1, 5, 8, 0, 0, 0});
    dp::InstallClock(&clock);
    WriteFile(*dp::CatalogueFileName(1), FullCatalogue());
    WriteFile(*dp::SolutionFileName(1), SolutionFile());
  }
  ~Station() {
    dp::InstallClock(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  std::filesystem::path root;
  dp::VirtualClock clock;
};

void BM_BottleTablePage(benchmark::State& state) {
  Station s;
  dp::windows::QXADX table;
  table.Load();
  const int page = static_cast<int>(state.range(0));
  for (auto _ : state) table.ShowPage(page);
  table.Unload();
}
BENCHMARK(BM_BottleTablePage)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_EntryTableSaveAndLoad(benchmark::State& state) {
  Station s;
  dp::windows::pu180 editor;
  editor.Load();
  for (auto _ : state) editor.p999ap(2);  // saves the page, loads the next
  editor.Unload();
}
BENCHMARK(BM_EntryTableSaveAndLoad)->Unit(benchmark::kMillisecond);

}  // namespace
