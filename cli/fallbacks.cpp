// Weak fallbacks for commands whose subsystem is not linked in (a build
// without the front-end, for one): each says plainly what is missing.
#include <cstdio>

#include "cli/commands.h"

namespace dp::cli {

__attribute__((weak)) void AddStoreCommands(CLI::App&, Context&) {}
__attribute__((weak)) void AddPlcCommands(CLI::App&, Context&) {}
__attribute__((weak)) void AddSimCommands(CLI::App&, Context&) {}
__attribute__((weak)) void AddScriptCommands(CLI::App&, Context&) {}

__attribute__((weak)) int RunProgram(const Context&, const RunOptions&) {
  std::fprintf(stderr, "dyeprep: the headless program is not part of this build\n");
  return 2;
}

__attribute__((weak)) int RunWithWindows(const Context&, const RunOptions&) {
  std::fprintf(stderr, "dyeprep: this build has no windows; use --headless\n");
  return 2;
}

}  // namespace dp::cli
