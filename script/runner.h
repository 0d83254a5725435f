// The scenario runner: drives the whole program headless in virtual time
// from a scenario file, with the simulated machine on its serial link, and
// counts the expectations that held and failed. This is the in-process core;
// isolated.h runs each file in a process of its own.
//
// The runner takes the program as hooks, so the real command starts the
// station's program while the runner's own tests start small forms of theirs.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "sim/machine_control.h"

namespace dp::script {

struct ProgramHooks {
  // Brings the program up (loads and shows the main window).
  std::function<void()> start;
  // Creates the simulated machine on the virtual clock (installs the
  // simulated line as the serial port); may be empty or return null when
  // the build has none.
  std::function<std::unique_ptr<sim::MachineControl>()> machine;
  // False once the program has ended (optional; the desktop's end is used
  // as well).
  std::function<bool()> running;
};

// Where the runner's output goes: failure lines, dumps, logs, and progress
// (the line about to run, with the counts so far; file names the included
// file the line is in, and is empty for a line of the scenario file itself).
class Reporter {
 public:
  virtual ~Reporter() = default;
  virtual void Line(const std::string& text) = 0;
  virtual void Progress(const std::string& file, int line, int passed, int failed) {
    (void)file, (void)line, (void)passed, (void)failed;
  }
};

struct RunSettings {
  std::filesystem::path root;  // --root: drive C: for every file; empty: `root` or a fresh folder
  std::filesystem::path networkRoot;  // --network-root; empty: beside the root
  std::filesystem::path shotsDir;     // --shots: relative screenshot names go here
  bool verbose = false;               // print every line as it runs
};

struct Counts {
  int passed = 0;
  int failed = 0;
};

class ScenarioRunner {
 public:
  ScenarioRunner(ProgramHooks hooks, RunSettings settings, Reporter& reporter);
  ~ScenarioRunner();  // puts back the clock, message box provider and launcher
  ScenarioRunner(const ScenarioRunner&) = delete;
  ScenarioRunner& operator=(const ScenarioRunner&) = delete;

  // Runs one file. A runner runs one file only: the program it starts lives
  // in the process.
  Counts RunFile(const std::filesystem::path& file);
  // The same for a text; fileName names it in the report, dir resolves
  // relative names.
  Counts RunText(std::string_view text, const std::string& fileName,
                 const std::filesystem::path& dir);

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace dp::script
