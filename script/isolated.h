// Runs scenario files each in a fresh process, so every file meets the
// program as it is at its very first start: module-level tables, windows and
// timers start clean, and a crash or a hang of the program under one file
// is reported at the line it happened on instead of taking the run down.
//
// For each file the runner forks; the child runs the file and sends its
// output, its progress (the line it is at, the counts so far) and its final
// counts through a pipe; the parent prints the output as it comes, and ends
// with one line "N passed, M failed" over all files.
#pragma once

#include <filesystem>
#include <ostream>
#include <vector>

#include "script/runner.h"

namespace dp::script {

struct IsolationSettings {
  // Wall-clock seconds one file may take before it counts as hung and is
  // stopped (0: no limit).
  double timeoutSeconds = 300;
  // Runs a single file in this process instead (for a debugger). Only with
  // one file.
  bool inProcess = false;
};

// Runs the files one after the other and prints to out; returns the totals.
// A file whose process crashed, hung or could not be started adds a failure
// naming the line it was at.
Counts RunScenarioFiles(const std::vector<std::filesystem::path>& files, const ProgramHooks& hooks,
                        const RunSettings& settings, const IsolationSettings& isolation,
                        std::ostream& out);

// The closing line: "N passed, M failed".
std::string SummaryLine(const Counts& c);

}  // namespace dp::script
