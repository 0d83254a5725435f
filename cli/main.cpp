// The dyeprep executable: the operator program (with windows, or headless),
// the scenario runner, the simulated machine and the service commands.
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "core/paths.h"

namespace dp::cli {

void Context::ApplyRoots() const {
  PathRoots r;
  r.drive = root.empty() ? DefaultRoot() : std::filesystem::path(root);
  r.network = networkRoot.empty() ? r.drive.parent_path() / "network" : std::filesystem::path(networkRoot);
  std::error_code ec;
  std::filesystem::create_directories(r.drive, ec);
  SetRoots(r);
  SetNetworkRootGiven(!networkRoot.empty());
}

}  // namespace dp::cli

int main(int argc, char** argv) {
  using namespace dp::cli;
  CLI::App app{"dyeprep - operator program of the dye-solution preparation station"};
  app.require_subcommand(0, 1);
  app.fallthrough();
  Context ctx;
  RunOptions run;
  app.add_option("--root", ctx.root, "folder that stands for drive C:")->type_name("DIR");
  app.add_option("--network-root", ctx.networkRoot, "folder below which network shares live")
      ->type_name("DIR");
  app.add_option("--trace", ctx.trace, "log every PLC frame sent and received")->type_name("FILE");
  app.add_flag("--headless", run.headless, "run without windows, in real time");
  app.add_flag("--simulate", run.simulate, "attach the simulated machine on a pseudo-terminal");
  app.add_option("--seconds", run.seconds, "headless: end after N seconds")->type_name("N");
  app.add_option("--shots", run.shotsDir, "write screenshots of every open window here at the end")
      ->type_name("DIR");

  AddStoreCommands(app, ctx);
  AddPlcCommands(app, ctx);
  AddSimCommands(app, ctx);
  AddScriptCommands(app, ctx);
  AddAccessCommands(app, ctx);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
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
