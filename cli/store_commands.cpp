// Service commands on the stored data: parameter records, the loaded
// settings, solution records, dye catalogues, strength factors and time logs,
// and the demonstration installation. Reads print JSON (or the record between
// double quotes) and only read: a file or record that is not there is said so
// (exit code 1), and nothing is created. A bad argument is refused (exit code
// 2) before any file is touched.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "cli/stored_reads.h"
#include "core/format.h"
#include "core/paths.h"
#include "core/val.h"
#include "store/captions.h"
#include "store/data_files.h"
#include "store/data_folders.h"
#include "store/demo_captions.h"
#include "store/demo_install.h"
#include "store/param_record.h"

namespace dp::cli {

namespace {

using json = nlohmann::ordered_json;

// A single as the shortest decimal that reads back to it (NaN and infinity
// have no JSON form and show as null).
json Single(float x) {
  if (!std::isfinite(x)) return nullptr;
  // Going through the shortest text avoids the digits that widening adds: 0.1 held as a single
  // would print as 0.10000000149011612 if it were converted to double directly, and here prints as
  // 0.1.
  return Val(ShortestText(x));
}

std::string Hex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (char c : bytes) {
    // Plain char may be signed, and a byte from 0x80 up would then shift to a negative index. As
    // unsigned, 0xA5 gives digits[10] and digits[5], which is "a5".
    auto u = static_cast<unsigned char>(c);
    s += digits[u >> 4];
    s += digits[u & 15];
  }
  return s;
}

// Strips spaces only, so tabs stay, and an all-blank text becomes empty. The result is a view into
// the caller's text and must not outlive it.
std::string_view Trim(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

// Stored texts that are not UTF-8 show their bad bytes as U+FFFD.
void Print(const json& j) {
  // The replace handler matters: by default dump throws on a string that is not valid UTF-8, and
  // one bad stored byte would lose the whole output.
  std::cout << j.dump(2, ' ', false, json::error_handler_t::replace) << '\n';
}

// Both bounds are allowed. The test is made on the long as typed, before the callers narrow it to
// 16 bits; 70000 would otherwise turn into 4464 and address a different record. On false the
// refusal has been reported and the caller just returns.
bool CheckRange(Context& ctx, const char* what, long value, long lo, long hi) {
  if (value >= lo && value <= hi) return true;
  return Refuse(ctx, std::string(what) + " " + std::to_string(value) + " is outside " +
                         std::to_string(lo) + ".." + std::to_string(hi));
}

// Installs the roots and makes sure the data folders exist (for writes).
void Begin(const Context& ctx) {
  // The roots come first, because the folders are created beneath them.
  ctx.ApplyRoots();
  CreateDataFolders();
}

// ---- param -------------------------------------------------------------------

struct ParamArgs {
  // The starting values lie outside the ranges checked below (0..32767 for a file, 1..32767 for a
  // record), so a value that was not filled in is refused. One instance serves all the param
  // subcommands.
  long file = -1, record = 0;
  std::string text;
};

// The parameter file as it stands; an absent one is said so, with the
// records the program would create it with.
std::optional<StoredFile> FindParamFile(Context& ctx, int16_t number) {
  // Only a file with a known default count gets the extra words: 1 gives "1 blank record", 5 gives
  // "5 blank records", and 0 leaves the plain message.
  const int defaults = DefaultParamRecordCount(number);
  return FindStoredFile(ctx, ParamFileName(number),
                        defaults > 0 ? "; the program creates it with " + std::to_string(defaults) +
                                           (defaults == 1 ? " blank record" : " blank records") +
                                           " on first use"
                                     : "");
}

// The record text in the installation's code page, or nullopt (refused) when
// the code page cannot hold it or it does not fit a record.
std::optional<std::string> RecordBytes(Context& ctx, std::string_view text) {
  // Trimmed before measuring, since records are blank-padded anyway and blanks at the ends should
  // not count towards the limit.
  const std::string wanted(Trim(text));
  std::string bytes = EncodeCaptionText(wanted);
  // The round trip is the test: a character the code page lacks does not come back the same, so
  // the text is refused instead of being stored altered.
  if (DecodeCaptionText(bytes) != wanted) {
    Refuse(ctx, "\"" + wanted + "\" has characters that code page " + CaptionCodePage() +
                    " cannot hold");
    return std::nullopt;
  }
  // Measured after encoding, because the record's length is in bytes of the code page. An accented
  // letter that takes two bytes in the typed UTF-8 may take one here.
  if (bytes.size() > static_cast<size_t>(kParamRecordLength)) {
    Refuse(ctx, "text of " + std::to_string(bytes.size()) + " characters in code page " +
                    CaptionCodePage() + " does not fit a record of 20");
    return std::nullopt;
  }
  return bytes;
}

void AddParam(CLI::App& app, Context& ctx) {
  auto* param = app.add_subcommand("param", "parameter record files C:\\KORTEXE\\QXDAT\\QXnn.DAT");
  param->require_subcommand(1);
  auto args = std::make_shared<ParamArgs>();
  // The upper limit is the largest int16_t, so the casts in the callbacks below lose nothing once
  // this check and the next have passed.
  auto fileOk = [&ctx, args] { return CheckRange(ctx, "file number", args->file, 0, 32767); };
  auto recordOk = [&ctx, args] { return CheckRange(ctx, "record", args->record, 1, 32767); };

  auto* count = param->add_subcommand("count", "number of records the file holds");
  count->add_option("F", args->file, "file number")->required();
  count->callback([&ctx, args, fileOk] {
    if (!fileOk()) return;
    Reading reading;
    if (!reading.Begin(ctx) || !FindParamFile(ctx, static_cast<int16_t>(args->file))) return;
    std::cout << ParamRecordCount(static_cast<int16_t>(args->file)) << '\n';
  });

  auto* get = param->add_subcommand("get", "one record, its 20 characters between double quotes");
  get->add_option("F", args->file, "file number")->required();
  get->add_option("R", args->record, "record number")->required();
  get->callback([&ctx, args, fileOk, recordOk] {
    if (!fileOk() || !recordOk()) return;
    Reading reading;
    if (!reading.Begin(ctx)) return;
    const auto f = static_cast<int16_t>(args->file);
    auto file = FindParamFile(ctx, f);
    // The record is looked for in the file before it is read, so that one which is not there is
    // reported and not shown as if it held something.
    if (!file || !HasRecord(ctx, *file, kParamRecordLength, args->record, "record")) return;
    std::cout << '"' << ShownText(GetParamRecord(f, static_cast<int16_t>(args->record))) << "\"\n";
  });

  auto* set = param->add_subcommand(
      "set",
      "write a record: the text from character 1, blank-padded (20 characters of the code page)");
  set->add_option("F", args->file, "file number")->required();
  set->add_option("R", args->record, "record number")->required();
  set->add_option("TEXT", args->text, "value (at most 20 characters of the code page)")->required();
  set->callback([&ctx, args, fileOk, recordOk] {
    if (!fileOk() || !recordOk()) return;
    // The text is checked before Begin, which creates folders: a refused value leaves the
    // installation untouched.
    auto bytes = RecordBytes(ctx, args->text);
    if (!bytes) return;
    Begin(ctx);
    const auto f = static_cast<int16_t>(args->file);
    const auto r = static_cast<int16_t>(args->record);
    WriteParamText(f, r, *bytes);
    // ParamRecord is a buffer shared with the read below, which may overwrite it, so the written
    // text is copied out first. Reading the record back and comparing the two is how a failed
    // write is noticed.
    const std::string written = ParamRecord;
    if (GetParamRecord(f, r) != written)
      Fail(ctx,
           "record " + std::to_string(r) + " of " + ParamFileName(f) + " could not be written");
  });

  auto* dump = param->add_subcommand("dump", "every record of the file, one a line");
  dump->add_option("F", args->file, "file number")->required();
  dump->callback([&ctx, args, fileOk] {
    if (!fileOk()) return;
    Reading reading;
    if (!reading.Begin(ctx)) return;
    const auto f = static_cast<int16_t>(args->file);
    auto file = FindParamFile(ctx, f);
    if (!file) return;
    const int16_t n = ParamRecordCount(f);
    // The r > 0 test ends the loop for a file of 32767 records: the next ++r wraps to -32768,
    // which is still <= n, and the loop would start over with negative numbers.
    for (int16_t r = 1; r <= n && r > 0; ++r) {
      if (!HasRecord(ctx, *file, kParamRecordLength, r, "record")) return;
      std::cout << r << " \"" << ShownText(GetParamRecord(f, r)) << "\"\n";
    }
  });
}

// ---- solution, catalogue, strength -----------------------------------------------

json SolutionJson(int station, int bottle) {
  // Reads the shared SolutionRecord buffer, so it is only meaningful right after
  // AccessSolutionRecord has succeeded. The station and bottle are passed in to label the output.
  // The two reserved fields are shown as hex so that their bytes come through unchanged.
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
      {"reserved1", Hex(std::string_view(reinterpret_cast<const char*>(s.Reserved1.data()),
                                         s.Reserved1.size()))},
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
  // Works on the shared CatalogueRecord buffer, which must still hold the entry that the last
  // catalogue access left there. Slots are numbered from 1.
  const CatalogueRecordData& c = CatalogueRecord;
  json slots = json::array();
  for (int k = 1; k <= kCatalogueSlots; ++k)
    slots.push_back(
        {{"slot", k}, {"concentration", Single(c.Concentration(k))}, {"bottle", c.Bottle(k)}});
  json j;
  // Left out altogether for 0, so that the output never shows a record number that is not known.
  if (record > 0) j["record"] = record;
  j["dyeName"] = ShownText(c.DyeName());
  j["slots"] = slots;
  j["shelfLife"] = c.ShelfLife();
  j["shownFlag"] = c.ShownFlag();
  j["unit"] = ShownText(c.Unit());
  j["description"] = ShownText(c.Description());
  return j;
}

// Shared by the solution, catalogue and strength commands: number is a bottle in some and a record
// in others, and text is the dye name to search for. The zeros fail the range checks.
struct StationArgs {
  long station = 0, number = 0;
  std::string text;
};

// What a catalogue search found.
struct CatalogueFind {
  int16_t value = 0;  // the record found (find-name)
  float concentration = 0;
  std::string name;  // the dye name found (find-bottle)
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
    Reading reading;
    if (!reading.Begin(ctx)) return;
    // The file name is dereferenced without a test, which relies on stationOk having limited the
    // station to 1..4 just before. The catalogue access below rests on the same check.
    auto file = FindStoredFile(ctx, *SolutionFileName(static_cast<int>(args->station)));
    if (!file || !HasRecord(ctx, *file, kSolutionRecordLength, args->number, "bottle")) return;
    // AccessSolutionRecord is given only the mode and the bottle; the station reaches it through
    // this global, which therefore has to be set before the call.
    StationNumber = static_cast<int16_t>(args->station);
    if (!AccessSolutionRecord(kSolutionGet, static_cast<int16_t>(args->number))) {
      Fail(ctx, "the solution record file of station " + std::to_string(args->station) +
                    " cannot be read");
      return;
    }
    Print(SolutionJson(static_cast<int>(args->station), static_cast<int>(args->number)));
  });

