// Service commands on the stored data: parameter records, the loaded
// settings, solution records, dye catalogues, strength factors and time logs,
// and the demonstration installation. Reads print JSON (or the record between
// double quotes); a bad argument is refused before any file is touched.
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "store/demo_captions.h"
#include "cli/commands.h"
#include "core/format.h"
#include "core/val.h"
#include "store/data_files.h"
#include "store/data_folders.h"
#include "store/demo_install.h"
#include "store/param_record.h"
#include "store/settings.h"
#include "store/slot_groups.h"

namespace dp::cli {

namespace {

using json = nlohmann::ordered_json;

// A single as the shortest decimal that reads back to it (NaN and infinity
// have no JSON form and show as null).
json Single(float x) {
  if (!std::isfinite(x)) return nullptr;
  return Val(ShortestText(x));
}

template <class T, size_t N>
json Numbers(const T (&a)[N]) {
  json out = json::array();
  for (const T& x : a) {
    if constexpr (std::is_same_v<T, float>) out.push_back(Single(x));
    else out.push_back(x);
  }
  return out;
}

std::string Hex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (char c : bytes) {
    auto u = static_cast<unsigned char>(c);
    s += digits[u >> 4];
    s += digits[u & 15];
  }
  return s;
}

std::string_view Trim(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

void Print(const json& j) { std::cout << j.dump(2) << '\n'; }

// Refuses a bad argument: message on stderr, exit code 2.
bool Refuse(Context& ctx, const std::string& message) {
  std::fprintf(stderr, "dyeprep: %s\n", message.c_str());
  ctx.exitCode = 2;
  return false;
}

bool CheckRange(Context& ctx, const char* what, long value, long lo, long hi) {
  if (value >= lo && value <= hi) return true;
  return Refuse(ctx, std::string(what) + " " + std::to_string(value) + " is outside " +
                         std::to_string(lo) + ".." + std::to_string(hi));
}

// Installs the roots and makes sure the data folders exist.
void Begin(const Context& ctx) {
  ctx.ApplyRoots();
  CreateDataFolders();
}

// ---- param -------------------------------------------------------------------

struct ParamArgs {
  long file = -1, record = 0;
  std::string text;
};

void AddParam(CLI::App& app, Context& ctx) {
  auto* param = app.add_subcommand("param", "parameter record files C:\\KORTEXE\\QXDAT\\QXnn.DAT");
  param->require_subcommand(1);
  auto args = std::make_shared<ParamArgs>();
  auto fileOk = [&ctx, args] { return CheckRange(ctx, "file number", args->file, 0, 32767); };
  auto recordOk = [&ctx, args] { return CheckRange(ctx, "record", args->record, 1, 32767); };

  auto* count = param->add_subcommand("count", "number of records (creates the file's defaults)");
  count->add_option("F", args->file, "file number")->required();
  count->callback([&ctx, args, fileOk] {
    if (!fileOk()) return;
    Begin(ctx);
    std::cout << ParamRecordCount(static_cast<int16_t>(args->file)) << '\n';
  });

  auto* get = param->add_subcommand("get", "one record, its 20 characters between double quotes");
  get->add_option("F", args->file, "file number")->required();
  get->add_option("R", args->record, "record number")->required();
  get->callback([&ctx, args, fileOk, recordOk] {
    if (!fileOk() || !recordOk()) return;
    Begin(ctx);
    std::cout << '"' << GetParamRecord(static_cast<int16_t>(args->file), static_cast<int16_t>(args->record))
              << "\"\n";
  });

  auto* set = param->add_subcommand("set", "write a record: the text from character 1, blank-padded");
  set->add_option("F", args->file, "file number")->required();
  set->add_option("R", args->record, "record number")->required();
  set->add_option("TEXT", args->text, "value (at most 20 characters)")->required();
  set->callback([&ctx, args, fileOk, recordOk] {
    if (!fileOk() || !recordOk()) return;
    std::string_view t = Trim(args->text);
    if (t.size() > static_cast<size_t>(kParamRecordLength)) {
      Refuse(ctx, "text of " + std::to_string(t.size()) + " characters does not fit a record of 20");
      return;
    }
    Begin(ctx);
    WriteParamText(static_cast<int16_t>(args->file), static_cast<int16_t>(args->record), t);
  });

  auto* dump = param->add_subcommand("dump", "every record of the file, one a line");
  dump->add_option("F", args->file, "file number")->required();
  dump->callback([&ctx, args, fileOk] {
    if (!fileOk()) return;
    Begin(ctx);
    const auto f = static_cast<int16_t>(args->file);
    const int16_t n = ParamRecordCount(f);
    for (int16_t r = 1; r <= n && r > 0; ++r)
      std::cout << r << " \"" << GetParamRecord(f, r) << "\"\n";
  });
}

// ---- settings ------------------------------------------------------------------

void AddSettings(CLI::App& app, Context& ctx) {
  auto* cmd = app.add_subcommand("settings", "run the settings loader and print every settings table");
  cmd->callback([&ctx] {
    Begin(ctx);
    LoadSettings();
    json j;
    j["AxisConfigCode"] = AxisConfigCode;
    j["AxisCount"] = AxisCount;
    j["BalanceTable"] = Numbers(BalanceTable);
    j["BalanceSign"] = Numbers(BalanceSign);
    j["BalanceFormat"] = json::array();
    for (const std::string& f : BalanceFormat) j["BalanceFormat"].push_back(f);
    j["BalanceMaxWeight"] = Numbers(BalanceMaxWeight);
    j["ValveTable"] = Numbers(ValveTable);
    j["DispenseOptions"] = Numbers(DispenseOptions);
    j["FullStrengthMode"] = FullStrengthMode;
    j["PlcSpecialCode"] = PlcSpecialCode;
    j["StirTable"] = Numbers(StirTable);
    j["BottleCalSeconds"] = Numbers(BottleCalSeconds);
    j["BottleCalAmount"] = Numbers(BottleCalAmount);
    j["SlotGroups"] = Numbers(SlotGroups);
    Print(j);
  });
}

// ---- solution, catalogue, strength -----------------------------------------------

json SolutionJson(int station, int bottle) {
  const SolutionRecordData& s = SolutionRecord;
  return json{
      {"station", station},
      {"bottle", bottle},
      {"cupCapacity", s.CupCapacity},
      {"stockPercent", Single(s.StockPercent)},
      {"prepPercent", Single(s.PrepPercent)},
      {"coldWaterPercent", s.ColdWaterPercent},
      {"actualConcentration", Single(s.ActualConcentration)},
      {"errorPercent", Single(s.ErrorPercent)},
      {"preparedAt", s.PreparedAt},
      {"reserved1", Hex(std::string_view(reinterpret_cast<const char*>(s.Reserved1.data()), s.Reserved1.size()))},
      {"transferRatio", Single(s.TransferRatio)},
      {"hotWaterPercent", Single(s.HotWaterPercent)},
      {"use300g", s.Use300g},
      {"manualAddition", s.ManualAddition},
      {"totalWeightText", s.TotalWeightText},
      {"reserved2", Hex(s.Reserved2)},
  };
}

// The entry in the buffer; record 0 when the search does not tell it.
json CatalogueJson(int record) {
  const CatalogueRecordData& c = CatalogueRecord;
  json slots = json::array();
  for (int k = 1; k <= kCatalogueSlots; ++k)
    slots.push_back({{"slot", k}, {"concentration", Single(c.Concentration(k))}, {"bottle", c.Bottle(k)}});
  json j;
  if (record > 0) j["record"] = record;
  j["dyeName"] = c.DyeName();
  j["slots"] = slots;
  j["shelfLife"] = c.ShelfLife();
  j["shownFlag"] = c.ShownFlag();
  j["unit"] = c.Unit();
  j["description"] = c.Description();
  return j;
}

struct StationArgs {
  long station = 0, number = 0;
  std::string text;
};

void AddStationFiles(CLI::App& app, Context& ctx) {
  auto args = std::make_shared<StationArgs>();
  auto stationOk = [&ctx, args] { return CheckRange(ctx, "station", args->station, 1, 4); };

  auto* solution = app.add_subcommand("solution", "solution records of a station");
  solution->require_subcommand(1);
  auto* sget = solution->add_subcommand("get", "the solution record of a bottle");
  sget->add_option("STATION", args->station, "station 1..4")->required();
  sget->add_option("BOTTLE", args->number, "bottle number")->required();
  sget->callback([&ctx, args, stationOk] {
    if (!stationOk() || !CheckRange(ctx, "bottle", args->number, 1, 32767)) return;
    Begin(ctx);
    StationNumber = static_cast<int16_t>(args->station);
    if (!AccessSolutionRecord(kSolutionGet, static_cast<int16_t>(args->number))) {
      Refuse(ctx, "the solution record file of station " + std::to_string(args->station) + " cannot be read");
      ctx.exitCode = 1;
      return;
    }
    Print(SolutionJson(static_cast<int>(args->station), static_cast<int>(args->number)));
  });

  auto* catalogue = app.add_subcommand("catalogue", "dye catalogues of the stations (read only)");
  catalogue->require_subcommand(1);
  auto run = [&ctx, args](int16_t mode) -> std::optional<std::pair<int16_t, float>> {
    Begin(ctx);
    StationNumber = static_cast<int16_t>(args->station);
    int16_t value = static_cast<int16_t>(args->number), status = 0;
    float concentration = 0;
    std::string text = args->text;
    AccessDyeCatalogue(mode, value, text, concentration, status);
    if (status != 0) {
      std::fprintf(stderr, "dyeprep: the dye catalogue of station %ld cannot be read (%s)\n", args->station,
                   CatalogueFileName(static_cast<int>(args->station)).value_or("").c_str());
      ctx.exitCode = 1;
      return std::nullopt;
    }
    return std::make_pair(value, concentration);
  };
  auto* cget = catalogue->add_subcommand("get", "one catalogue record");
  cget->add_option("STATION", args->station, "station 1..4")->required();
  cget->add_option("RECORD", args->number, "record number")->required();
  cget->callback([&ctx, args, stationOk, run] {
    if (!stationOk() || !CheckRange(ctx, "record", args->number, 1, 32767)) return;
    if (run(kCatalogueGet)) Print(CatalogueJson(static_cast<int>(args->number)));
  });
  auto* cname = catalogue->add_subcommand("find-name", "first record with that dye name (any case)");
  cname->add_option("STATION", args->station, "station 1..4")->required();
  cname->add_option("TEXT", args->text, "dye name")->required();
  cname->callback([&ctx, args, stationOk, run] {
    if (!stationOk()) return;
    if (Trim(args->text).size() > 12) {
      Refuse(ctx, "a dye name has at most 12 characters");
      return;
    }
    auto r = run(kCatalogueFindName);
    if (!r) return;
    json j = {{"record", r->first}};
    if (r->first > 0) j["entry"] = CatalogueJson(r->first);
    Print(j);
  });
  auto* cbottle = catalogue->add_subcommand("find-bottle", "the entry whose slots list the bottle");
  cbottle->add_option("STATION", args->station, "station 1..4")->required();
  cbottle->add_option("N", args->number, "bottle number")->required();
  cbottle->callback([&ctx, args, stationOk, run] {
    if (!stationOk() || !CheckRange(ctx, "bottle", args->number, 1, 32767)) return;
    args->text.clear();
    Begin(ctx);
    StationNumber = static_cast<int16_t>(args->station);
    int16_t value = static_cast<int16_t>(args->number), status = 0;
    float concentration = 0;
    std::string name;
    AccessDyeCatalogue(kCatalogueFindBottle, value, name, concentration, status);
    if (status != 0) {
      std::fprintf(stderr, "dyeprep: the dye catalogue of station %ld cannot be read\n", args->station);
      ctx.exitCode = 1;
      return;
    }
    json j = {{"bottle", args->number}, {"concentration", Single(concentration)}, {"dyeName", name}};
    if (!name.empty()) j["entry"] = CatalogueJson(0);
    Print(j);
  });

  auto* strength = app.add_subcommand("strength", "strength factors of undiluted stocks (D140.DAT)");
  strength->require_subcommand(1);
  auto* tget = strength->add_subcommand("get", "the strength record of a station's bottle");
  tget->add_option("STATION", args->station, "station 1..4")->required();
  tget->add_option("BOTTLE", args->number, "bottle number")->required();
  tget->callback([&ctx, args, stationOk] {
    if (!stationOk() || !CheckRange(ctx, "bottle", args->number, 1, 200)) return;
    Begin(ctx);
    const int16_t n = D140RecordNumber(static_cast<int>(args->station), static_cast<int>(args->number));
    AccessD140Record(kD140Get, n);
    Print(json{{"station", args->station},
               {"bottle", args->number},
               {"record", n},
               {"text", D140Record},
               {"strength", Val(D140Record.substr(0, 8))}});
  });
}

// ---- timelog -----------------------------------------------------------------------

void AddTimeLog(CLI::App& app, Context& ctx) {
  auto* log = app.add_subcommand("timelog", "time logs C:\\KORTEXE\\PLC\\TWTWnn.DAT");
  log->require_subcommand(1);
  auto number = std::make_shared<long>(0);
  auto* list = log->add_subcommand("list", "every record of a log");
  list->add_option("N", *number, "log number")->required();
  list->callback([&ctx, number] {
    if (!CheckRange(ctx, "log number", *number, 0, 32767)) return;
    Begin(ctx);
    const auto n = static_cast<int16_t>(*number);
    const int16_t count = TimeLogCount(n);
    json records = json::array();
    for (int16_t r = 1; r <= count && r > 0; ++r) {
      AccessTimeLog(kLogGet, r, n);
      records.push_back({{"record", r}, {"text", TimeLogRecord}, {"stamp", TimeLogRecord.substr(0, 12)}});
    }
    Print(json{{"log", n}, {"file", TimeLogFileName(n)}, {"count", count}, {"records", records}});
  });
}

}  // namespace

void AddStoreCommands(CLI::App& app, Context& ctx) {
  AddParam(app, ctx);
  AddSettings(app, ctx);
  AddStationFiles(app, ctx);
  AddTimeLog(app, ctx);
  auto* demo = app.add_subcommand("demo-install", "fill a fresh root with the demonstration data");
  demo->callback([&ctx] {
    Begin(ctx);
    CreateDemoInstallation();
    store::WriteDemoCaptionFiles();
  });
}

}  // namespace dp::cli
