// A main window for the recipe entry's tests: the real window description
// and members, loaded without the start-up sequence (no PLC window, no timers
// started), on a fresh root folder and a virtual clock. Helpers write the
// station's data files byte by byte.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "app/qxadwb.h"
#include "core/clock.h"
#include "core/paths.h"
#include "core/scratch_root.h"
#include "plc/tables.h"
#include "recipe/entry_state.h"
#include "recipe/recipe.h"
#include "run/run.h"
#include "store/app_settings.h"
#include "store/binary_fields.h"
#include "store/captions.h"
#include "store/data_folders.h"
#include "store/settings.h"
#include "store/solution_record.h"
#include "store/station_files.h"

namespace dp::recipe::test {

// The window with its controls bound, and nothing else of the load.
class RecipeWindow : public app::QXADWb {
 protected:
  void OnLoad() override {
    for (app::ControlArray* a :
         {&Command1, &Text1,   &Label1,  &Label2,  &Label3,  &Label4,  &Label5,
          &Label6,   &Label7,  &Label8,  &Label9,  &Label10, &Label11, &Label12,
          &Label13,  &Label14, &Label15, &Label16, &Label17, &Label18})
      a->Bind(*this);
  }
};

// One catalogue entry.
struct CatalogueEntry {
  std::string name;
  float concentration[6] = {};
  int16_t bottle[6] = {};
  std::string shelfLife;  // hours, 4 characters
  std::string flag = " ";
  std::string unit = "%";
  std::string description;
};

inline std::string CatalogueBytes(const CatalogueEntry& e) {
  std::string r(256, ' ');
  auto put = [&](size_t at, std::string_view text, size_t width) {
    r.replace(at, width, store::Fixed(text, width));
  };
  put(0, e.name, 12);
  for (int k = 0; k < 6; ++k) {
    const size_t c = k < 4 ? 12 + 4 * static_cast<size_t>(k) : 218 + 4 * static_cast<size_t>(k - 4);
    const size_t b = k < 4 ? 28 + 2 * static_cast<size_t>(k) : 226 + 2 * static_cast<size_t>(k - 4);
    store::PutSingle(r, c, e.concentration[k]);
    store::PutInt16(r, b, e.bottle[k]);
  }
  put(36, e.shelfLife, 4);
  put(40, e.flag, 1);
  put(41, e.unit, 3);
  put(142, e.description, 50);
  return r;
}

// A solution record of a bottle.
inline SolutionRecordData Solution(int16_t capacity, float stock, float prep, int16_t cold,
                                   float hot, std::string preparedAt = "",
                                   std::string use300g = "0") {
  SolutionRecordData s;
  s.CupCapacity = capacity;
  s.StockPercent = stock;
  s.PrepPercent = prep;
  s.ColdWaterPercent = cold;
  s.HotWaterPercent = hot;
  s.PreparedAt = store::Fixed(preparedAt, 20);
  s.Use300g = std::move(use300g);
  s.ManualAddition = "0";
  return s;
}

class RecipeWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = std::make_unique<ScratchRoot>("dp_recipe");
    root_ = scratch_->path();
    ASSERT_FALSE(root_.empty());
    CreateDataFolders();
    clock_.SetStart(DateTime{2026, 1, 5, 8, 0, 0, 0});
    InstallClock(&clock_);
    store::LoadAppSettings();
    plc::ResetPlcTables();
    for (int16_t& d : DispenseOptions) d = 0;
    StationNumber = 1;
    LanguageNumber = 2;
    // The handlers the wiring place gives the main window.
    if (!w_.Events().Has("Label1", ui::Event::Click)) {
      recipe::Install(w_);
      run::Install(w_);
    }
    // The recipe entry's own state begins afresh with the window's members.
    w_.ResetMembers();
    w_.Load();
  }
  void TearDown() override {
    w_.Unload();
    InstallClock(nullptr);
    scratch_.reset();
    store::LoadAppSettings();
  }

  std::filesystem::path Host(std::string_view windowsPath) const { return *MapPath(windowsPath); }
  std::string Bytes(std::string_view windowsPath) const {
    std::ifstream in(Host(windowsPath), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void SetBytes(std::string_view windowsPath, std::string_view bytes) const {
    std::ofstream out(Host(windowsPath), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // The catalogue of a station, entries as records 1, 2, ...
  void WriteCatalogue(int station, std::initializer_list<CatalogueEntry> entries) const {
    std::string bytes;
    for (const CatalogueEntry& e : entries) bytes += CatalogueBytes(e);
    SetBytes(*CatalogueFileName(station), bytes);
  }
  // Solution record `bottle` of a station (the file is completed to 180
  // blank records around it).
  void WriteSolution(int station, int16_t bottle, const SolutionRecordData& rec) const {
    std::string bytes = Bytes(*SolutionFileName(station));
    const std::string blank = SolutionRecordData{}.Encode();
    while (bytes.size() < 180 * 80) bytes += blank;
    bytes.replace(static_cast<size_t>(bottle - 1) * 80, 80, rec.Encode());
    SetBytes(*SolutionFileName(station), bytes);
  }
  // Strength record of a station's bottle (file of 1000 records).
  void WriteStrength(int station, int bottle, std::string_view text) const {
    std::string bytes = Bytes("c:\\KORT09\\data\\D140.DAT");
    if (bytes.size() < 10000) bytes.resize(10000, ' ');
    bytes.replace(static_cast<size_t>((station - 1) * 200 + bottle - 1) * 10, 10,
                  store::Fixed(text, 10));
    SetBytes("c:\\KORT09\\data\\D140.DAT", bytes);
  }
  // Writes the program's settings file (access section).
  void WriteAppSettings(std::string_view toml) const {
    SetBytes(store::kAppSettingsPath, toml);
    store::LoadAppSettings();
  }
  // Types text into a box as an operator does: focus, new text, leave.
  void Enter(int box, std::string_view text) {
    w_.Text1(box).SetFocus();
    w_.Text1(box).SetText(std::string(text));
    w_.Command1(10).SetFocus();
  }
  void Unlock() { Enter(5, kCode); }
  std::string Caption(std::string_view array, int i) const { return w_(array, i).Caption(); }
  int Back(std::string_view array, int i) const { return w_(array, i).BackColor().Index(); }
  int Fore(std::string_view array, int i) const { return w_(array, i).ForeColor().Index(); }

  static constexpr const char* kCode = "5820396147*";
  std::unique_ptr<ScratchRoot> scratch_;
  std::filesystem::path root_;
  VirtualClock clock_;
  RecipeWindow w_;
};

}  // namespace dp::recipe::test