  auto* catalogue = app.add_subcommand("catalogue", "dye catalogues of the stations (read only)");
  catalogue->require_subcommand(1);
  // One access to the station's catalogue (record `number` for a get, the
  // name `text` or the bottle `number` for a search).
  auto run = [&ctx, args](int16_t mode, bool record) -> std::optional<CatalogueFind> {
    // The callers check station and number before coming here. On success the entry is left in
    // CatalogueRecord for CatalogueJson to print, and on nullopt there is nothing to print.
    Reading reading;
    if (!reading.Begin(ctx)) return std::nullopt;
    auto file = FindStoredFile(ctx, *CatalogueFileName(static_cast<int>(args->station)));
    // Only a get checks that the record exists. In a search, number is a bottle or is not used,
    // and comparing it with the file's length would refuse valid searches.
    if (!file || (record && !HasRecord(ctx, *file, kCatalogueRecordLength, args->number, "record")))
      return std::nullopt;
    StationNumber = static_cast<int16_t>(args->station);
    CatalogueFind found;
    // value and name carry the search key into the call and the result out of it, so they must be
    // filled beforehand and are replaced by what is found.
    found.value = static_cast<int16_t>(args->number);
    found.name = args->text;
    int16_t status = 0;
    AccessDyeCatalogue(mode, found.value, found.name, found.concentration, status);
    // A nonzero status means that the file could not be read. A search that finds nothing is left
    // to the callers, which look for a record above 0 or a name that is not empty.
    if (status != 0) {
      Fail(ctx, "the dye catalogue of station " + std::to_string(args->station) +
                    " cannot be read (" + file->name + ")");
      return std::nullopt;
    }
    return found;
  };
  auto* cget = catalogue->add_subcommand("get", "one catalogue record");
  cget->add_option("STATION", args->station, "station 1..4")->required();
  cget->add_option("RECORD", args->number, "record number")->required();
  cget->callback([&ctx, args, stationOk, run] {
    if (!stationOk() || !CheckRange(ctx, "record", args->number, 1, 32767)) return;
    if (run(kCatalogueGet, true)) Print(CatalogueJson(static_cast<int>(args->number)));
  });
  auto* cname =
      catalogue->add_subcommand("find-name", "first record with that dye name (any case)");
  cname->add_option("STATION", args->station, "station 1..4")->required();
  cname->add_option("TEXT", args->text, "dye name")->required();
  cname->callback([&ctx, args, stationOk, run] {
    if (!stationOk()) return;
    // Trimming applies to this length check only: blanks at the ends do not count towards the 12,
    // but the search receives the text as it was typed.
    if (Trim(args->text).size() > 12) {
      Refuse(ctx, "a dye name has at most 12 characters");
      return;
    }
    auto r = run(kCatalogueFindName, false);
    if (!r) return;
    json j = {{"record", r->value}};
    // Without a match the output is the record number alone; the buffer is not printed, as it need
    // not hold a matching entry.
    if (r->value > 0) j["entry"] = CatalogueJson(r->value);
    Print(j);
  });
  auto* cbottle = catalogue->add_subcommand("find-bottle", "the entry whose slots list the bottle");
  cbottle->add_option("STATION", args->station, "station 1..4")->required();
  cbottle->add_option("N", args->number, "bottle number")->required();
  cbottle->callback([&ctx, args, stationOk, run] {
    if (!stationOk() || !CheckRange(ctx, "bottle", args->number, 1, 32767)) return;
    // The search's name starts out as this text, and a name that is not empty is taken below as a
    // match. Anything left in it could pass for a dye that was found.
    args->text.clear();
    auto r = run(kCatalogueFindBottle, false);
    if (!r) return;
    json j = {{"bottle", args->number},
              {"concentration", Single(r->concentration)},
              {"dyeName", ShownText(r->name)}};
    // This search returns a name and a concentration but no record number, hence the 0, which
    // keeps "record" out of the entry.
    if (!r->name.empty()) j["entry"] = CatalogueJson(0);
    Print(j);
  });

