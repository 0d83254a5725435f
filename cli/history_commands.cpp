// Service commands on the station's batch history and copy receipts
// (C:\KORTEXE\DATA\BATCHES.SQLITE): the batches as a table or JSON, one
// batch in full, the batches as CSV for a spreadsheet, the weight curve of a
// batch as a PNG, and the receipts of the station copies. Reading never
// creates the database.
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "cli/history_demo.h"
#include "core/format.h"
#include "plc/valve_learning.h"
#include "store/batch_history.h"
#include "store/record_file.h"
#include "store/station_history.h"
#ifdef DYEPREP_HAVE_GUI
#include "gui/batch_plot.h"
#endif

namespace dp::cli {

namespace {

using json = nlohmann::ordered_json;
using store::BatchEnd;
using store::BatchRecord;
using store::BatchSample;
using store::CopyReceipt;

// Only reports and sets the exit code; it does not stop the command, so a caller has to return
// after it. In this code 2 marks a request refused as it was given (a bad argument, a plot without
// the front-end) and 1 a failure or something not found. The text goes to stderr, which keeps JSON
// on stdout parseable.
void Complain(Context& ctx, int code, const std::string& message) {
  std::fprintf(stderr, "dyeprep: %s\n", message.c_str());
  ctx.exitCode = code;
}

// A single as the shortest decimal that reads back to it; a missing value
// (NaN) as null.
json Single(float x) {
  // Infinities become null as well, since JSON has no notation for either.
  if (!std::isfinite(x)) return nullptr;
  // The detour through text keeps the output short: 0.1f widened directly to double would print as
  // 0.10000000149011612, while its shortest text "0.1" parses to the double that prints as 0.1.
  return std::stod(ShortestText(x));
}

// A single with fixed decimals for the tables; "-" when missing.
std::string Fixed(float x, int decimals) {
  if (!std::isfinite(x)) return "-";
  // The longest single has 39 digits before the point, so with a sign and the at most 4 decimals
  // used here the text fits.
  char b[64];
  std::snprintf(b, sizeof b, "%.*f", decimals, static_cast<double>(x));
  return b;
}

// At most n bytes of a text, never cutting a UTF-8 character in two.
std::string Cut(const std::string& s, size_t n) {
  // Past this test s[n] exists, so the loop below may look at the first byte that would be
  // dropped.
  if (s.size() <= n) return s;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  // s[n] now starts a character, or n is 0. For "abé" (61 62 C3 A9) and n = 3, s[3] is the
  // continuation byte A9, so n drops to 2 and the result is "ab".
  return s.substr(0, n);
}

// Gives an empty text for a missing value, where Fixed gives "-"; in the CSV that leaves the cell
// blank rather than putting text in a number column.
std::string Shortest(float x) { return std::isfinite(x) ? ShortestText(x) : ""; }

// "completed", "cancelled in state 20", "running".
std::string HowEnded(const BatchRecord& b) {
  if (b.end == BatchEnd::Running) return "running";
  std::string s(store::BatchEndText(b.end));
  // An end state of 0 or less counts as not known and is left out. The other ends give their text
  // alone, whatever state is stored.
  if ((b.end == BatchEnd::Cancelled || b.end == BatchEnd::Interrupted) && b.endState > 0)
    s += " in state " + std::to_string(b.endState);
  return s;
}

// Shared by list and show, so both print a batch with the same keys in the order they are assigned
// here. A missing value keeps its key and becomes null; a reader can rely on the key being there.
json BatchJson(const BatchRecord& b) {
  auto water = [](const store::WaterByMethod& w) {
    return json{{"grams", Single(w.grams)}, {"seconds", Single(w.seconds)}};
  };
  json j;
  j["id"] = b.id;
  j["startedAt"] = b.startedAt;
  // Both arms are wrapped in json because a conditional needs one common type; nullptr and a
  // string have none that would do.
  j["endedAt"] = b.endedAt.empty() ? json(nullptr) : json(b.endedAt);
  j["station"] = b.station;
  j["bottle"] = b.bottle;
  j["code"] = b.code;
  j["capacity"] = Single(b.capacity);
  j["stockPercent"] = Single(b.stockPercent);
  j["prepPercent"] = Single(b.prepPercent);
  j["coldPercent"] = Single(b.coldPercent);
  j["hotPercent"] = Single(b.hotPercent);
  j["strengthFactor"] = Single(b.strengthFactor);
  j["target3k"] = Single(b.target3k);
  j["target300"] = Single(b.target300);
  j["stockPoured"] = Single(b.stockPoured);
  j["bottomWater"] = Single(b.bottomWater);
  j["manualAddition"] = Single(b.manualAddition);
  j["timedWater"] = water(b.timedWater);
  j["openEndedWater"] = water(b.openEndedWater);
  j["bulkJob"] = water(b.bulkJob);
  j["fineJob"] = water(b.fineJob);
  j["made"] = Single(b.made);
  j["concentration"] = Single(b.concentration);
  j["errorPercent"] = Single(b.errorPercent);
  j["resultMarker"] = Single(b.resultMarker);
  j["stage"] = b.stage;
  // Batch numbers start at 1, so 0 or less means that no stage 1 batch is linked.
  j["stage1Batch"] = b.stage1Batch > 0 ? json(b.stage1Batch) : json(nullptr);
  j["ended"] =
      b.end == BatchEnd::Running ? json(nullptr) : json(std::string(store::BatchEndText(b.end)));
  // Null only while the batch runs. Otherwise the stored number is given for whatever end, even 0,
  // unlike HowEnded, which shows it for two ends and only above 0.
  j["endState"] = b.end == BatchEnd::Running ? json(nullptr) : json(b.endState);
  return j;
}

json ReceiptJson(const CopyReceipt& r) {
  // A braced list of pairs that each begin with a string is taken by the json library as an
  // object, not as an array. The error key is present even when its text is empty.
  return json{{"id", r.id},
              {"at", r.at},
              {"source", r.source},
              {"target", r.target},
              {"bytes", r.bytes},
              {"sha256", r.sha256},
              {"result", r.ok ? "ok" : "failed"},
              {"error", r.error}};
}

// The history for reading. Null when there is none (absent set; nothing is
// created) or when it cannot be read (said, exit code 1).
std::unique_ptr<store::BatchHistory> OpenHistory(Context& ctx, bool& absent) {
  // Must come before the open, because the roots decide which folder stands for drive C:.
  ctx.InstallRoots();  // reading creates nothing
  auto r = store::OpenStationHistoryForReading();
  absent = r.absent;
  // Absence is passed over in silence here, since the callers differ: list treats it as an empty
  // result, NeedHistory as an error.
  if (!r.absent && !r.history) Complain(ctx, 1, "the batch history cannot be read: " + r.error);
  // The move is spelled out because a member of a local object is not moved implicitly on return,
  // and a unique_ptr cannot be copied.
  return std::move(r.history);
}

// As above for the commands that need a history: none is an error.
std::unique_ptr<store::BatchHistory> NeedHistory(Context& ctx) {
  bool absent = false;
  auto h = OpenHistory(ctx, absent);
  if (absent) Complain(ctx, 1, "no batch history");
  // Null for an absent and for an unreadable history alike. In both cases the message is out and
  // the exit code is 1, so callers just return.
  return h;
}

// Turns a store status into a yes or no and reports the failure on the way, so a caller can write
// "if (!Check(...)) return;".
bool Check(Context& ctx, const store::HistoryStatus& s) {
  if (s.ok()) return true;
  Complain(ctx, 1, s.error);
  return false;
}

// ---- list -----------------------------------------------------------------------

struct ListArgs {
  // Used by list and by export, each with an instance of its own. The two flags are bound by list
  // alone and csv by export alone; the rest is common to both.
  bool json = false;
  bool all = false;  // also the runs cancelled before their vessel
  // Optional, so that an option not given (no filter) differs from a number such as 0, which is
  // refused as out of range.
  std::optional<int> bottle, station;
  std::string since;
  std::string csv;
};

// Runs before the history is opened, so a bad argument gives exit code 2 even on a station without
// a database. The filter is filled only after the tests have passed.
bool FilterOk(Context& ctx, const ListArgs& a, store::BatchFilter& f) {
  if (a.station && (*a.station < 1 || *a.station > 4)) {
    Complain(ctx, 2, "station " + std::to_string(*a.station) + " is outside 1..4");
    return false;
  }
  if (a.bottle && (*a.bottle < 1 || *a.bottle > 360)) {
    Complain(ctx, 2, "bottle " + std::to_string(*a.bottle) + " is outside 1..360");
    return false;
  }
  // The normalised date serves only as a test here; the filter below receives the text as typed.
  // An empty text means no date limit and skips the test.
  if (!a.since.empty() && !store::NormaliseHistoryDate(a.since)) {
    Complain(ctx, 2, "\"" + a.since + "\" is not a date (YYYY-MM-DD or YYYY-MM-DD HH:MM:SS)");
    return false;
  }
  f.station = a.station;
  f.bottle = a.bottle;
  f.since = a.since;
  return true;
}

void PrintTable(const std::vector<BatchRecord>& rows) {
  // The widths here have to match those of the row format below, or the headings drift off their
  // columns.
  std::printf("%5s  %-19s  %2s  %6s  %-14s  %5s  %9s  %8s  %8s  %s\n", "N", "started", "st",
              "bottle", "code", "stage", "made g", "conc %", "error %", "ended");
  for (const BatchRecord& b : rows) {
    // The code is cut to 14 bytes first because a width in printf pads a short text but does not
    // shorten a long one, which would push the later columns to the right.
    std::printf("%5lld  %-19s  %2d  %6d  %-14s  %5d  %9s  %8s  %8s  %s\n",
                static_cast<long long>(b.id), b.startedAt.c_str(), b.station, b.bottle,
                Cut(b.code, 14).c_str(), b.stage, Fixed(b.made, 2).c_str(),
                Fixed(b.concentration, 4).c_str(), Fixed(b.errorPercent, 3).c_str(),
                HowEnded(b).c_str());
  }
}

void AddList(CLI::App& history, Context& ctx) {
  // Held by a shared pointer because the parser stores references to these fields and fills them
  // after this function has returned. The callback's copy of the pointer keeps them alive until
  // then.
  auto args = std::make_shared<ListArgs>();
  auto* list = history.add_subcommand("list", "the batches as a table (or JSON)");
  list->add_flag("--json", args->json, "print JSON");
  list->add_option("--bottle", args->bottle, "only this bottle")->type_name("B");
  list->add_option("--station", args->station, "only this station")->type_name("S");
  list->add_option("--since", args->since, "only batches started on this date or later")
      ->type_name("DATE");
  list->add_flag("--all", args->all, "also the runs cancelled before their vessel was put down");
  list->callback([&ctx, args] {
    store::BatchFilter f;
    if (!FilterOk(ctx, *args, f)) return;
    bool absent = false;
    auto h = OpenHistory(ctx, absent);
    // The exit code is left alone, so this ends as a success. With --json the remark goes to
    // stderr and stdout carries nothing but the empty list.
    if (absent) {
      // Nothing to list is no failure; JSON readers get an empty list.
      if (args->json) std::cout << "[]\n";
      (args->json ? std::cerr : std::cout) << "no batch history\n";
      return;
    }
    // Null without absent means the history could not be read, and OpenHistory has already said
    // so.
    if (!h) return;
    std::vector<BatchRecord> rows;
    if (!Check(ctx, h->Batches(f, rows))) return;
    // A run cancelled before its vessel made nothing: listed only when asked.
    if (!args->all)
      std::erase_if(rows,
                    [](const BatchRecord& b) { return b.end == BatchEnd::CancelledBeforeVessel; });
    if (args->json) {
      // Started as an explicit array: a default json value is null, and an empty result would
      // print "null" instead of "[]".
      json out = json::array();
      for (const auto& b : rows) out.push_back(BatchJson(b));
      // The false leaves UTF-8 text unescaped. The replace handler puts a substitute character
      // where a stored text holds invalid UTF-8; the default handler would throw and end the
      // command without output.
      std::cout << out.dump(2, ' ', false, json::error_handler_t::replace) << '\n';
      return;
    }
    if (rows.empty())
      std::cout << "no batches\n";
    else
      PrintTable(rows);
  });
}

// ---- show -------------------------------------------------------------------------

struct ShowArgs {
  // Shared by show and plot; png is bound by plot alone.
  long long id = 0;
  bool json = false;
  std::string png;
};

// The batch and its curve; false (exit code set) when it is not there.
bool LoadBatch(Context& ctx, long long id, BatchRecord& b, std::vector<BatchSample>& curve,
               std::vector<store::ValveShotRow>* shots = nullptr) {
  // Tested before the history is opened, so an impossible number is reported as a bad argument
  // whether or not a database exists.
  if (id < 1) {
    Complain(ctx, 2, "a batch number is 1 or more");
    return false;
  }
  auto h = NeedHistory(ctx);
  if (!h) return false;
  // Kept apart from the status: a query can succeed and still find no such batch, which needs a
  // message of its own.
  bool found = false;
  if (!Check(ctx, h->Batch(id, b, found))) return false;
  if (!found) {
    Complain(ctx, 1, "there is no batch " + std::to_string(id) + " in the batch history");
    return false;
  }
  // An empty curve passes as success; PrintBatch shows it as "none".
  if (!Check(ctx, h->Samples(id, curve))) return false;
  // Shots are read only for callers that hand over a vector.
  if (!shots) return true;
  store::ShotFilter f;
  f.batchId = id;
  return Check(ctx, h->Shots(f, *shots));
}

// Seconds from the batch's start to when the shot was weighed (both stored
// to the second).
float ShotSecondsIntoBatch(const BatchRecord& b, const store::ValveShotRow& r) {
  // Both times go through the same conversion, so their common origin cancels out: a shot at
  // 10:00:30 in a batch started at 10:00:00 gives 30.
  return static_cast<float>(plc::ShotTime(r.at) - plc::ShotTime(b.startedAt));
}

// "at" is the stored time and "t" the one derived from the batch's start, while "seconds" is the
// shot's own value and not a position in the batch.
json ShotJson(const BatchRecord& b, const store::ValveShotRow& r) {
  return json{{"at", r.at},
              {"t", Single(ShotSecondsIntoBatch(b, r))},
              {"valve", r.valve},
              {"kind", r.kind},
              {"seconds", Single(r.seconds)},
              {"grams", Single(r.grams)},
              {"settled", r.settled},
              {"disturbed", r.disturbed}};
}

void PrintBatch(const BatchRecord& b, const std::vector<BatchSample>& curve) {
  auto line = [](const char* name, const std::string& value) {
    std::printf("%-22s %s\n", name, value.c_str());
  };
  auto water = [](const store::WaterByMethod& w) {
    return Fixed(w.grams, 2) + " g in " + Fixed(w.seconds, 1) + " s";
  };
  std::printf("batch %lld\n", static_cast<long long>(b.id));
  line("started", b.startedAt);
  // A batch still running reads "- (running)".
  line("ended", (b.endedAt.empty() ? std::string("-") : b.endedAt) + " (" + HowEnded(b) + ")");
  line("station", std::to_string(b.station));
  line("bottle", std::to_string(b.bottle));
  line("code", b.code);
  line("stage",
       std::to_string(b.stage) +
           (b.stage1Batch > 0 ? " (stage 1 is batch " + std::to_string(b.stage1Batch) + ")" : ""));
  // Settings are printed in their shortest form and stay blank when missing; the weighed and
  // computed amounts further down use fixed decimals and show "-".
  line("capacity g", Shortest(b.capacity));
  line("stock %", Shortest(b.stockPercent));
  line("preparation %", Shortest(b.prepPercent));
  line("cold water %", Shortest(b.coldPercent));
  line("hot water %", Shortest(b.hotPercent));
  line("strength factor", Shortest(b.strengthFactor));
  line("3 kg target g", Fixed(b.target3k, 2));
  line("300 g target g", Fixed(b.target300, 2));
  line("stock poured g", Fixed(b.stockPoured, 2));
  line("bottom water g", Fixed(b.bottomWater, 2));
  line("manual addition g", Fixed(b.manualAddition, 2));
  line("water by time", water(b.timedWater));
  line("water open-ended", water(b.openEndedWater));
  line("water bulk job", water(b.bulkJob));
  line("water fine job", water(b.fineJob));
  line("made g", Fixed(b.made, 2));
  line("concentration %", Fixed(b.concentration, 4));
  line("error %", Fixed(b.errorPercent, 3));
  // Only 1 and 3 are put into words; another value is printed as the bare number. A missing marker
  // (NaN) equals neither and leaves the line blank.
  const std::string marker = b.resultMarker == 1   ? " (in tolerance)"
                             : b.resultMarker == 3 ? " (out of tolerance)"
                                                   : "";
  line("result marker", Shortest(b.resultMarker) + marker);
  // back() is reached only for a curve with points. The span shown is the time of the last point,
  // so it relies on the samples coming in time order.
  line("weight curve", curve.empty() ? std::string("none")
                                     : std::to_string(curve.size()) + " points over " +
                                           Fixed(curve.back().seconds, 1) + " s");
}

void AddShow(CLI::App& history, Context& ctx) {
  // One set of arguments serves both commands registered here. That works because history accepts
  // exactly one sub-command per run, so only one of them fills in the number.
  auto args = std::make_shared<ShowArgs>();
  auto* show = history.add_subcommand("show", "one batch in full");
  show->add_option("N", args->id, "batch number")->required();
  show->add_flag("--json", args->json, "print JSON (with the weight curve)");
  show->callback([&ctx, args] {
    BatchRecord b;
    std::vector<BatchSample> curve;
    std::vector<store::ValveShotRow> shots;
    if (!LoadBatch(ctx, args->id, b, curve, &shots)) return;
    if (!args->json) {
      PrintBatch(b, curve);
      if (!shots.empty()) std::printf("%-22s %zu\n", "valve shots", shots.size());
      return;
    }
    json j = BatchJson(b);
    // As explicit arrays, shots and samples print as [] for a batch that has none.
    json marks = json::array();
    for (const store::ValveShotRow& r : shots) marks.push_back(ShotJson(b, r));
    j["shots"] = marks;
    json points = json::array();
    for (const BatchSample& s : curve)
      points.push_back({{"t", Single(s.seconds)},
                        {"net5", Single(s.net5)},
                        {"gross5", Single(s.gross5)},
                        {"net6", Single(s.net6)},
                        {"gross6", Single(s.gross6)},
                        {"state", s.state},
                        {"outputs", s.outputs}});
    j["samples"] = points;
    std::cout << j.dump(2, ' ', false, json::error_handler_t::replace) << '\n';
  });

  // Registered in builds without the front-end too, so that the user is told why it cannot draw
  // rather than that the command is unknown.
  auto* plot = history.add_subcommand("plot", "draw the weight curve of a batch into a PNG");
  plot->add_option("N", args->id, "batch number")->required();
  plot->add_option("FILE", args->png, "PNG file to write")->required()->type_name("FILE.png");
  plot->callback([&ctx, args] {
#ifdef DYEPREP_HAVE_GUI
    BatchRecord b;
    std::vector<BatchSample> curve;
    std::vector<store::ValveShotRow> shots;
    if (!LoadBatch(ctx, args->id, b, curve, &shots)) return;
    std::vector<gui::ShotMark> marks;
    // ShotMark is filled by position, with grams before seconds, the reverse of ShotJson. The last
    // flag holds only for a shot that settled and was not disturbed.
    for (const store::ValveShotRow& r : shots)
      marks.push_back(
          {ShotSecondsIntoBatch(b, r), r.valve, r.grams, r.seconds, r.settled && !r.disturbed});
    std::string error;
    if (!gui::PlotBatch(b, curve, marks, args->png, error)) return Complain(ctx, 1, error);
    std::printf("plot: %s\n", args->png.c_str());
#else
    Complain(ctx, 2, "plotting needs the front-end, and this build has none (built without Qt)");
#endif
  });
}

// ---- export ------------------------------------------------------------------------

std::string CsvField(const std::string& s) {
  // Quotes are added only where a comma, a quote or a line break would otherwise split the field.
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) {
    // A quote inside the field is doubled: 5" cup becomes "5"" cup".
    if (c == '"') q += '"';
    q += c;
  }
  return q + '"';
}

std::string Csv(const std::vector<BatchRecord>& rows) {
  std::ostringstream out;
  // The column names are tied to the values by position alone: 6 leading fields, 23 singles, then
  // 4 closing fields, 33 in all. A new column has to be added at the same place in the header and
  // in the loop below.
  out << "id,started_at,ended_at,station,bottle,code,capacity,stock_percent,prep_percent,cold_"
         "percent,"
         "hot_percent,strength_factor,target_3k,target_300,stock_poured,bottom_water,manual_"
         "addition,"
         "timed_water_g,timed_water_s,open_water_g,open_water_s,bulk_job_g,bulk_job_s,fine_job_g,"
         "fine_job_s,"
         "made,concentration,error_percent,result_marker,stage,stage1_batch,ended,end_state\r\n";
  for (const BatchRecord& b : rows) {
    std::vector<std::string> f = {
        std::to_string(b.id),     b.startedAt, b.endedAt, std::to_string(b.station),
        std::to_string(b.bottle), b.code};
    for (float v : {b.capacity,
                    b.stockPercent,
                    b.prepPercent,
                    b.coldPercent,
                    b.hotPercent,
                    b.strengthFactor,
                    b.target3k,
                    b.target300,
                    b.stockPoured,
                    b.bottomWater,
                    b.manualAddition,
                    b.timedWater.grams,
                    b.timedWater.seconds,
                    b.openEndedWater.grams,
                    b.openEndedWater.seconds,
                    b.bulkJob.grams,
                    b.bulkJob.seconds,
                    b.fineJob.grams,
                    b.fineJob.seconds,
                    b.made,
                    b.concentration,
                    b.errorPercent,
                    b.resultMarker})
      f.push_back(Shortest(v));
    f.push_back(std::to_string(b.stage));
    f.push_back(b.stage1Batch > 0 ? std::to_string(b.stage1Batch) : "");
    // A running batch leaves this cell and the next one empty, matching the nulls in the JSON.
    f.push_back(b.end == BatchEnd::Running ? "" : std::string(store::BatchEndText(b.end)));
    f.push_back(b.end == BatchEnd::Running ? "" : std::to_string(b.endState));
    for (size_t i = 0; i < f.size(); ++i) out << (i ? "," : "") << CsvField(f[i]);
    out << "\r\n";
  }
  return out.str();
}

void AddExport(CLI::App& history, Context& ctx) {
  auto args = std::make_shared<ListArgs>();
  auto* exp = history.add_subcommand("export", "the batches as CSV for a spreadsheet");
  exp->add_option("--csv", args->csv, "CSV file to write")->required()->type_name("FILE");
  exp->add_option("--bottle", args->bottle, "only this bottle")->type_name("B");
  exp->add_option("--station", args->station, "only this station")->type_name("S");
  exp->add_option("--since", args->since, "only batches started on this date or later")
      ->type_name("DATE");
  exp->callback([&ctx, args] {
    store::BatchFilter f;
    if (!FilterOk(ctx, *args, f)) return;
    // Unlike list, a missing history is an error here, and no CSV file is written for it.
    auto h = NeedHistory(ctx);
    if (!h) return;
    std::vector<BatchRecord> rows;
    // Runs cancelled before their vessel are not removed as list does; the ended column tells them
    // apart.
    if (!Check(ctx, h->Batches(f, rows))) return;
    // The whole text is built before the file is touched, so a failed query leaves an earlier
    // export as it was. With no matching batches the file holds just the header line.
    if (!store::ReplaceFile(args->csv, Csv(rows)))
      return Complain(ctx, 1, "cannot write " + args->csv);
    std::printf("%zu %s written to %s\n", rows.size(), rows.size() == 1 ? "batch" : "batches",
                args->csv.c_str());
  });
}

// ---- add-demo (hidden) ----------------------------------------------------------------

void AddDemo(CLI::App& history, Context& ctx) {
  auto* demo = history.add_subcommand("add-demo", "write demonstration batches and copy receipts");
  demo->group("");  // for tests and demonstrations, not listed
  demo->callback([&ctx] {
    // ApplyRoots rather than InstallRoots, because this command writes and needs the folder for
    // drive C: to exist.
    ctx.ApplyRoots();
    auto h = store::StationHistory();
    // Printed before the null test, so that the store's own message appears ahead of the general
    // one.
    if (auto r = store::TakeStationHistoryReport()) std::cerr << r->Message() << '\n';
    if (!h) return Complain(ctx, 1, "the batch history cannot be written");
    std::string error;
    const int n = WriteDemoBatches(*h, error);
    // The receipts are tried only when the batches went in without an error, so the text tested
    // next belongs to the first step that failed.
    const int r = error.empty() ? WriteDemoReceipts(*h, error) : 0;
    if (!error.empty()) return Complain(ctx, 1, error);
    std::printf("%d demonstration batches and %d copy receipts written\n", n, r);
    store::CloseStationHistory();
  });
}

// ---- copies ---------------------------------------------------------------------------

void AddCopies(CLI::App& app, Context& ctx) {
  auto asJson = std::make_shared<bool>(false);
  // Added to the program itself, not under history, although the receipts are read from the same
  // database.
  auto* copies = app.add_subcommand("copies", "the receipts of the station data copies");
  copies->add_flag("--json", *asJson, "print JSON");
  copies->callback([&ctx, asJson] {
    ctx.InstallRoots();  // reading creates nothing
    auto r = store::OpenStationHistoryForReading();
    std::vector<CopyReceipt> rows;
    // An absent history leaves the rows empty and goes on to the normal output, ending as "[]" or
    // "no copy receipts" with no error set.
    if (!r.absent) {
      if (!r.history) return Complain(ctx, 1, "the batch history cannot be read: " + r.error);
      if (!Check(ctx, r.history->Receipts(rows))) return;
    }
    if (*asJson) {
      json out = json::array();
      for (const auto& c : rows) out.push_back(ReceiptJson(c));
      std::cout << out.dump(2, ' ', false, json::error_handler_t::replace) << '\n';
      return;
    }
    if (rows.empty()) {
      std::cout << "no copy receipts\n";
      return;
    }
    std::printf("%5s  %-19s  %-6s  %9s  %-16s  %s\n", "N", "time", "result", "bytes", "sha256",
                "source -> target");
    for (const CopyReceipt& c : rows) {
      // The first 16 characters of the checksum are enough to compare by eye, and --json gives it
      // whole. An empty checksum is fine too, since substr from 0 accepts a text of any length.
      std::printf("%5lld  %-19s  %-6s  %9lld  %-16s  %s -> %s\n", static_cast<long long>(c.id),
                  c.at.c_str(), c.ok ? "ok" : "failed", static_cast<long long>(c.bytes),
                  c.sha256.substr(0, 16).c_str(), c.source.c_str(), c.target.c_str());
      // The blank field of 5 sets the error under the time column of its receipt.
      if (!c.error.empty()) std::printf("%5s  %s\n", "", c.error.c_str());
    }
  });
}

}  // namespace

void AddHistoryCommands(CLI::App& app, Context& ctx) {
  auto* history = app.add_subcommand(
      "history", "the station's batch history (C:\\KORTEXE\\DATA\\BATCHES.SQLITE)");
  // A bare "history" is therefore a usage error reported by the parser, and two sub-commands
  // cannot be combined in one call.
  history->require_subcommand(1);
  AddList(*history, ctx);
  AddShow(*history, ctx);
  AddExport(*history, ctx);
  AddDemo(*history, ctx);
  AddCopies(app, ctx);
}

}  // namespace dp::cli
