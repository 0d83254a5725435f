// The dyeprep executable: the operator program (with windows, or headless),
// the scenario runner, the simulated machine and the service commands.
#include <cmath>
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "core/log.h"
#include "core/paths.h"

namespace dp::cli {

// Settles both roots and hands them to the path code; touches no folder itself. An empty --root
// means the default drive folder.
void Context::InstallRoots() const {
  PathRoots r;
  r.drive = root.empty() ? DefaultRoot() : std::filesystem::path(root);
  // Without --network-root the shares sit beside the drive folder: a root of /tmp/a/c gives
  // /tmp/a/network.
  r.network =
      networkRoot.empty() ? r.drive.parent_path() / "network" : std::filesystem::path(networkRoot);
  SetRoots(r);
  SetNetworkRootGiven(!networkRoot.empty());
}

void Context::ApplyRoots() const {
  InstallRoots();
  std::error_code ec;
  // With the error_code overload a folder that cannot be made does not throw here, and one that
  // already exists is no error.
  std::filesystem::create_directories(Roots().drive, ec);
}

namespace {

// A span of time: a positive number of seconds.
const CLI::Validator kPositiveSeconds(
    [](std::string& text) -> std::string {
      double v = 0;
      // isfinite turns away "inf", which would pass v > 0. An empty string tells CLI11 that the
      // value is accepted.
      if (CLI::detail::lexical_cast(text, v) && std::isfinite(v) && v > 0) return {};
      return "\"" + text + "\" is not a positive number of seconds";
    },
    "SECONDS > 0");

}  // namespace

}  // namespace dp::cli

int main(int argc, char** argv) {
  using namespace dp::cli;
  CLI::App app{"dyeprep - operator program of the dye-solution preparation station"};
  app.require_subcommand(0, 1);
  // A refused option reads like every other error of the program.
  app.failure_message([](const CLI::App*, const CLI::Error& e) {
    return "dyeprep: " + std::string(e.what()) +
           "\ndyeprep: --help lists the commands and options\n";
  });
  // Lets --root or --trace also stand after a subcommand. Subcommands copy this setting when they
  // are created, so it must precede the Add calls below.
  app.fallthrough();
  app.set_version_flag("--version", std::string("dyeprep ") + DYEPREP_VERSION);
  // The options and command callbacks keep references to these two, so they must outlive the
  // parse.
  Context ctx;
  RunOptions run;
  app.add_option("--root", ctx.root, "folder that stands for drive C:")->type_name("DIR");
  app.add_option("--network-root", ctx.networkRoot, "folder below which network shares live")
      ->type_name("DIR");
  app.add_option("--trace", ctx.trace, "log every PLC frame sent and received")->type_name("FILE");
  app.add_flag_callback(
      "--verbose", [] { dp::SetVerboseLog(true); },
      "copy the installation's log to standard error");
  app.add_flag("--headless", run.headless, "run without windows, in real time");
  app.add_flag("--simulate", run.simulate, "attach the simulated machine on a pseudo-terminal");
  app.add_option("--seconds", run.seconds, "headless: end after N seconds")
      ->type_name("N")
      ->check(kPositiveSeconds);
  app.add_option("--shots", run.shotsDir, "write screenshots of every open window here at the end")
      ->type_name("DIR");

  AddStoreCommands(app, ctx);
  AddPlcCommands(app, ctx);
  AddSimCommands(app, ctx);
  AddScriptCommands(app, ctx);
  AddAccessCommands(app, ctx);
  AddHistoryCommands(app, ctx);
  AddValvesCommand(app, ctx);

  try {
    // The chosen subcommand's callback runs inside this call and leaves its result in
    // ctx.exitCode.
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help and --version arrive here too, with code 0; any other parse error becomes 2.
    int rc = app.exit(e);
    return rc == 0 ? 0 : 2;
  }
  if (app.get_subcommands().empty()) {
    ctx.ApplyRoots();
    if (run.headless) return RunProgram(ctx, run);
    return RunWithWindows(ctx, run);
  }
  return ctx.exitCode;
}
