// Starts an external program with a command line, without waiting and without
// a shell: the command line is split into words (double quotes group), the
// program's Windows path goes through the path mapping, and the program is
// started directly.
#pragma once

#include <string>
#include <vector>

namespace dp::ui {

struct LaunchResult {
  bool ok = false;
  std::string error;  // what failed, for the log
};

class ProgramLauncher {
 public:
  virtual ~ProgramLauncher() = default;
  virtual LaunchResult Start(const std::string& program, const std::vector<std::string>& args) = 0;
};

// Splits a command line: words separated by blanks, "double quotes" group.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// Installs the launcher (nullptr: the real one, posix_spawn).
void SetProgramLauncher(ProgramLauncher* l);

// Splits, maps the program path, starts. The last command line is kept for
// the scenario runner.
LaunchResult StartProgram(const std::string& commandLine);
const std::string& LastStartedCommandLine();

}  // namespace dp::ui
