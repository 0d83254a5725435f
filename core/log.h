// The installation's log: what failed at start-up and why, the port and the
// link, settings reloads, runs and copies. Until the program names its log
// file, warnings and errors go to standard error; afterwards to a rotating
// file below the data root, and to standard error as well with --verbose
//
// Lines logged are also kept in a short ring, so the scenario runner and the
// tests can see what was said.
#pragma once

#include <spdlog/spdlog.h>

#include <string>
#include <vector>

namespace dp {

// The program's logger (never null).
spdlog::logger& Log();

// Sends the log to FILE (rotating, 1 MiB x 3), creating its folder; with
// verbose also to standard error. False (and standard error keeps the log)
// when the file cannot be opened; error says why.
bool OpenLogFile(const std::string& file, std::string* error = nullptr);
// Whether OpenLogFile also writes to standard error (--verbose).
void SetVerboseLog(bool on);
bool VerboseLog();
// Back to standard error only (a new start of the program in tests).
void ResetLog();
// The last lines logged (oldest first), "level: text".
std::vector<std::string> RecentLogLines();

}  // namespace dp
