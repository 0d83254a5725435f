// `dyeprep settings [TABLE [INDEX]]`: runs the settings loader on the
// installation (only reading it) and prints the settings tables one element
// a line, as the variables are named: "BalanceTable(5) = 0.75",
// "AxisCount = 5". TABLE picks one table, INDEX one element of it. --json
// prints the same as one object: a table's name and its value (an array
// from index 0 for a table, a number or text for a single value); one
// element as {"table", "index", "value"}.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "cli/stored_reads.h"
#include "core/format.h"
#include "core/paths.h"
#include "core/registry.h"
#include "core/val.h"
#include "store/app_settings.h"
#include "store/param_record.h"
#include "store/settings.h"
#include "store/slot_groups.h"
#include "store/w190.h"

namespace dp::cli {

namespace {

// The tables in the loader's order.
constexpr std::array<const char*, 14> kTables = {
    "AxisConfigCode",   "AxisCount",        "BalanceTable",    "BalanceSign",      "BalanceFormat",
    "BalanceMaxWeight", "ValveTable",       "DispenseOptions", "FullStrengthMode", "PlcSpecialCode",
    "StirTable",        "BottleCalSeconds", "BottleCalAmount", "SlotGroups"};

std::string TableList() {
  std::string s;
  for (const char* t : kTables) s += (s.empty() ? "" : ", ") + std::string(t);
  return s;
}

// The table's own spelling, whatever the case of the one typed.
const char* TableNamed(const std::string& name) {
  for (const char* t : kTables)
    if (SameNameNoCase(t, name)) return t;
  return nullptr;
}

void PrintElement(const std::string& name, const VarRef& v, int i) {
  const std::string value = v.IsText() ? "\"" + v.Text(i) + "\"" : v.Text(i);
  if (v.IsArray())
    std::cout << name << '(' << i << ") = " << value << '\n';
  else
    std::cout << name << " = " << value << '\n';
}

void PrintTable(const std::string& name, const VarRef& v) {
  if (!v.IsArray()) return PrintElement(name, v, 0);
  for (int i = v.Lo(); i <= v.Hi(); ++i) PrintElement(name, v, i);
}

using json = nlohmann::ordered_json;

// One element as JSON: whole numbers as integers, a single as the shortest
// decimal that reads back to it (as the other reads print them), NaN and
// infinity as null.
json ElementJson(const VarRef& v, int i) {
  if (v.IsText()) return v.Text(i);
  const std::string type = v.TypeName();
  const double x = v.Number(i);
  if (!std::isfinite(x)) return nullptr;
  if (type == "single") return Val(ShortestText(static_cast<float>(x)));
  if (type == "double") return x;
  return static_cast<int64_t>(x);
}

json TableJson(const VarRef& v) {
  if (!v.IsArray()) return ElementJson(v, 0);
  json a = json::array();
  for (int i = v.Lo(); i <= v.Hi(); ++i) a.push_back(ElementJson(v, i));
  return a;
}

void PrintJson(const json& j) {
  std::cout << j.dump(2, ' ', false, json::error_handler_t::replace) << '\n';
}

// The files the loader reads: one that is absent leaves its settings at
// their defaults, which is worth a word.
void NoteAbsentFiles() {
  for (const std::string& name : {ParamFileName(kBalanceFile), ParamFileName(kValveFile),
                                  ParamFileName(file44::kFile), std::string(kW190FileName)}) {
    auto host = MapPath(name);
    std::error_code ec;
    if (host && !std::filesystem::exists(*host, ec))
      std::fprintf(stderr, "dyeprep: note: %s does not exist; its settings show their defaults\n",
                   name.c_str());
  }
}

struct SettingsArgs {
  std::string table;
  int index = 0;
  bool hasIndex = false;
  bool json = false;
};

}  // namespace

void AddSettingsCommand(CLI::App& app, Context& ctx) {
  auto args = std::make_shared<SettingsArgs>();
  auto* cmd = app.add_subcommand("settings",
                                 "run the settings loader and print the settings tables, "
                                 "one element a line (the installation is only read)");
  cmd->add_option("TABLE", args->table, "only this table (" + TableList() + ")");
  auto* index = cmd->add_option("INDEX", args->index, "only this element of the table");
  cmd->add_flag("--json", args->json, "print JSON");
  cmd->callback([&ctx, args, index] {
    args->hasIndex = index->count() > 0;
    const char* only = nullptr;
    const VarRef* var = nullptr;
    if (!args->table.empty()) {
      only = TableNamed(args->table);
      if (!only)
        return (void)Refuse(
            ctx, "no settings table \"" + args->table + "\" (tables: " + TableList() + ")");
      var = Registry::Global().Find(only);
      if (!var) return (void)Fail(ctx, std::string(only) + " is not known to this build");
      if (args->hasIndex && !var->IsArray())
        return (void)Refuse(ctx, std::string(only) + " is a single value; it takes no index");
      if (args->hasIndex && !var->InRange(args->index))
        return (void)Refuse(ctx, std::string(only) + " has the indexes " +
                                     std::to_string(var->Lo()) + ".." + std::to_string(var->Hi()) +
                                     ", not " + std::to_string(args->index));
    }
    Reading reading;
    if (!reading.Begin(ctx)) return;
    LoadSettings();
    NoteAbsentFiles();
    store::LoadAppSettings();  // logs what it refuses
    if (args->json) {
      json out = json::object();
      if (only && args->hasIndex) {
        out = {{"table", only}, {"index", args->index}, {"value", ElementJson(*var, args->index)}};
      } else if (only) {
        out[only] = TableJson(*var);
      } else {
        for (const char* t : kTables)
          if (const VarRef* v = Registry::Global().Find(t)) out[t] = TableJson(*v);
      }
      return PrintJson(out);
    }
    if (only) {
      if (args->hasIndex)
        PrintElement(only, *var, args->index);
      else
        PrintTable(only, *var);
      return;
    }
    bool first = true;
    for (const char* t : kTables) {
      const VarRef* v = Registry::Global().Find(t);
      if (!v) continue;
      if (!first) std::cout << '\n';
      first = false;
      PrintTable(t, *v);
    }
  });
}

}  // namespace dp::cli
