// `dyeprep script FILE...`: runs scenario files against the station's program
// with the simulated machine on its serial link, in virtual time, each file
// in a fresh process. Exit code 0 when every expectation held, 1 otherwise.
#include <cstdio>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <vector>

#include "app/program.h"
#include "cli/commands.h"
#include "plc/trace.h"
#include "script/isolated.h"
#include "sim/machine_control.h"
#include "station/station.h"
#ifdef DYEPREP_HAVE_GUI
#include "gui/gui.h"
#endif

namespace dp::cli {

namespace {

struct ScriptOptions {
  std::vector<std::string> files;
  std::string shots;
  std::string screen;  // WIDTHxHEIGHT the pictures are drawn for
  bool verbose = false;
  bool noFork = false;
  double timeout = 300;
};

int RunScripts(const Context& ctx, const ScriptOptions& o) {
  script::ProgramHooks hooks;
  // In each file's own process: the frame trace (appended, so several
  // files follow one another in it), then the program.
  hooks.start = [trace = ctx.trace] {
    std::string err;
    if (!trace.empty() && !plc::OpenTraceFile(trace, err)) throw std::runtime_error(err);
    station::StartStation();
  };
  hooks.machine = [] { return sim::CreateVirtualMachine(); };
  hooks.running = [] { return app::ProgramRunning(); };

  script::RunSettings settings;
  settings.root = ctx.root;
  settings.networkRoot = ctx.networkRoot;
  settings.shotsDir = o.shots;
  settings.verbose = o.verbose;
  script::IsolationSettings isolation;
  isolation.timeoutSeconds = o.timeout;
  isolation.inProcess = o.noFork;

#ifdef DYEPREP_HAVE_GUI
  // `shot` pictures come from the front-end on Qt's offscreen platform,
  // created in a file's own process the first time it takes one.
  gui::InstallScreenshots();
  if (!o.screen.empty()) {
    int w = 0, h = 0;
    char x = 0;
    if (std::sscanf(o.screen.c_str(), "%d%c%d", &w, &x, &h) != 3 || x != 'x' || w < 320 ||
        h < 200 || w > 16384 || h > 16384) {
      std::cerr << "dyeprep script: --screen takes WIDTHxHEIGHT in pixels (e.g. 1920x1080), not "
                << o.screen << "\n";
      return 2;
    }
    gui::DrawPicturesForScreen(w, h);
  }
#endif
  std::vector<std::filesystem::path> files(o.files.begin(), o.files.end());
  script::Counts total = script::RunScenarioFiles(files, hooks, settings, isolation, std::cout);
  return total.failed == 0 ? 0 : 1;
}

}  // namespace

void AddScriptCommands(CLI::App& app, Context& ctx) {
  auto opts = std::make_shared<ScriptOptions>();
  CLI::App* cmd = app.add_subcommand(
      "script",
      "run scenario files against the program and the simulated machine, in virtual time\n"
      "(each file in a fresh process; --root DIR is drive C: for every file, otherwise each\n"
      "file gets a fresh temporary folder); ends with \"N passed, M failed\"");
  cmd->add_option("files", opts->files, "scenario files")->required()->type_name("FILE");
  cmd->add_option("--shots", opts->shots,
                  "folder for screenshots with relative names (default: the file's folder)")
      ->type_name("DIR");
  cmd->add_option("--screen", opts->screen,
                  "draw `shot` pictures as the windows open on a screen of this size (default: the "
                  "forms' own size)")
      ->type_name("WIDTHxHEIGHT");
  cmd->add_flag("-v,--verbose", opts->verbose,
                "print every line as it runs, with the virtual time");
  cmd->add_option("--timeout", opts->timeout,
                  "wall-clock seconds a file may take before it counts as hung (0: no limit)")
      ->type_name("SECONDS")
      ->check(CLI::NonNegativeNumber);
  cmd->add_flag("--no-fork", opts->noFork, "run the one file in this process (for a debugger)");
  cmd->callback([&ctx, opts] { ctx.exitCode = RunScripts(ctx, *opts); });
}

}  // namespace dp::cli
