// The sub-commands of the dyeprep executable. Each subsystem adds its own
// service commands; main.cpp parses and runs them.
#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace dp::cli {

struct Context {
  std::string root;         // --root DIR: what drive C: means
  std::string networkRoot;  // --network-root DIR: where UNC shares live
  std::string trace;        // --trace FILE: frame trace of the PLC line
  int exitCode = 0;
  // Installs the path roots from the options (defaults where not given) and
  // makes the folder that stands for drive C: when it is missing.
  void ApplyRoots() const;
  // Installs the path roots only: for commands that read, which never make a
  // folder or a file.
  void InstallRoots() const;
};

// Maintenance of the stored data (param, settings, solution, catalogue,
// strength, timelog).
void AddStoreCommands(CLI::App& app, Context& ctx);
// The settings tables as the loader fills them (settings [TABLE [INDEX]]).
void AddSettingsCommand(CLI::App& app, Context& ctx);
// PLC frames and single transactions on a real line (plc frame|decode|read|write).
void AddPlcCommands(CLI::App& app, Context& ctx);
// The standalone simulated machine on a pseudo-terminal (sim).
void AddSimCommands(CLI::App& app, Context& ctx);
// The scenario runner (script FILE...).
void AddScriptCommands(CLI::App& app, Context& ctx);
// Access codes and code shortcuts (access set|check|shortcuts).
void AddAccessCommands(CLI::App& app, Context& ctx);
// The batch history and the copy receipts (history list|show|export|plot, copies).
void AddHistoryCommands(CLI::App& app, Context& ctx);

// What the station learned of its water valves (valves [--json]).
void AddValvesCommand(CLI::App& app, Context& ctx);

// The operator program itself: with windows (Qt) or headless in real time.
struct RunOptions {
  bool headless = false;
  bool simulate = false;  // attach the simulated machine on a pseudo-terminal
  double seconds = 0;     // headless: end after this many seconds (0: run on)
  std::string shotsDir;   // write screenshots of every open window here at the end
};
int RunProgram(const Context& ctx, const RunOptions& opts);
// Provided by the GUI library when it is built; false when it is not.
int RunWithWindows(const Context& ctx, const RunOptions& opts);

}  // namespace dp::cli