  auto* strength =
      app.add_subcommand("strength", "strength factors of undiluted stocks (D140.DAT)");
  strength->require_subcommand(1);
  auto* tget = strength->add_subcommand("get", "the strength record of a station's bottle");
  tget->add_option("STATION", args->station, "station 1..4")->required();
  tget->add_option("BOTTLE", args->number, "bottle number")->required();
  tget->callback([&ctx, args, stationOk] {
    if (!stationOk() || !CheckRange(ctx, "bottle", args->number, 1, 200)) return;
    Reading reading;
    if (!reading.Begin(ctx)) return;
    // All stations share one strength file, so station and bottle are first turned into a single
    // record number. That number, not the bottle, is what is checked against the file and printed
    // as "record".
    const int16_t n =
        D140RecordNumber(static_cast<int>(args->station), static_cast<int>(args->number));
    auto file = FindStoredFile(ctx, kD140FileName,
                               "; the program creates it with 1000 blank records on first use");
    if (!file || !HasRecord(ctx, *file, kD140RecordLength, n, "record")) return;
    AccessD140Record(kD140Get, n);
    // The strength is the number read from the first eight characters of the record; the whole
    // text is printed beside it.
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
  auto* list =
      log->add_subcommand("list", "every record of a log (a log without records has no file)");
  list->add_option("N", *number, "log number")->required();
  list->callback([&ctx, number] {
    if (!CheckRange(ctx, "log number", *number, 0, 32767)) return;
    Reading reading;
    if (!reading.Begin(ctx)) return;
    const auto n = static_cast<int16_t>(*number);
    // A missing file is not an error here, unlike in the other reads: the note goes to standard
    // error, and standard output still gets a complete JSON object.
    auto host = MapPath(TimeLogFileName(n));
    std::error_code ec;
    if (!host || !std::filesystem::exists(*host, ec))
      std::fprintf(stderr, "dyeprep: note: %s does not exist: the log has no records\n",
                   TimeLogFileName(n).c_str());
    const int16_t count = TimeLogCount(n);
    // Created as an array, because a default json value is null and a log without records would
    // then print null instead of [].
    json records = json::array();
    // The same guard as in param dump: at 32767 records the counter wraps to a negative value, and
    // r > 0 stops it.
    for (int16_t r = 1; r <= count && r > 0; ++r) {
      // Each access refills the shared TimeLogRecord, so its text is copied into the array before
      // the next one.
      AccessTimeLog(kLogGet, r, n);
      records.push_back(
          {{"record", r}, {"text", TimeLogRecord}, {"stamp", TimeLogRecord.substr(0, 12)}});
    }
    Print(json{{"log", n}, {"file", TimeLogFileName(n)}, {"count", count}, {"records", records}});
  });
}

// What demo-install did, file by file: a file that was there is kept as it
// was, so a second run says it changed nothing.
void TellDemoInstallation(const std::vector<InstalledFile>& files) {
  // With 3 files of which 1 was already there, this counts 2: the heading says "2 of 3 files
  // written", and the closing remark about kept files appears because 2 is less than 3.
  int written = 0;
  for (const InstalledFile& f : files) written += f.written ? 1 : 0;
  const std::string root = Roots().drive.string();
  std::printf("demonstration installation in %s (drive C:): %d of %zu files written\n",
              root.c_str(), written, files.size());
  for (const InstalledFile& f : files)
    std::printf("  %-8s %s\n", f.written ? "written" : "kept", f.name.c_str());
  if (written < static_cast<int>(files.size()))
    std::printf("files that were there are kept as they were\n");
  std::printf("try it: dyeprep --root %s --simulate\n", root.c_str());
}

}  // namespace

void AddStoreCommands(CLI::App& app, Context& ctx) {
  AddParam(app, ctx);
  AddSettingsCommand(app, ctx);
  AddStationFiles(app, ctx);
  AddTimeLog(app, ctx);
  auto* demo = app.add_subcommand("demo-install", "fill a fresh root with the demonstration data");
  demo->callback([&ctx] {
    // Unlike the reads, this command writes, so the roots are installed and the folders made
    // before any file is created in them.
    Begin(ctx);
    std::vector<InstalledFile> files = CreateDemoInstallation();
    // The caption files are appended to the same list, so the report and its totals cover both
    // groups.
    for (InstalledFile& f : store::WriteDemoCaptionFiles()) files.push_back(std::move(f));
    TellDemoInstallation(files);
  });
}

}  // namespace dp::cli
